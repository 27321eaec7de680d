#include "item/seller_rules.h"

#include <algorithm>
#include <string_view>

#include "package/banned_terms.h"
#include "package/sku_props.h"
#include "text/gbk_codec.h"

namespace vendral::item {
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

std::optional<package::ExactDecimal> ParseDecimal(std::string_view text, bool negativeAllowed, int mostWholeDigits) {
  return package::ParseExactDecimal(text, negativeAllowed, mostWholeDigits, kMostDecimals);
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
Wide NewPriceCents(const package::ExactDecimal& price, const SellerRules& rules) {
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

// Every number in a price text ("128.00", or both ends of "39.00-59.00") repriced; `lowest` keeps the
// lowest new price in cents. Digits and the point are below 0x40, never the second byte of a GBK
// character.
std::string Reprice(std::string_view price, const SellerRules& rules, std::optional<Wide>& lowest) {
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
    if (value) {
      const Wide cents = NewPriceCents(*value, rules);
      if (!lowest || cents < *lowest) lowest = cents;
      repriced += PriceText(cents, number.find('.') != std::string_view::npos);
    } else {
      repriced += number;
    }
    i = end;
  }
  return repriced;
}

size_t CharacterLength(std::string_view text, size_t at) {
  return text::GbkCharacterLength(text, at);
}

bool IsBlankAt(std::string_view text, size_t at, size_t length) {
  return (length == 1 && text[at] == ' ') || (length == 2 && text.compare(at, 2, "\xA1\xA1") == 0);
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
  return !titleReplacements.empty() || !titlePrefix.empty() || !titleSuffix.empty() || titleMaxBytes > 0 ||
         titleDropTerms;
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
  const std::string dropTerms = text::TrimBlanks(text.titleDropTerms);
  if (dropTerms == "1") {
    rules.titleDropTerms = true;
  } else if (!dropTerms.empty() && dropTerms != "0") {
    return refuse(RuleField::TitleDropTerms);
  }
  reading.rules = std::move(rules);
  return reading;
}

RulesOutcome ApplySellerRules(const SellerRules& rules, package::ItemRecord& item) {
  return ApplySellerRules(rules, item, package::DefaultBannedTerms());
}

RulesOutcome ApplySellerRules(const SellerRules& rules, package::ItemRecord& item, const text::TermFinder& dropTerms) {
  RulesOutcome outcome;
  if (rules.RepricesItems()) {
    std::optional<Wide> lowest;
    item.price = Reprice(item.price, rules, lowest);
    item.skuProps = package::EditSkuCombinations(
        item.skuProps, [&](package::SkuCombination& sku) { sku.price = Reprice(sku.price, rules, lowest); });
    // The marketplace takes no price below one cent; such a row would only be refused on import.
    if (lowest && *lowest < 1) outcome.refusedPrice = PriceText(*lowest, true);
  }
  if (rules.RetitlesItems()) {
    for (const auto& [from, to] : rules.titleReplacements) item.title = ReplaceCharacters(item.title, from, to);
    if (rules.titleDropTerms) item.title = DropTerms(item.title, dropTerms, outcome.droppedTerms);
    item.title = rules.titlePrefix + item.title + rules.titleSuffix;
    if (rules.titleMaxBytes > 0) item.title = CutToBytes(item.title, rules.titleMaxBytes);
  }
  if (rules.stockFixed) {
    const std::string stock = std::to_string(*rules.stockFixed);
    std::int64_t combinations = 0;
    item.skuProps = package::EditSkuCombinations(item.skuProps, [&](package::SkuCombination& sku) {
      sku.stock = stock;
      ++combinations;
    });
    item.num = std::to_string(combinations > 0 ? combinations * *rules.stockFixed : *rules.stockFixed);
  }
  return outcome;
}

std::string PriceRulesText(const SellerRules& rules) {
  std::string text;
  auto add = [&](const std::string& rule) { text += (text.empty() ? "" : " ") + rule; };
  if (rules.priceFactor.units != PowerOfTen(rules.priceFactor.decimals))
    add("price_factor=" + package::ExactText(rules.priceFactor));
  if (rules.priceAdd.units != 0) add("price_add=" + package::ExactText(rules.priceAdd));
  if (rules.priceRound == PriceRounding::Yuan) add("price_round=yuan");
  if (rules.priceRound == PriceRounding::Nine) add("price_round=nine");
  return text;
}

std::string DropTerms(std::string_view title, const text::TermFinder& terms, std::vector<std::string>& dropped) {
  const std::vector<text::TermMatch> matches = terms.FindAll(title);
  if (matches.empty()) return std::string(title);
  // The title as characters, each marked kept or not; overlapping terms remove their union.
  struct Character {
    size_t at;
    size_t length;
    bool kept = true;
  };
  std::vector<Character> characters;
  for (size_t at = 0; at < title.size(); at += CharacterLength(title, at))
    characters.push_back({at, CharacterLength(title, at), true});
  size_t next = 0;
  for (const text::TermMatch& match : matches) {
    const std::string& term = terms.Terms()[match.term];
    if (std::find(dropped.begin(), dropped.end(), term) == dropped.end()) dropped.push_back(term);
    while (next < characters.size() && characters[next].at < match.start) ++next;
    for (size_t k = next; k < characters.size() && characters[k].at < match.start + match.length; ++k)
      characters[k].kept = false;
  }
  // The places where text was taken out, as the index of the first kept character after each.
  std::vector<size_t> gaps;
  for (size_t k = 0; k < characters.size(); ++k) {
    if (!characters[k].kept) continue;
    if (k > 0 && !characters[k - 1].kept) gaps.push_back(k);
  }
  if (!characters.empty() && !characters.back().kept) gaps.push_back(characters.size());
  // Around each place, the blanks on both sides form one run: it shrinks to one blank, or to none at
  // either end of the title.
  for (const size_t gap : gaps) {
    std::vector<size_t> run;
    bool atStart = true;
    bool atEnd = true;
    for (size_t k = gap; k-- > 0;) {
      if (!characters[k].kept) continue;
      if (!IsBlankAt(title, characters[k].at, characters[k].length)) {
        atStart = false;
        break;
      }
      run.insert(run.begin(), k);
    }
    for (size_t k = gap; k < characters.size(); ++k) {
      if (!characters[k].kept) continue;
      if (!IsBlankAt(title, characters[k].at, characters[k].length)) {
        atEnd = false;
        break;
      }
      run.push_back(k);
    }
    for (size_t k = atStart || atEnd ? 0 : 1; k < run.size(); ++k) characters[run[k]].kept = false;
  }
  std::string result;
  for (const Character& character : characters)
    if (character.kept) result.append(title.substr(character.at, character.length));
  return result;
}

}  // namespace vendral::item
