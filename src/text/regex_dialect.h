#pragma once

#include <string>
#include <string_view>

#include "text/regex_pattern.h"

namespace vendral::text::regex_detail {

// GBK text as one wide code unit per character, so that the engine matches characters: ASCII bytes
// keep their value; a double-byte character and any other byte >= 0x80 map into plane 15 (private
// use, no case, no white space), where case folding and "\s" cannot touch them.
std::wstring WidenGbk(std::string_view gbk);

// The inverse of WidenGbk for a span of widened text.
std::string NarrowToGbk(std::wstring_view wide);

// Rewrites a widened pattern into the engine's (Boost, Perl syntax) form of the preset's dialect:
// "\s" "\d" "\w" as explicit ASCII classes, "\<" "\>" as plain characters, braces that form no repeat
// count as plain characters, and under the script dialect "." as "any character but LF": the
// Windows script engine's dot takes a carriage return, which item pages with CR LF line ends need.
std::wstring TranslatePattern(std::wstring_view pattern, RegexPreset preset);

}  // namespace vendral::text::regex_detail
