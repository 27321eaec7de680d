#pragma once

#include <string_view>

#include "package/item_record.h"
#include "text/regex_pattern.h"

namespace vendral::item {

// The category-property resolution with one pattern search over the property tool's answer per
// lookup: the reference for the indexed ResolveCategoryProps. Test use only.
void ResolveCategoryPropsByPatterns(package::ItemRecord& item, std::string_view propsToolAnswer,
                                    text::RegexPattern& regex);

}  // namespace vendral::item
