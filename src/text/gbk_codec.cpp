#include "text/gbk_codec.h"

#include <iconv.h>
#include <opencc/opencc.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace vendral::text {
namespace {

// iconv handles are not thread-safe, so each conversion opens its own; glibc caches the tables.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

// Converts with iconv; on an unconvertible or invalid sequence writes `replacement` and skips
// `skipOnError(input)` bytes, so any input gives a result.
template <typename SkipFn>
std::string Convert(const char* to, const char* from, std::string_view input, std::string_view replacement,
                    SkipFn skipOnError) {
  std::string out;
  if (input.empty()) return out;
  IconvHandle cd(to, from);
  if (!cd.valid()) {
    // Without the converter nothing but ASCII can be carried over faithfully; the front ends refuse
    // to start in that case (MissingTextConverters), so this is only the last line of defence.
    for (const char c : input) out += static_cast<unsigned char>(c) < 0x80 ? std::string_view(&c, 1) : replacement;
    return out;
  }
  out.reserve(input.size() * 3 / 2 + 16);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[16384];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end): replace and step over it.
    out.append(replacement);
    size_t skip = std::min(inLeft, skipOnError(std::string_view(in, inLeft)));
    in += skip;
    inLeft -= skip;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

size_t Utf8SequenceLength(std::string_view rest) {
  auto lead = static_cast<unsigned char>(rest[0]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // Step over a broken sequence only as far as its continuation bytes go.
  size_t i = 1;
  while (i < length && i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) ++i;
  return i;
}

size_t GbkSequenceLength(std::string_view rest) {
  auto lead = static_cast<unsigned char>(rest[0]);
  if (IsGbkLeadByte(lead) && rest.size() >= 2) {
    auto trail = static_cast<unsigned char>(rest[1]);
    if (trail >= 0x40 && trail != 0x7F && trail != 0xFF) return 2;
  }
  return 1;
}

// One UTF-16 unit for every GBK byte pair (lead 0x81..0xFE, any trail) and single byte, read from
// the system's converter once: packages of a thousand rows are converted at copying speed rather
// than through iconv's per-character calls. The table never changes after it is built.
class GbkToUtf16Table {
 public:
  GbkToUtf16Table() : pairs_(size_t{126} * 256, kReplacement), singles_{} {
    IconvHandle cd("UTF-16LE", "CP936");
    for (unsigned byte = 0; byte < 256; ++byte) {
      singles_[byte] = byte < 0x80 ? static_cast<char16_t>(byte) : ConvertOne(cd, {static_cast<char>(byte)});
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        pairs_[(lead - 0x81) * 256 + trail] = ConvertOne(cd, {static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }

  // The unit for the character at `gbk[i]` and how many bytes it took.
  std::pair<char16_t, size_t> At(std::string_view gbk, size_t i) const {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) return {lead, 1};
    if (GbkSequenceLength(gbk.substr(i)) == 2) {
      return {pairs_[(lead - 0x81) * 256 + static_cast<unsigned char>(gbk[i + 1])], 2};
    }
    return {singles_[lead], 1};
  }

 private:
  static constexpr char16_t kReplacement = 0xFFFD;

  // A character outside the basic plane or an unassigned code gives the replacement character.
  static char16_t ConvertOne(const IconvHandle& cd, std::string bytes) {
    if (!cd.valid()) return kReplacement;
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char out[4];
    char* outPtr = out;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    if (rc == static_cast<size_t>(-1) || inLeft != 0 || outPtr - out != 2) return kReplacement;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
  }

  std::vector<char16_t> pairs_;
  std::array<char16_t, 256> singles_;
};

size_t Utf16SequenceLength(std::string_view rest) {
  if (rest.size() < 2) return rest.size();
  const unsigned unit = static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8;
  // A lead surrogate takes its trail with it when one follows.
  if (unit >= 0xD800 && unit <= 0xDBFF && rest.size() >= 4) {
    const unsigned next = static_cast<unsigned char>(rest[2]) | static_cast<unsigned char>(rest[3]) << 8;
    if (next >= 0xDC00 && next <= 0xDFFF) return 4;
  }
  return 2;
}

}  // namespace

std::string GbkToUtf16Le(std::string_view gbk) {
  static const GbkToUtf16Table table;
  std::string out(gbk.size() * 2, '\0');  // never more units than bytes
  size_t written = 0;
  for (size_t i = 0; i < gbk.size();) {
    const auto [unit, length] = table.At(gbk, i);
    out[written++] = static_cast<char>(unit & 0xFF);
    out[written++] = static_cast<char>(unit >> 8);
    i += length;
  }
  out.resize(written);
  return out;
}

std::string Utf16LeToGbk(std::string_view utf16) {
  return Convert("CP936", "UTF-16LE", utf16, "?", Utf16SequenceLength);
}

std::string GbkToUtf8(std::string_view gbk) {
  return Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD", GbkSequenceLength);
}

std::string Utf8ToGbk(std::string_view utf8) {
  return Convert("CP936", "UTF-8", utf8, "?", Utf8SequenceLength);
}

std::string Big5ToUtf8(std::string_view big5) {
  return Convert("UTF-8", "CP950", big5, "?", [](std::string_view rest) {
    return static_cast<unsigned char>(rest[0]) >= 0x81 && rest.size() >= 2 ? size_t{2} : size_t{1};
  });
}

size_t GbkRepresentableLength(std::string_view utf8) {
  size_t length = utf8.size();
  Convert("CP936", "UTF-8", utf8, "", [&](std::string_view rest) {
    length = static_cast<size_t>(rest.data() - utf8.data());
    return rest.size();  // stop at the first character GBK lacks
  });
  return length;
}

struct TraditionalToSimplified::Impl {
  opencc_t handle = reinterpret_cast<opencc_t>(-1);
  std::mutex mutex;  // guards handle: OpenCC converters are not documented as thread-safe
};

TraditionalToSimplified::TraditionalToSimplified() : impl_(std::make_unique<Impl>()) {
  impl_->handle = opencc_open(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
}

TraditionalToSimplified::~TraditionalToSimplified() {
  if (Available()) opencc_close(impl_->handle);
}

bool TraditionalToSimplified::Available() const {
  return impl_->handle != reinterpret_cast<opencc_t>(-1);
}

std::string TraditionalToSimplified::Utf8ToSimplifiedUtf8(std::string_view utf8) const {
  if (!Available() || utf8.empty()) return std::string(utf8);
  std::lock_guard lock(impl_->mutex);
  char* converted = opencc_convert_utf8(impl_->handle, utf8.data(), utf8.size());
  if (converted == nullptr) return std::string(utf8);
  std::string out(converted);
  opencc_convert_utf8_free(converted);
  return out;
}

std::string TraditionalToSimplified::Big5ToSimplifiedGbk(std::string_view big5) const {
  return Utf8ToGbk(Utf8ToSimplifiedUtf8(Big5ToUtf8(big5)));
}

std::string MissingTextConverters() {
  std::string missing;
  for (const auto& [to, from] :
       {std::pair{"UTF-8", "CP936"}, std::pair{"CP936", "UTF-8"}, std::pair{"UTF-8", "BIG5"}}) {
    const IconvHandle handle(to, from);
    if (!handle.valid()) missing += std::string(missing.empty() ? "" : ", ") + from + " to " + to;
  }
  return missing;
}

}  // namespace vendral::text
