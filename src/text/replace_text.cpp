/*
 * Replaces exact byte occurrences within a string, building the result in a new buffer.
 */
#include "text/replace_text.h"

namespace vendral::text {

void ReplaceEvery(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  size_t pos = 0;
  size_t hit = text.find(from);
  // With no hit, the text is left untouched and nothing is allocated.
  if (hit == std::string::npos) return;
  out.reserve(text.size());
  for (; hit != std::string::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out.append(to);
    // Searching resumes after the hit, so "aaa" with from "aa" is replaced only once.
    pos = hit + from.size();
  }
  out.append(text, pos);
  text.swap(out);
}

}  // namespace vendral::text
