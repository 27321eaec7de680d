#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vendral::text {

// Characters with a meaning in the engine's syntax when they stand unescaped.
inline constexpr std::wstring_view kPatternCharacters = L"()*+.|?^$[]{}\\";

// The characters that a piece of a script-dialect pattern matches when the piece is a plain literal:
// ordinary characters and escaped pattern characters ("\(", "\.", "\\", "\/", ...), in the widened
// form of WidenedText (one wchar_t per character). Empty (nullopt) when the piece means anything
// else: a group, class, repeat, alternation, anchor, an escape with a meaning ("\d", "\1", "\Q"),
// a trailing lone backslash, or a lead byte at its end that would join the next piece's first
// character. Callers that search a widened text for the result instead of compiling the pattern
// then find exactly what the pattern finds, ASCII letters compared by FoldAsciiWide.
std::optional<std::wstring> LiteralPatternText(std::string_view gbkPiece);

// Whether `text` holds `literal` (both widened), ASCII letters compared without case: what a
// case-insensitive pattern made of the literal finds somewhere.
bool ContainsLiteral(std::wstring_view text, std::wstring_view literal);

// Case folding as the case-insensitive patterns fold: ASCII letters only.
constexpr wchar_t FoldAsciiWide(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

}  // namespace vendral::text
