#pragma once

#include <string_view>

#include "item/item_fetcher.h"
#include "package/item_record.h"
#include "text/regex_pattern.h"

namespace vendral::item {

// Fills description, subtitle and wireless_desc: the description page (mall items) or the mobile
// description (others), quotes doubled for the CSV, the wireless page list, and the normalisations.
void FetchDescriptionTexts(package::ItemRecord& item, ItemFetcher& fetcher, text::RegexPattern& regex,
                           std::string_view mobileDetailHost);

// Rewrites scheme-less addresses and https to http in both descriptions and removes every backslash
// from the description.
void NormaliseDescription(package::ItemRecord& item);

}  // namespace vendral::item
