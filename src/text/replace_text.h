#pragma once

#include <string>
#include <string_view>

namespace vendral::text {

// Replaces every occurrence of `from` (exact bytes, left to right, not rescanning inserted text) by
// `to`; an empty `from` changes nothing.
void ReplaceEvery(std::string& text, std::string_view from, std::string_view to);

}  // namespace vendral::text
