#include "text/gbk_codec.h"

#include <iconv.h>
#include <opencc/opencc.h>

#include <cerrno>
#include <mutex>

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

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  return Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD", GbkSequenceLength);
}

std::string Utf8ToGbk(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, "?", Utf8SequenceLength); }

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

std::string FileNameFromGbk(std::string_view gbk) {
  // No file system holds a zero byte in a name; the operating system would cut the name there.
  std::string name = GbkToUtf8(gbk);
  std::erase(name, '\0');
  return name;
}

std::string ReplaceZeroBytes(std::string bytes) {
  for (char& c : bytes)
    if (c == '\0') c = ' ';
  return bytes;
}

std::string TrimBlanks(std::string_view gbk) {
  size_t begin = 0;
  size_t end = gbk.size();
  auto isFullWidthBlankAt = [&](size_t i) {
    return i + 1 < gbk.size() && static_cast<unsigned char>(gbk[i]) == 0xA1 && static_cast<unsigned char>(gbk[i + 1]) == 0xA1;
  };
  while (begin < end) {
    if (gbk[begin] == ' ') {
      ++begin;
    } else if (begin + 1 < end && isFullWidthBlankAt(begin)) {
      begin += 2;
    } else {
      break;
    }
  }
  // From the right a lone A1 A1 pair could be the trail of another character; only strip a pair
  // that starts on a character boundary.
  while (begin < end) {
    if (gbk[end - 1] == ' ') {
      --end;
      continue;
    }
    if (end - begin >= 2 && isFullWidthBlankAt(end - 2)) {
      size_t pos = begin;
      while (pos < end - 2) pos += IsGbkLeadByte(static_cast<unsigned char>(gbk[pos])) ? 2 : 1;
      if (pos == end - 2) {
        end -= 2;
        continue;
      }
    }
    break;
  }
  return std::string(gbk.substr(begin, end - begin));
}

std::string AsciiLower(std::string_view gbk) {
  std::string out(gbk);
  for (size_t i = 0; i < out.size(); ++i) {
    auto byte = static_cast<unsigned char>(out[i]);
    if (IsGbkLeadByte(byte)) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      out[i] = static_cast<char>(byte + 32);
    }
  }
  return out;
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

bool TraditionalToSimplified::Available() const { return impl_->handle != reinterpret_cast<opencc_t>(-1); }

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
  for (const auto& [to, from] : {std::pair{"UTF-8", "CP936"}, std::pair{"CP936", "UTF-8"}, std::pair{"UTF-8", "BIG5"}}) {
    const IconvHandle handle(to, from);
    if (!handle.valid()) missing += std::string(missing.empty() ? "" : ", ") + from + " to " + to;
  }
  return missing;
}

}  // namespace vendral::text
