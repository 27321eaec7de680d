#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/exact_decimal.h"
#include "package/item_record.h"

namespace vendral::package {

// The seller's rules as the options file ([RULES]) and the settings page hold them: GBK texts, each
// possibly empty (the rule's default).
struct SellerRulesText {
  std::string priceFactor;   // decimal, default 1
  std::string priceAdd;      // decimal, may be negative, default 0
  std::string priceRound;    // "cent" (default), "yuan" or "nine"
  std::string titleReplace;  // "from=to||from=to", applied in order
  std::string titlePrefix;
  std::string titleSuffix;
  std::string titleMaxBytes;  // whole number of GBK bytes, 0 = no cut
  std::string stockFixed;     // whole number; empty = keep the copied stocks

  bool operator==(const SellerRulesText&) const = default;
};

enum class PriceRounding { Cent, Yuan, Nine };

// The rules read, ready to apply. Default-constructed: no rule, every row stays as it was.
struct SellerRules {
  ExactDecimal priceFactor{1, 0};
  ExactDecimal priceAdd{0, 0};
  PriceRounding priceRound = PriceRounding::Cent;
  std::vector<std::pair<std::string, std::string>> titleReplacements;
  std::string titlePrefix;
  std::string titleSuffix;
  std::size_t titleMaxBytes = 0;
  std::optional<std::int64_t> stockFixed;

  // Whether any price rule differs from its default; when none does, prices are left as copied.
  bool RepricesItems() const;
  bool RetitlesItems() const;
};

// A rule whose text cannot be used; the front end names it.
enum class RuleField { PriceFactor, PriceAdd, PriceRound, TitleReplace, TitleMaxBytes, StockFixed };

struct RulesReading {
  SellerRules rules;                    // the defaults when a field is unreadable
  std::optional<RuleField> unreadable;  // the first field, in the order above, that cannot be read
};

// Reads the rules' texts. Unreadable: a number that is not one (more than nine whole digits or six
// decimals count as not one), a negative factor, a factor of 0 with an add of 0 or less (every price
// would be zero or below), a rounding other than the three, a replacement without "=" or with an
// empty text to replace, a negative or fractional byte limit or stock.
RulesReading ReadSellerRules(const SellerRulesText& text);

// Applies the rules to an item as its row is built: the price and every sales-property price as
// price × factor + add, exact in cents and then rounded; the title's replacements in order, then
// prefix and suffix, then the cut to at most titleMaxBytes GBK bytes on a character boundary; every
// sales-property stock set to stockFixed and the quantity to their sum (to stockFixed without
// sales properties). Prices that are not numbers stay as they are.
void ApplySellerRules(const SellerRules& rules, ItemRecord& item);

}  // namespace vendral::package
