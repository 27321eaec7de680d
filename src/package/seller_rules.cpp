#include "package/seller_rules.h"

#include <algorithm>
#include <string_view>

#include "package/sku_props.h"
#include "text/gbk_codec.h"

namespace vendral::package {
namespace {

// Wide enough for a price of twelve whole digits and six decimals times a factor of nine and six,
// scaled to twelve decimals: no step of the price arithmetic can overflow it.
__extension__ typedef __int128 Wide;

constexpr int kMostWholeDigits = 9;
constexpr int kMostDecimals = 6;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

Wide PowerOfTen(int exponent) {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

std::optional<ExactDecimal> ParseDecimal(std::string_view text, bool negativeAllowed, int mostWholeDigits) {
  return ParseExactDecimal(text, negativeAllowed, mostWholeDigits, kMostDecimals);
}

std::optional<std::int64_t> ParseWhole(std::string_view text) {
  const auto value = ParseDecimal(text, false, kMostWholeDigits);
  if (!value || value->decimals != 0) return std::nullopt;
  return value->units;
}

// Rounds value / unit to a whole number, halves away from zero.
Wide RoundHalfUp(Wide value, Wide unit) {
  if (value < 0) return -RoundHalfUp(-value, unit);
  return (value + unit / 2) / unit;
}

Wide FloorDivide(Wide value, Wide unit) {
  const Wide quotient = value / unit;
  return (value % unit != 0 && value < 0) ? quotient - 1 : quotient;
}

std::string WideText(Wide value) {
  if (value == 0) return "0";
  std::string digits;
  for (Wide rest = value < 0 ? -value : value; rest > 0; rest /= 10)
    digits.insert(digits.begin(), char('0' + int(rest % 10)));
  return value < 0 ? "-" + digits : digits;
}

// The new price in cents of one price number.
Wide NewPriceCents(const ExactDecimal& price, const SellerRules& rules) {
  const int productDecimals = price.decimals + rules.priceFactor.decimals;
  const int scale = std::max({productDecimals, rules.priceAdd.decimals, 2});
  const Wide exact = Wide(price.units) * rules.priceFactor.units * PowerOfTen(scale - productDecimals) +
                     Wide(rules.priceAdd.units) * PowerOfTen(scale - rules.priceAdd.decimals);
  const Wide cent = PowerOfTen(scale - 2);
  switch (rules.priceRound) {
    case PriceRounding::Cent:
      return RoundHalfUp(exact, cent);
    case PriceRounding::Yuan:
      return RoundHalfUp(exact, cent * 100) * 100;
    case PriceRounding::Nine: {
      // The smallest price not below the exact one whose cents are 90.
      Wide cents = FloorDivide(exact, cent * 100) * 100 + 90;
      if (cents * cent < exact) cents += 100;
      return cents;
    }
  }
  return RoundHalfUp(exact, cent);
}

// Two decimals, as the copied prices carry them; a price copied without decimals stays without
// them when the new one is a whole yuan.
std::string PriceText(Wide cents, bool copiedWithDecimals) {
  const bool negative = cents < 0;
  const Wide magnitude = negative ? -cents : cents;
  std::string text = (negative ? "-" : "") + WideText(magnitude / 100);
  const int rest = static_cast<int>(magnitude % 100);
  if (copiedWithDecimals || rest != 0) text += "." + std::string(1, char('0' + rest / 10)) + char('0' + rest % 10);
  return text;
}

// Every number in a price text ("128.00", or both ends of "39.00-59.00") repriced. Digits and the
// point are below 0x40, never the second byte of a GBK character.
std::string Reprice(std::string_view price, const SellerRules& rules) {
  std::string repriced;
  for (size_t i = 0; i < price.size();) {
    if (!IsDigit(price[i])) {
      repriced += price[i++];
      continue;
    }
    size_t end = i;
    while (end < price.size() && IsDigit(price[end])) ++end;
    if (end + 1 < price.size() && price[end] == '.' && IsDigit(price[end + 1])) {
      ++end;
      while (end < price.size() && IsDigit(price[end])) ++end;
    }
    const std::string_view number = price.substr(i, end - i);
    const auto value = ParseDecimal(number, false, 12);
    repriced += value ? PriceText(NewPriceCents(*value, rules), number.find('.') != std::string_view::npos)
                      : std::string(number);
    i = end;
  }
  return repriced;
}

size_t CharacterLength(std::string_view text, size_t at) {
  return text::IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Every occurrence of `from` that starts on a character boundary, left to right, replaced by `to`.
std::string ReplaceCharacters(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, from.size(), from) == 0) {
      replaced += to;
      i += from.size();
      continue;
    }
    const size_t length = CharacterLength(text, i);
    replaced.append(text.substr(i, length));
    i += length;
  }
  return replaced;
}

// The longest start of the text of at most `limit` bytes that ends on a character boundary.
std::string CutToBytes(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size() && end + CharacterLength(text, end) <= limit) end += CharacterLength(text, end);
  return std::string(text.substr(0, end));
}

