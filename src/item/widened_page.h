#pragma once

#include <optional>
#include <string>

#include "text/regex_pattern.h"

namespace vendral::item {

// The item page widened for pattern searches at most once per item, on the first search, so that
// the category, SKU and picture steps do not each widen it again. It holds about four times the
// page's size until the item ends; the page itself must stay unchanged and alive as long.
class WidenedPage {
 public:
  explicit WidenedPage(const std::string& page) : page_(page) {}
  WidenedPage(const WidenedPage&) = delete;
  WidenedPage& operator=(const WidenedPage&) = delete;

  const text::WidenedText& Text() {
    if (!widened_) widened_.emplace(page_);
    return *widened_;
  }

 private:
  const std::string& page_;
  std::optional<text::WidenedText> widened_;
};

}  // namespace vendral::item
