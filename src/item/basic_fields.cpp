/*
 * Extracts an item's basic fields from its GBK page and side answers: whether it is a mall page,
 * the title, the category id, the properties text built from the mobile detail, the food-safety
 * parameters, and the price, quantity and location. Each field is cut out between fixed GBK
 * markers. ExtractFoodParams reads and then trims item.propsText, so BuildPropsText's result must
 * be in propsText before it runs. ExtractFoodParams and FillPriceQuantityLocation both choose
 * their markers by item.isMall. ReadDate and CalendarDate::AddDays serve the food parameters'
 * dates.
 */
#include "item/basic_fields.h"

#include <cctype>

#include "item/item_patterns.h"
#include "text/gbk_literal.h"
#include "text/local_time.h"
#include "text/replace_text.h"
#include "text/text_between.h"

namespace vendral::item {
namespace {

using namespace text::literals;
using text::ReplaceEvery;
using text::TextBetween;

// Gives an empty string when no date was read. Otherwise it formats the date after moving it by
// plusDays.
std::string DateText(const std::optional<CalendarDate>& date, int plusDays = 0) {
  if (!date) return {};
  const CalendarDate moved = date->AddDays(plusDays);
  return text::DashedDate(moved.year, moved.month, moved.day);
}

}  // namespace

bool IsMallPage(std::string_view itemPage) {
  return itemPage.find("天猫Tmall"_gbk) != std::string_view::npos;
}

std::string ParseTitle(std::string_view itemPage) {
  std::string title = text::TextBetweenFrom(itemPage, "title#引号:#引号"_gbk, "#引号"_gbk, 5000);
  // Only these five entities are decoded, and the last two write GBK characters.
  ReplaceEvery(title, "&apos;", "'");
  ReplaceEvery(title, "&lt;", "<");
  ReplaceEvery(title, "&gt;", ">");
  ReplaceEvery(title, "&middot;", "·"_gbk);
  ReplaceEvery(title, "&rsquo;", "’"_gbk);
  return title;
}

std::string ParseCid(std::string_view itemPage) {
  return TextBetween(itemPage, "item%5f", "&");
}

std::string BuildPropsText(std::string_view mobileDetailGbk, text::RegexPattern& regex) {
  std::string section = TextBetween(mobileDetailGbk, "#引号props#引号:"_gbk, ",#引号descInfo"_gbk);
  // Semicolons inside the section become "//" so that the ";" written after each entry below is
  // the only entry separator.
  ReplaceEvery(section, ";", "//");
  std::string propsText;
  regex.Compile(patterns::kMobileProperty, text::RegexPreset::Script);
  const size_t count = regex.FindAll(section);
  // Matches are numbered from 1 through count.
  for (size_t i = 1; i <= count; ++i) {
    const std::string name = regex.GroupText(i, 1);
    const std::string value = regex.GroupText(i, 2);
    size_t start = 0;
    // Each comma-separated piece of the value becomes its own entry under the same name. For
    // example, name "color" with value "red,blue" gives "color:red;color:blue;". A value without a
    // comma gives one entry, and an empty value gives "color:;".
    while (true) {
      const size_t comma = value.find(',', start);
      propsText +=
          name + ":" + value.substr(start, comma == std::string::npos ? std::string::npos : comma - start) + ";";
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return propsText;
}

CalendarDate CalendarDate::AddDays(int days) const {
  CalendarDate moved;
  // Goes through a day count, so days past a month's end roll over. For example, 2014-01-31 plus 1
  // gives 2014-02-01.
  text::CivilFromDays(text::DaysFromCivil(year, month, day) + days, moved.year, moved.month, moved.day);
  return moved;
}

std::optional<CalendarDate> ReadDate(std::string_view input) {
  // Numbers separated by one of the accepted separators; the trailing 日 is optional.
  std::string textCopy = text::TrimBlanks(input);
  // The year and month markers become dashes and the day marker is dropped, so "2014年5月1日" reads
  // like "2014-5-1".
  ReplaceEvery(textCopy, "年"_gbk, "-");
  ReplaceEvery(textCopy, "月"_gbk, "-");
  ReplaceEvery(textCopy, "日"_gbk, "");
  int parts[3] = {0, 0, 0};
  int part = 0;
  int digits = 0;
  for (char c : textCopy) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // A part longer than four digits is rejected, which also keeps the int from overflowing.
      if (++digits > 4) return std::nullopt;
      parts[part] = parts[part] * 10 + (c - '0');
    } else if ((c == '-' || c == '/' || c == '.') && digits > 0 && part < 2) {
      ++part;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  // Exactly three parts are needed, the last one non-empty, so "2014-5-" fails.
  if (part != 2 || digits == 0) return std::nullopt;
  const CalendarDate date{parts[0], parts[1], parts[2]};
  if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  // The round trip normalises a day past the month's end. For example, 2014-02-30 comes back as
  // 2014-03-02, and day 2 differs from 30.
  if (date.AddDays(0).day != date.day) return std::nullopt;  // 2014-02-30 and the like
  return date;
}

void ExtractFoodParams(package::ItemRecord& item) {
  // Cleared first, so non-food items leave with empty foodParams.
  item.foodParams.clear();
  if (item.propsText.find("食品添加剂:"_gbk) == std::string::npos) return;
  const std::string& props = item.propsText;
  // Each field runs from its label to the next ";", the entry form BuildPropsText writes.
  auto field = [&](const std::string& label) { return TextBetween(props, label, ";"); };
  const std::string contact = field("厂家联系方式:"_gbk);
  const std::string designCode = field("产品标准号:"_gbk);
  const std::string factory = field("厂名:"_gbk);
  const std::string factorySite = field("厂址:"_gbk);
  const std::string foodAdditive = field("食品添加剂:"_gbk);
  const std::string mix = field("配料表:"_gbk);
  const std::string period = field("保质期:"_gbk);
  const std::string planStorage = field("储藏方法:"_gbk);
  const std::string licenceNumber = field("生产许可证编号:"_gbk);

  std::string start, middle, end;
  // Mall pages spread the production period over a line break and runs of tabs, so the markers
  // hold that exact whitespace. Any other layout leaves both dates unread and their fields empty.
  if (item.isMall) {
    start = "生产日期: \r\n"_gbk + std::string(10, '\t') + "    ";
    middle = " " + std::string(10, '\t') + "     " + "至"_gbk + " ";
    end = std::string(9, '\t') + "</div>";
  } else {
    start = "生产日期: "_gbk;
    middle = " 至 "_gbk;
    end = " </div>";
  }
  const auto startDate = ReadDate(TextBetween(item.itemPage, start, middle));
  const auto endDate = ReadDate(TextBetween(item.itemPage, middle, end));

  // The stock dates come from the production end date: start one day after it, end eight days
  // after. For example, an end date of 2014-05-01 gives stock_date_start 2014-05-02 and
  // stock_date_end 2014-05-09. The supplier repeats the factory.
  std::string params = "contact:" + contact + ";design_code:" + designCode + ";factory:" + factory +
                       ";factory_site:" + factorySite + ";food_additive:" + foodAdditive + ";mix:" + mix +
                       ";period:" + period + ";plan_storage:" + planStorage + ";prd_license_no:" + licenceNumber +
                       ";product_date_end:" + DateText(endDate) + ";product_date_start:" + DateText(startDate) +
                       ";stock_date_end:" + DateText(endDate, 8) + ";stock_date_start:" + DateText(endDate, 1) +
                       ";supplier:" + factory + ";";
  // ASCII commas become full-width ones, so no value can put a "," into foodParams.
  ReplaceEvery(params, ",", "，"_gbk);
  item.foodParams = params;

  const std::pair<std::string, const std::string*> entries[] = {
      {"厂家联系方式:"_gbk, &contact}, {"产品标准号:"_gbk, &designCode},   {"厂名:"_gbk, &factory},
      {"厂址:"_gbk, &factorySite},     {"食品添加剂:"_gbk, &foodAdditive}, {"配料表:"_gbk, &mix},
      {"保质期:"_gbk, &period},        {"储藏方法:"_gbk, &planStorage},    {"生产许可证编号:"_gbk, &licenceNumber},
  };
  // Each entry is removed in exactly the form it was read, label, value and ";".
  for (const auto& [label, value] : entries) ReplaceEvery(item.propsText, label + *value + ";", "");
}

Location SplitLocation(std::string_view locationText) {
  // These two names take three GBK characters, 6 bytes; every other state is taken as two
  // characters, 4 bytes.
  const bool threeCharacters = locationText.starts_with("黑龙江"_gbk) || locationText.starts_with("内蒙古"_gbk);
  const size_t stateBytes = threeCharacters ? 6 : 4;
  Location location;
  location.state = std::string(locationText.substr(0, stateBytes));
  if (locationText.size() > stateBytes) location.city = std::string(locationText.substr(stateBytes, 100));
  if (location.city.empty()) location.city = location.state;
  return location;
}

void FillPriceQuantityLocation(package::ItemRecord& item, std::string_view stockAnswer) {
  std::string locationText;
  if (item.isMall) {
    // Mall items read location, price and quantity from the page. Other items read location and
    // stock from the stock answer, and price from the page.
    locationText = TextBetween(item.itemPage, "region#引号 value=#引号"_gbk, "#引号"_gbk);
    item.price = TextBetween(item.itemPage, "reservePrice#引号:#引号"_gbk, "#引号"_gbk);
    item.num = TextBetween(item.itemPage, "quantity#引号:"_gbk, ",");
  } else {
    locationText = TextBetween(stockAnswer, "sendCity#引号:#引号"_gbk, "#引号"_gbk);
    item.price = TextBetween(item.itemPage, "price:", ",");
    item.num = TextBetween(stockAnswer, "stock#引号:        #引号"_gbk, "#引号"_gbk);
  }
  const Location location = SplitLocation(locationText);
  item.locationState = location.state;
  item.locationCity = location.city;
}

}  // namespace vendral::item
