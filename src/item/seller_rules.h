#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/exact_decimal.h"
#include "package/item_record.h"
#include "text/term_finder.h"

namespace vendral::item {

// The seller's rules as the options file ([RULES]) and the settings page hold them: GBK texts, each
// possibly empty (the rule's default).
struct SellerRulesText {
  std::string priceFactor;   // decimal, default 1
  std::string priceAdd;      // decimal, may be negative, default 0
  std::string priceRound;    // "cent" (default), "yuan" or "nine"
  std::string titleReplace;  // "from=to||from=to", applied in order
  std::string titlePrefix;
  std::string titleSuffix;
  std::string titleMaxBytes;   // whole number of GBK bytes, 0 = no cut
  std::string stockFixed;      // whole number; empty = keep the copied stocks
  std::string titleDropTerms;  // "1": the banned terms are taken out of titles; "0" or empty: kept

  bool operator==(const SellerRulesText&) const = default;
};

enum class PriceRounding { Cent, Yuan, Nine };

// The rules read, ready to apply. Default-constructed: no rule, every row stays as it was.
struct SellerRules {
  package::ExactDecimal priceFactor{1, 0};
  package::ExactDecimal priceAdd{0, 0};
  PriceRounding priceRound = PriceRounding::Cent;
  std::vector<std::pair<std::string, std::string>> titleReplacements;
  std::string titlePrefix;
  std::string titleSuffix;
  std::size_t titleMaxBytes = 0;
  std::optional<std::int64_t> stockFixed;
  bool titleDropTerms = false;

  // Whether any price rule differs from its default; when none does, prices are left as copied.
  bool RepricesItems() const;
  bool RetitlesItems() const;
};

// A rule whose text cannot be used; the front end names it.
enum class RuleField { PriceFactor, PriceAdd, PriceRound, TitleReplace, TitleMaxBytes, StockFixed, TitleDropTerms };

struct RulesReading {
  SellerRules rules;                    // the defaults when a field is unreadable
  std::optional<RuleField> unreadable;  // the first field, in the order above, that cannot be read
};

// Reads the rules' texts. Unreadable: a number that is not one (more than nine whole digits or six
// decimals count as not one), a negative factor, a factor of 0 with an add of 0 or less (every price
// would be zero or below), a rounding other than the three, a replacement without "=" or with an
// empty text to replace, a negative or fractional byte limit or stock, a term switch other than 0 or 1.
RulesReading ReadSellerRules(const SellerRulesText& text);

// What applying the rules did beyond rewriting the item.
struct RulesOutcome {
  std::vector<std::string> droppedTerms;  // the banned terms taken out of the title, in order (GBK)
  // A price the rules made that the marketplace refuses (below 0.01): the lowest computed price. The
  // item then gets no row.
  std::optional<std::string> refusedPrice;
};

// Applies the rules to an item as its row is built: the price and every sales-property price as
// price × factor + add, exact in cents and then rounded (each bound of a range "39.00-59.00"); the
// title's replacements in order, then the banned terms taken out (titleDropTerms, with the blanks
// they leave closed up), then prefix and suffix, then the cut to at most titleMaxBytes GBK bytes on a
// character boundary; every sales-property stock set to stockFixed and the quantity to their sum (to
// stockFixed without sales properties). Prices that are not numbers stay as they are.
RulesOutcome ApplySellerRules(const SellerRules& rules, package::ItemRecord& item, const text::TermFinder& dropTerms);
// The same with the program's own list of banned terms.
RulesOutcome ApplySellerRules(const SellerRules& rules, package::ItemRecord& item);

// The price rules that differ from their defaults, as the options file writes them
// ("price_add=-60 price_round=yuan"); empty when none does.
std::string PriceRulesText(const SellerRules& rules);

// The title without the terms `terms` finds in it; blanks the removal leaves doubled are closed up,
// and none are left at either end where a term stood there. `dropped` receives the terms removed.
std::string DropTerms(std::string_view title, const text::TermFinder& terms, std::vector<std::string>& dropped);

}  // namespace vendral::item
