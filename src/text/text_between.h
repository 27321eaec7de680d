#pragma once

#include <string>
#include <string_view>

namespace vendral::text {

// The marker token that stands for one double quote inside a marker.
inline constexpr std::string_view kQuoteToken = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

// Replaces every "#引号" in a marker by a double quote.
std::string ExpandQuoteToken(std::string_view marker);

// Finds `marker` in `text` at or after byte index `from` (0-based). The search steps over both
// bytes of a double-byte character and folds ASCII letters only. Returns npos when absent; an
// empty marker is found at `from` when `from` is inside the text.
size_t FindMarker(std::string_view text, std::string_view marker, size_t from = 0);

// The bytes after the first start marker and before the next end marker; empty when either is
// missing. Markers may carry "#引号".
std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker);

// As TextBetween, with the start marker searched from the 1-based byte position `startPosition`.
std::string TextBetweenFrom(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                            size_t startPosition);

}  // namespace vendral::text
