#include "fuzz_support.h"
#include "text/gbk_codec.h"

using namespace vendral::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  const std::string utf8 = GbkToUtf8(input);
  // Valid GBK survives the trip through UTF-8 and back (invalid bytes become U+FFFD, which GBK lacks).
  const std::string gbk = Utf8ToGbk(utf8);
  if (utf8.find("\xEF\xBF\xBD") == std::string::npos) FUZZ_CHECK(GbkToUtf8(gbk) == utf8);
  Big5ToUtf8(input);
  GbkRepresentableLength(input);
  const std::string name = FileNameFromGbk(input);
  FUZZ_CHECK(name.find('\0') == std::string::npos);
  const std::string noZeros = ReplaceZeroBytes(input);
  FUZZ_CHECK(noZeros.size() == input.size() && noZeros.find('\0') == std::string::npos);
  TrimBlanks(input);
  AsciiLower(input);
  return 0;
}
