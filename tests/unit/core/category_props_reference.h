#pragma once

#include <string_view>

#include "package/item_record.h"
#include "text/regex_pattern.h"

namespace vendral::package {

// The category-property resolution with one pattern search over the property tool's answer per
// lookup: the reference for the indexed ResolveCategoryProps. Test use only.
void ResolveCategoryPropsByPatterns(ItemRecord& item, std::string_view propsToolAnswer, text::RegexPattern& regex);

}  // namespace vendral::package
