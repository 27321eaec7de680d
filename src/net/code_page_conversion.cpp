#include "net/code_page_conversion.h"

#include <iconv.h>

#include <cerrno>

#include "text/gbk_codec.h"

namespace vendral::net {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Valid()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

// BIG5 (code page 950) to UTF-8; a byte sequence that is no BIG5 character becomes "?".
std::string Big5ToUtf8(std::string_view big5) {
  std::string utf8;
  Iconv convert("UTF-8", "CP950");
  if (!convert.Valid()) return utf8;
  char* in = const_cast<char*>(big5.data());
  size_t inLeft = big5.size();
  char buffer[8192];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(convert.Get(), &in, &inLeft, &out, &outLeft);
    utf8.append(buffer, static_cast<size_t>(out - buffer));
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    utf8 += '?';
    const size_t skip = static_cast<unsigned char>(*in) >= 0x81 && inLeft >= 2 ? 2 : 1;
    in += skip;
    inLeft -= skip;
  }
  return utf8;
}

// The longest start of `utf8` whose every character exists in GBK.
std::string_view GbkRepresentablePrefix(std::string_view utf8) {
  Iconv convert("CP936", "UTF-8");
  if (!convert.Valid()) return utf8;
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buffer[8192];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(convert.Get(), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) break;
  }
  return utf8.substr(0, utf8.size() - inLeft);
}

}  // namespace

std::string CodePageConversion(std::string_view bytes, int conversion, const text::TraditionalToSimplified& simplifier) {
  if (conversion != 1 && conversion != 2) return std::string(bytes);
  const std::string_view textPart = bytes.substr(0, bytes.find('\0'));
  if (conversion == 1) return text::Utf8ToGbk(textPart);
  const std::string utf8 = Big5ToUtf8(textPart);
  return text::Utf8ToGbk(simplifier.Utf8ToSimplifiedUtf8(GbkRepresentablePrefix(utf8)));
}

}  // namespace vendral::net
