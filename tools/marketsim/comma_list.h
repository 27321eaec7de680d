#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace vendral::marketsim {

// The entries of a flag's "a,b,c" list in order, empty ones included: "" gives one empty entry and
// "a," gives "a" and "". The entries point into `list`.
inline std::vector<std::string_view> SplitCommaList(std::string_view list) {
  std::vector<std::string_view> entries;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    entries.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return entries;
}

}  // namespace vendral::marketsim
