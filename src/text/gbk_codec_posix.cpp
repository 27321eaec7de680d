#include "text/gbk_codec.h"

#include <iconv.h>
#include <opencc/opencc.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "text/gbk_units.h"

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

GbkUnitDecoder SystemGbkDecoder() {
  auto cd = std::make_shared<IconvHandle>("UTF-16LE", "CP936");
  return [cd](std::string_view bytes) -> std::optional<char16_t> {
    if (!cd->valid()) return std::nullopt;
    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    char out[4];
    char* outPtr = out;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd->get(), &in, &inLeft, &outPtr, &outLeft);
    iconv(cd->get(), nullptr, nullptr, nullptr, nullptr);
    // An unassigned code, a lone lead byte or a character outside the basic plane (two units).
    if (rc == static_cast<size_t>(-1) || inLeft != 0 || outPtr - out != 2) return std::nullopt;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
  };
}

std::string Utf16LeToGbk(std::string_view utf16) {
  return Convert("CP936", "UTF-16LE", utf16, "?", Utf16SequenceLength);
}

std::string GbkToUtf8(std::string_view gbk) {
  return Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD",
                 [](std::string_view rest) { return GbkCharacterLength(rest, 0); });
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
