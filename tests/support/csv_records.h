/*
 * Splits CSV text into records of fields in one pass, tracking whether it is inside quotes. A
 * record ends only at CRLF outside quotes, so a lone CR or LF stays in the field. A final CRLF
 * would leave an empty trailing record, which is dropped.
 */
#pragma once

#include <string>
#include <vector>

namespace vendral::testing {

// Splits CSV text (already UTF-8) into records of fields; quotes delimit fields and "" is a quote.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& textIn) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < textIn.size(); ++i) {
    const char c = textIn[i];
    if (quoted) {
      if (c == '"' && i + 1 < textIn.size() && textIn[i + 1] == '"') {
        records.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        records.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < textIn.size() && textIn[i + 1] == '\n') {
      records.emplace_back(1);
      ++i;
    } else {
      records.back().back() += c;
    }
  }
  // Also makes empty input return no records rather than one record with an empty field.
  if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
  return records;
}

}  // namespace vendral::testing
