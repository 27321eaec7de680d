#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/gbk_codec.h"
#include "text/gbk_units.h"
#include "text/wide_text.h"

// The conversions over the system's own code pages (936 GBK, 950 BIG5) and its simplified mapping
// (LCMapStringEx), in place of iconv and OpenCC. The rules for bytes that form no character are
// those of the iconv build: U+FFFD towards Unicode, "?" towards GBK, the same number of each.
namespace vendral::text {
namespace {

constexpr UINT kGbk = 936;
constexpr UINT kBig5 = 950;
constexpr char16_t kReplacement = 0xFFFD;

// The one UTF-16 unit `bytes` stand for in `codePage`; none when they form no character there.
std::optional<wchar_t> DecodeOne(UINT codePage, std::string_view bytes) {
  wchar_t out[2];
  const int units =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), out, 2);
  if (units != 1) return std::nullopt;
  return out[0];
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// UTF-16 units (well-formed, as the system's decoders give them) to UTF-8.
std::string UnitsToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 3);
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = kReplacement;
    }
    AppendUtf8(out, code);
  }
  return out;
}

// One decoded character of UTF-8 text: its code point (none for a broken sequence) and its length,
// a broken sequence reaching only as far as its continuation bytes go.
std::pair<std::optional<char32_t>, size_t> NextUtf8(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t i = 1;
  while (i < length && i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) ++i;
  if (lead < 0x80) return {lead, 1};
  if (i != length || length == 1) return {std::nullopt, i};
  char32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(rest[k]) & 0x3F);
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {std::nullopt, i};
  return {code, length};
}

// The GBK bytes of one character; none when GBK has no such character. Best-fit mappings (an "a"
// for an "ä") are refused, as iconv refuses them.
std::optional<std::string> EncodeOneGbk(char32_t code) {
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  if (code > 0xFFFF) return std::nullopt;  // GBK holds nothing outside the basic plane
  const wchar_t unit = static_cast<wchar_t>(code);
  char out[4];
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &unit, 1, out, sizeof out, nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault) return std::nullopt;
  return std::string(out, static_cast<size_t>(bytes));
}

// Code points to GBK in one system call; `nullopt` entries and characters GBK lacks become "?".
std::string CodesToGbk(const std::vector<std::optional<char32_t>>& codes) {
  std::wstring units;
  units.reserve(codes.size());
  for (const auto& code : codes) {
    // '?' stands in for what GBK cannot hold; the system's default character would be '?' as well,
    // but a character outside the basic plane would give one per surrogate.
    units.push_back(code && *code <= 0xFFFF ? static_cast<wchar_t>(*code) : L'?');
  }
  if (units.empty()) return {};
  const int size = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units.data(), static_cast<int>(units.size()),
                                       nullptr, 0, "?", nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units.data(), static_cast<int>(units.size()), out.data(), size, "?",
                        nullptr);
  return out;
}

}  // namespace

GbkUnitDecoder SystemGbkDecoder() {
  return [](std::string_view bytes) -> std::optional<char16_t> {
    const auto unit = DecodeOne(kGbk, bytes);
    if (!unit) return std::nullopt;
    return static_cast<char16_t>(*unit);
  };
}

std::string Utf16LeToGbk(std::string_view utf16) {
  std::vector<std::optional<char32_t>> codes;
  codes.reserve(utf16.size() / 2 + 1);
  auto unitAt = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8);
  };
  size_t i = 0;
  for (; i + 1 < utf16.size(); i += 2) {
    const char32_t unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < utf16.size() && unitAt(i + 2) >= 0xDC00 &&
        unitAt(i + 2) <= 0xDFFF) {
      codes.emplace_back(std::nullopt);  // outside the basic plane: GBK lacks it
      i += 2;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      codes.emplace_back(std::nullopt);
    } else {
      codes.emplace_back(unit);
    }
  }
  if (i < utf16.size()) codes.emplace_back(std::nullopt);  // an odd last byte
  return CodesToGbk(codes);
}

std::string GbkToUtf8(std::string_view gbk) {
  return UnitsToUtf8(GbkToUnits(gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::vector<std::optional<char32_t>> codes;
  codes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto [code, length] = NextUtf8(utf8.substr(i));
    codes.push_back(code);
    i += length;
  }
  return CodesToGbk(codes);
}

std::string Big5ToUtf8(std::string_view big5) {
  std::string out;
  out.reserve(big5.size() * 3 / 2);
  for (size_t i = 0; i < big5.size();) {
    const auto lead = static_cast<unsigned char>(big5[i]);
    const size_t length = lead >= 0x81 && i + 1 < big5.size() ? 2 : 1;
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
    } else if (const auto unit = DecodeOne(kBig5, big5.substr(i, length)); unit) {
      AppendUtf8(out, *unit);
    } else {
      out.push_back('?');
    }
    i += length;
  }
  return out;
}

size_t GbkRepresentableLength(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const auto [code, length] = NextUtf8(utf8.substr(i));
    if (!code || !EncodeOneGbk(*code)) return i;
    i += length;
  }
  return utf8.size();
}

struct TraditionalToSimplified::Impl {
  bool available = false;
};

TraditionalToSimplified::TraditionalToSimplified() : impl_(std::make_unique<Impl>()) {
  // The system's mapping is there when it maps a traditional character to its simplified form.
  wchar_t out[4] = {};
  const wchar_t traditional[] = L"\u9AD4";  // the traditional form of U+4F53
  impl_->available =
      LCMapStringEx(L"zh-CN", LCMAP_SIMPLIFIED_CHINESE, traditional, 1, out, 4, nullptr, nullptr, 0) == 1 &&
      out[0] == L'\u4F53';
}

TraditionalToSimplified::~TraditionalToSimplified() = default;

bool TraditionalToSimplified::Available() const {
  return impl_->available;
}

std::string TraditionalToSimplified::Utf8ToSimplifiedUtf8(std::string_view utf8) const {
  if (!Available() || utf8.empty()) return std::string(utf8);
  const std::wstring wide = WideFromUtf8(utf8);
  const int size = LCMapStringEx(L"zh-CN", LCMAP_SIMPLIFIED_CHINESE, wide.data(), static_cast<int>(wide.size()),
                                 nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return std::string(utf8);
  std::wstring mapped(static_cast<size_t>(size), L'\0');
  if (LCMapStringEx(L"zh-CN", LCMAP_SIMPLIFIED_CHINESE, wide.data(), static_cast<int>(wide.size()), mapped.data(), size,
                    nullptr, nullptr, 0) != size)
    return std::string(utf8);
  return UnitsToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(mapped.data()), mapped.size()));
}

std::string TraditionalToSimplified::Big5ToSimplifiedGbk(std::string_view big5) const {
  return Utf8ToGbk(Utf8ToSimplifiedUtf8(Big5ToUtf8(big5)));
}

std::string MissingTextConverters() {
  std::string missing;
  if (!IsValidCodePage(kGbk)) missing += "code page 936 (GBK)";
  if (!IsValidCodePage(kBig5)) missing += std::string(missing.empty() ? "" : ", ") + "code page 950 (BIG5)";
  return missing;
}

}  // namespace vendral::text
