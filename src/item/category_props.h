#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "item/widened_page.h"
#include "package/item_record.h"
#include "text/regex_pattern.h"

namespace vendral::item {

// True when `answer` is a whole answer of the property tool: the property list, ending where a whole
// answer ends. Only such answers are kept in the cache.
bool HasPropertyToolShape(std::string_view answer);

// The property tool's answers, one cache file per category ("<cid>.txt", raw UTF-8 bytes) in the
// data folder's "options" folder. A file is read first; only a missing one, or one that holds no
// whole answer, is fetched, and written only from a whole answer, replaced in one step so a reader
// sees no file or the whole answer. Only a plain decimal category id names a file; any other id is
// fetched every time and never cached.
class CategoryPropsCache {
 public:
  explicit CategoryPropsCache(std::string optionsFolder) : optionsFolder_(std::move(optionsFolder)) {}

  // The answer for `cid` converted to GBK; `fetch` gets the tool's address when the cache misses.
  std::string Answer(const std::string& cid, const std::string& toolsHost,
                     const std::function<std::string(const std::string& address)>& fetch) const;

 private:
  std::string optionsFolder_;
};

// Turns item.propsText into cateProps, inputPids, inputValues, propAlias and brandText by looking
// every entry up in the property tool's answer (GBK) and, for sales-property values, in the page.
void ResolveCategoryProps(package::ItemRecord& item, std::string_view propsToolAnswer, text::RegexPattern& regex);
// The same with the item page widened once for all the item's steps; `page` holds item.itemPage.
void ResolveCategoryProps(package::ItemRecord& item, std::string_view propsToolAnswer, WidenedPage& page,
                          text::RegexPattern& regex);

}  // namespace vendral::item
