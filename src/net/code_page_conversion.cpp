#include "net/code_page_conversion.h"

#include "text/gbk_codec.h"

namespace vendral::net {

std::string CodePageConversion(std::string_view bytes, int conversion,
                               const text::TraditionalToSimplified& simplifier) {
  if (conversion != 1 && conversion != 2) return std::string(bytes);
  const std::string_view textPart = bytes.substr(0, bytes.find('\0'));
  if (conversion == 1) return text::Utf8ToGbk(textPart);
  const std::string utf8 = text::Big5ToUtf8(textPart);
  return text::Utf8ToGbk(
      simplifier.Utf8ToSimplifiedUtf8(std::string_view(utf8).substr(0, text::GbkRepresentableLength(utf8))));
}

}  // namespace vendral::net
