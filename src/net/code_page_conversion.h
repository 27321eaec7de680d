#pragma once

#include <string>
#include <string_view>

namespace vendral::text {
class TraditionalToSimplified;
}

namespace vendral::net {

// TimedRequest's answer conversions: 1 decodes UTF-8 into GBK; 2 decodes BIG5 into GBK and maps
// traditional characters to simplified ones, ending the text at the first character GBK lacks; any
// other value returns the text unchanged. The text is taken up to its first NUL byte.
std::string CodePageConversion(std::string_view bytes, int conversion, const text::TraditionalToSimplified& simplifier);

}  // namespace vendral::net