// The entries of "a=b||c=d" split on "||" at character boundaries (the pipe can be the second byte
// of a GBK character); empty entries, as a trailing "||" leaves, are dropped.
std::vector<std::string> ReplacementEntries(std::string_view text) {
  std::vector<std::string> entries(1);
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "||") == 0) {
      entries.emplace_back();
      i += 2;
      continue;
    }
    const size_t length = CharacterLength(text, i);
    entries.back().append(text.substr(i, length));
    i += length;
  }
  std::erase_if(entries, [](const std::string& entry) { return entry.empty(); });
  return entries;
}

}  // namespace

bool SellerRules::RepricesItems() const {
  return priceFactor.units != PowerOfTen(priceFactor.decimals) || priceAdd.units != 0 ||
         priceRound != PriceRounding::Cent;
}

bool SellerRules::RetitlesItems() const {
  return !titleReplacements.empty() || !titlePrefix.empty() || !titleSuffix.empty() || titleMaxBytes > 0;
}

RulesReading ReadSellerRules(const SellerRulesText& text) {
  RulesReading reading;
  SellerRules rules;
  auto refuse = [&](RuleField field) {
    reading.unreadable = field;
    return reading;
  };
  // A text of blanks only counts as empty: the rule keeps its default.
  auto given = [](const std::string& value) { return !text::TrimBlanks(value).empty(); };
  if (given(text.priceFactor)) {
    const auto factor = ParseDecimal(text.priceFactor, false, kMostWholeDigits);
    if (!factor) return refuse(RuleField::PriceFactor);
    rules.priceFactor = *factor;
  }
  if (given(text.priceAdd)) {
    const auto add = ParseDecimal(text.priceAdd, true, kMostWholeDigits);
    if (!add) return refuse(RuleField::PriceAdd);
    rules.priceAdd = *add;
  }
  if (rules.priceFactor.units == 0 && rules.priceAdd.units <= 0) return refuse(RuleField::PriceFactor);

  const std::string rounding = text::TrimBlanks(text.priceRound);
  if (rounding == "yuan") {
    rules.priceRound = PriceRounding::Yuan;
  } else if (rounding == "nine") {
    rules.priceRound = PriceRounding::Nine;
  } else if (!rounding.empty() && rounding != "cent") {
    return refuse(RuleField::PriceRound);
  }

  for (const std::string& entry : ReplacementEntries(text.titleReplace)) {
    const size_t equals = entry.find('=');  // "=" is below 0x40: never inside a character
    if (equals == std::string::npos || equals == 0) return refuse(RuleField::TitleReplace);
    rules.titleReplacements.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
  }
  rules.titlePrefix = text.titlePrefix;
  rules.titleSuffix = text.titleSuffix;

  if (given(text.titleMaxBytes)) {
    const auto limit = ParseWhole(text.titleMaxBytes);
    if (!limit) return refuse(RuleField::TitleMaxBytes);
    rules.titleMaxBytes = static_cast<std::size_t>(*limit);
  }
  if (given(text.stockFixed)) {
    const auto stock = ParseWhole(text.stockFixed);
    if (!stock) return refuse(RuleField::StockFixed);
    rules.stockFixed = *stock;
  }
  reading.rules = std::move(rules);
  return reading;
}

void ApplySellerRules(const SellerRules& rules, ItemRecord& item) {
  if (rules.RepricesItems()) {
    item.price = Reprice(item.price, rules);
    item.skuProps =
        EditSkuCombinations(item.skuProps, [&](SkuCombination& sku) { sku.price = Reprice(sku.price, rules); });
  }
  if (rules.RetitlesItems()) {
    for (const auto& [from, to] : rules.titleReplacements) item.title = ReplaceCharacters(item.title, from, to);
    item.title = rules.titlePrefix + item.title + rules.titleSuffix;
    if (rules.titleMaxBytes > 0) item.title = CutToBytes(item.title, rules.titleMaxBytes);
  }
  if (rules.stockFixed) {
    const std::string stock = std::to_string(*rules.stockFixed);
    std::int64_t combinations = 0;
    item.skuProps = EditSkuCombinations(item.skuProps, [&](SkuCombination& sku) {
      sku.stock = stock;
      ++combinations;
    });
    item.num = std::to_string(combinations > 0 ? combinations * *rules.stockFixed : *rules.stockFixed);
  }
}

}  // namespace vendral::package
