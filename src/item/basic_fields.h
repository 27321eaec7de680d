#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "package/item_record.h"
#include "text/regex_pattern.h"

namespace vendral::item {

// True when the item page is a mall page ("天猫Tmall" anywhere in it).
bool IsMallPage(std::string_view itemPage);

// The title after byte 5000 of the page, with &apos; &lt; &gt; &middot; &rsquo; replaced.
std::string ParseTitle(std::string_view itemPage);

// The category id between "item%5f" and "&".
std::string ParseCid(std::string_view itemPage);

// Builds propsText ("name:value;" entries) from the mobile detail answer already in GBK: the props
// section with ";" turned into "//", one entry per comma-separated value. Uses `regex` as scratch.
std::string BuildPropsText(std::string_view mobileDetailGbk, text::RegexPattern& regex);

// For food items (propsText holds "食品添加剂:"): fills foodParams from propsText and the page's
// production period and removes the nine food-safety entries from propsText. Otherwise empties it.
void ExtractFoodParams(package::ItemRecord& item);

// A calendar date; `AddDays` moves it across months and years.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  CalendarDate AddDays(int days) const;
};

// Reads "2014-05-01", "2014/5/1", "2014.05.01" or "2014年5月1日" (GBK); nothing for anything else.
std::optional<CalendarDate> ReadDate(std::string_view text);

// Location text split into state and city by bytes: 黑龙江 and 内蒙古 take 6 bytes, others 4; the
// city is at most 100 bytes and falls back to the state when empty.
struct Location {
  std::string state;
  std::string city;
};
Location SplitLocation(std::string_view locationText);

// Fills price, num and the location from the page (mall items) or from the stock answer.
void FillPriceQuantityLocation(package::ItemRecord& item, std::string_view stockAnswer);

}  // namespace vendral::item
