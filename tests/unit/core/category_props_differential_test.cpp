// The indexed category-property resolution against the pattern-based one it replaced (kept in
// category_props_reference.cpp): both must give the same cateProps, inputPids, inputValues,
// propAlias and brandText for the simulator's property-tool answers of every category, and for
// generated hostile answers, property texts and pages. VENDRAL_SLOW_TESTS=1 runs many more cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "category_props_reference.h"
#include "item/basic_fields.h"
#include "item/category_props.h"
#include "marketsim/catalogue.h"
#include "marketsim/sim_router.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::item {
namespace {

using namespace text::literals;

// Only whether the variable is set is checked, not its value.
bool Slow() {
  return std::getenv("VENDRAL_SLOW_TESTS") != nullptr;
}

// Both records start as copies of the same input, so any field they disagree on comes from the two
// resolutions.
struct Outcome {
  package::ItemRecord indexed;
  package::ItemRecord reference;
  // Empty when both agree; otherwise the first field that differs, with both values (UTF-8).
  std::string difference;
};

Outcome ResolveBothWays(const package::ItemRecord& input, const std::string& answer) {
  // Each way gets its own RegexPattern, so state left by one compile or match cannot carry into
  // the other.
  Outcome outcome{input, input, {}};
  text::RegexPattern indexedRegex;
  text::RegexPattern referenceRegex;
  ResolveCategoryProps(outcome.indexed, answer, indexedRegex);
  ResolveCategoryPropsByPatterns(outcome.reference, answer, referenceRegex);
  // Pointers to members let one loop compare all eight string fields. These include propsText,
  // itemPage and skuProps, so an input changed by only one way is caught too.
  const std::pair<const char*, std::string package::ItemRecord::*> fields[] = {
      {"cateProps", &package::ItemRecord::cateProps},     {"inputPids", &package::ItemRecord::inputPids},
      {"inputValues", &package::ItemRecord::inputValues}, {"propAlias", &package::ItemRecord::propAlias},
      {"brandText", &package::ItemRecord::brandText},     {"propsText", &package::ItemRecord::propsText},
      {"itemPage", &package::ItemRecord::itemPage},       {"skuProps", &package::ItemRecord::skuProps},
  };
  // Only the first differing field, in this order, is reported; the loop then stops.
  for (const auto& [name, field] : fields) {
    if (outcome.indexed.*field == outcome.reference.*field) continue;
    outcome.difference = std::string(name) + "\n  indexed:   " + text::GbkToUtf8(outcome.indexed.*field) +
                         "\n  reference: " + text::GbkToUtf8(outcome.reference.*field);
    break;
  }
  return outcome;
}

// Entries of cateProps that carry a code from the answer or the page (not a typed value).
size_t CodedEntries(const std::string& cateProps) {
  size_t coded = 0;
  // Walks cateProps split at ";". A missing final ";" still yields the last entry, and an empty
  // cateProps yields none.
  for (size_t start = 0; start < cateProps.size();) {
    size_t end = cateProps.find(';', start);
    if (end == std::string::npos) end = cateProps.size();
    const std::string entry = cateProps.substr(start, end - start);
    // An entry counts when it is longer than two characters, has a colon and does not end in
    // :573570674. For example, "20000:9001" counts, while ":573570674" and an empty entry do not.
    if (entry.size() > 2 && entry.find(':') != std::string::npos && !entry.ends_with(":573570674")) ++coded;
    start = end + 1;
  }
  return coded;
}

// Reports a difference once per test with its input, and counts the rest.
class DifferenceLog {
 public:
  void Check(const std::string& label, const package::ItemRecord& input, const std::string& answer,
             const Outcome& outcome) {
    if (outcome.difference.empty()) return;
    // Only the first three differences are printed, with the answer cut to 3000 bytes; later ones
    // are only counted, and the count at the end still fails the test.
    if (++count_ <= 3) {
      ADD_FAILURE() << label << "\npropsText: " << text::GbkToUtf8(input.propsText)
                    << "\nanswer: " << text::GbkToUtf8(answer.substr(0, 3000)) << "\n"
                    << outcome.difference;
    }
  }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The simulator: every catalogue item as the worker sees it, and every value of every category.

// Host names only: nothing here connects.
marketsim::SimHosts HostsFor(const marketsim::Catalogue& catalogue) {
  // One shop host is added per catalogue shop, numbered from 0 in catalogue order.
  marketsim::SimHosts hosts{"sim.main:80", "sim.tls:443", "sim.security:80", {}};
  for (size_t shop = 0; shop < catalogue.Shops().size(); ++shop)
    hosts.shops.push_back("sim.shop" + std::to_string(shop) + ":80");
  return hosts;
}

// Swaps the case of ASCII letters only, so "Acme" becomes "aCME". A byte of 0x80 or above is taken
// as the lead of a double-byte character and its next byte is skipped, so a trail byte that looks
// like a letter stays unchanged.
std::string FlipAsciiCase(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      ++i;
    } else if (std::isalpha(byte)) {
      text[i] = static_cast<char>(std::islower(byte) ? std::toupper(byte) : std::tolower(byte));
    }
  }
  return text;
}

// Every value of the category under its property's name and under its value label, with letters
// in the other case and a value the category does not list; child properties after their parent's
// value, so both the child lookups and the values found only by name are taken.
std::string EveryValueOf(const marketsim::Category& category) {
  std::string props;
  for (const marketsim::PropertyDef& property : category.properties) {
    // Only a property whose parentPid is not 0 gets a parent entry. If FindProperty finds no such
    // parent, none is written and the child's own values still follow.
    if (property.parentPid != 0) {
      if (const marketsim::PropertyDef* parent = category.FindProperty(property.parentPid)) {
        for (const auto& value : parent->values) {
          if (value.vid == property.parentVid) props += parent->name + ":" + value.nameAlias + ";";
        }
      }
    }
    for (const auto& value : property.values) {
      props += property.name + ":" + value.nameAlias + ";";
      // Each value adds three entries: nameAlias under the property name, name under ValueLabel(),
      // and nameAlias with its ASCII case swapped.
      props += property.ValueLabel() + ":" + value.name + ";";
      props += property.name + ":" + FlipAsciiCase(value.nameAlias) + ";";
    }
    // A value no answer record holds, so the paths taken after a failed value lookup are run for
    // every property.
    props += property.name + ":" + "未列出的值"_gbk + ";";
  }
  return props;
}

TEST(CategoryPropsDifferential, SimulatorAnswersOfEveryCategoryAndItem) {
  const auto catalogue = marketsim::Catalogue::Build(1, Slow() ? 520 : 60);
  marketsim::SimRouter router(catalogue, HostsFor(catalogue), {}, {});
  DifferenceLog differences;
  size_t cases = 0;
  size_t entries = 0;
  size_t coded = 0;
  // Each check resolves both ways and logs a difference. It also adds the input's ";" count to
  // entries and the coded entries of the pattern-based cateProps to coded, for the coverage guard
  // at the end.
  auto check = [&](const std::string& label, const package::ItemRecord& input, const std::string& answer) {
    const Outcome outcome = ResolveBothWays(input, answer);
    differences.Check(label, input, answer, outcome);
    ++cases;
    entries += static_cast<size_t>(std::count(input.propsText.begin(), input.propsText.end(), ';'));
    coded += CodedEntries(outcome.reference.cateProps);
  };

  for (const marketsim::Category& category : catalogue.Categories()) {
    // The simulator's answer is UTF-8; it is converted to GBK and passed through ReplaceZeroBytes,
    // the same form the item checks below pass.
    const std::string answer = text::ReplaceZeroBytes(text::Utf8ToGbk(*router.PropertyToolAnswer(category)));
    package::ItemRecord every;
    every.propsText = EveryValueOf(category);
    check("every value of category " + std::to_string(category.cid), every, answer);
  }
  for (const marketsim::Item& item : catalogue.Items()) {
    const marketsim::Category* category = catalogue.FindCategory(item.cid);
    ASSERT_NE(category, nullptr) << item.id;
    package::ItemRecord input;
    input.itemId = std::to_string(item.id);
    input.itemPage = *router.ItemPage(item);
    // The mall flag is read from the page itself, since it selects which page pattern the
    // resolution uses.
    input.isMall = IsMallPage(input.itemPage);
    text::RegexPattern scratch;
    // The property text is built from the mobile detail, and ExtractFoodParams then takes the food
    // entries out of it before resolution.
    input.propsText = BuildPropsText(text::ReplaceZeroBytes(text::Utf8ToGbk(*router.MobileDetail(item))), scratch);
    ExtractFoodParams(input);
    check("item " + input.itemId, input,
          text::ReplaceZeroBytes(text::Utf8ToGbk(*router.PropertyToolAnswer(*category))));
  }
  EXPECT_EQ(differences.Count(), 0) << "of " << cases << " cases";
  // Guard against inputs that stop reaching the answer: most entries must resolve to codes.
  EXPECT_GT(coded * 2, entries) << coded << " of " << entries << " entries resolved";
}

// ---------------------------------------------------------------------------------------------
// Generated hostile answers: records as the tool writes them mixed with broken, cut, re-cased and
// re-ordered ones, line feeds, stray pieces and cut double-byte characters; property texts with
// pattern characters, backslashes and cut characters; pages with the values the answers lack.

class HostileGenerator {
 public:
  // A fixed seed makes the generated sequence repeat with the same standard library, so a reported
  // case number can be run again.
  explicit HostileGenerator(uint32_t seed) : random_(seed) {}

  // An answer has an optional opening, an optional brand-and-model family, then up to 24 random
  // pieces each with a separator, and a closing that may be missing or a lone high byte.
  std::string Answer() {
    std::string answer = Pick({"", "var props={\"itemprops_get_response\":{\"item_prop\":[", "{"});
    // A consistent family first, often: a brand, a child property under two of its values, and
    // the child's values, so the child lookups have something to find.
    if (Uniform(0, 2) > 0) {
      answer += ValueRecord("Acme", "20000", "品牌"_gbk, "9001") + ",";
      answer += ValueRecord("Bolt", "20000", "品牌"_gbk, "9002") + ",";
      // Both 型号 properties have parent 20000 but sit under values 9001 and 9002, with pids 30000
      // and 30001. A name lookup therefore finds two records and must go through the parent's
      // value code.
      answer += PropertyRecord("型号"_gbk, "20000", "9001", "30000") + ",";
      answer += PropertyRecord("型号"_gbk, "20000", "9002", "30001") + ",";
      answer += ValueRecord("M1", "30000", "型号"_gbk, "9101") + ",";
      answer += ValueRecord("M1", "30001", "型号"_gbk, "9102") + ",";
    }
    const int records = Uniform(0, 24);
    for (int i = 0; i < records; ++i) {
      std::string piece;
      // Uniform(0, 5) has six outcomes. Value records take three of them (half the pieces), while
      // a property record, a stray fragment and a bare line ending each take one in six.
      switch (Uniform(0, 5)) {
        case 0:
        case 1:
        case 2:
          piece = ValueRecord(AnswerValue(), Pick(kPids), Pick(Names()), Pick(kVids));
          break;
        case 3:
          piece = PropertyRecord(Pick(Names()), Pick(kParentPids), Pick(kParentVids), Pick(kPids));
          break;
        case 4:
          piece = Pick(Fragments());
          break;
        default:
          piece = Uniform(0, 1) ? "\n" : "\r\n";
          break;
      }
      // One piece in four is mutated before its separator is added.
      if (Uniform(0, 3) == 0) Mutate(piece);
      // The separator list holds "," twice, so a comma follows two pieces in five.
      answer += piece + Pick({",", ",", "", "\n", " "});
    }
    return answer + Pick({"]}};", "}", "", "\xB0"});
  }

  std::string PropsText() {
    std::string props;
    // One text in three starts with a brand entry whose value matches the family's Acme or Bolt,
    // differs from them only in case, or matches nothing.
    if (Uniform(0, 2) == 0) props += "品牌:"_gbk + Pick({"Acme", "Bolt", "acme", "Nobody"}) + ";";
    const int entries = Uniform(0, 8);
    for (int i = 0; i < entries; ++i) {
      const bool hostile = Uniform(0, 4) == 0;
      // About one entry in five is hostile, and half of those take a hostile name as well as a
      // hostile value.
      std::string name = hostile && Uniform(0, 1) ? Pick(HostileTexts()) : Pick(Names());
      std::string value = hostile ? Pick(HostileTexts()) : Pick(PropsValues());
      // One value in six has its ASCII case swapped.
      if (Uniform(0, 5) == 0) value = FlipAsciiCase(value);
      // Of ten outcomes, 0, 1 and 2 are each one in ten; the normal name:value entry takes the
      // other seven.
      switch (Uniform(0, 9)) {
        case 0:
          props += name + ";";
          break;  // no value
        case 1:
          props += name + ":" + value + ":more;";
          break;  // a value cut at ":"
        case 2:
          props += ";";
          break;  // an empty entry
        default:
          props += name + ":" + value + ";";
          break;
      }
    }
    if (!props.empty() && Uniform(0, 5) == 0) props.pop_back();  // no ";" after the last entry
    return props;
  }

  std::string Page(bool mall) {
    std::string page = "<html>" + Pick(Fragments());
    const int values = Uniform(0, 4);
    for (int i = 0; i < values; ++i) {
      // Codes run from 1627207:28320 to 1627207:28329, so two values on one page can share a code.
      const std::string code = "1627207:2832" + std::to_string(Uniform(0, 9));
      const std::string shown = Pick(PropsValues());
      // The mall form puts the value after the <a> and <span> tags on one line. The other form
      // adds a title attribute and line breaks before <a>, matching the shape each page pattern
      // expects.
      page += mall ? "<li data-value=\"" + code + "\" class=\"x\"><a href=\"#\"><span>" + shown + "</span></a></li>\r\n"
                   : "<li data-value=\"" + code + "\" title=\"" + shown + "\">\r\n<a href=\"#\">\r\n<span>" + shown +
                         "</span></a></li>\r\n";
    }
    return page;
  }

  bool Coin() { return Uniform(0, 1) == 1; }

 private:
  // Codes include "" and "0" so records with missing or zero codes appear. The family's codes
  // recur here, so random records can collide with it.
  static inline const std::vector<std::string> kPids = {"20000", "20509", "30000", "30001", "123", "1627207", "", "0"};
  static inline const std::vector<std::string> kVids = {"9001", "9002", "9003", "9011", "91", "9", ""};
  static inline const std::vector<std::string> kParentPids = {"0", "20000", "20509", ""};
  static inline const std::vector<std::string> kParentVids = {"0", "9001", "9002", "9003", ""};

  // Names mix real property names, ASCII names in both cases, pattern characters and raw two-byte
  // sequences.
  static const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"品牌"_gbk, "尺码"_gbk, "型号"_gbk, "系列"_gbk,    "网络类型"_gbk,
                                                   "材质"_gbk, "Size",     "SIZE",     "S|M",         "a.b",
                                                   "X(L)",     "\xC1\x41", "\xC1\x61", "颜色分类"_gbk};
    return names;
  }
  // Values as an item's properties write them.
  static const std::vector<std::string>& PropsValues() {
    static const std::vector<std::string> values = {"Acme",       "Bolt",     "X(L)",     "A/B", "S|M.L", "X.L",
                                                    "XXL",        "M1",       "红色"_gbk, "S",   "",      "8GB+128GB",
                                                    "146.7*71.5", "\xC1\x41", "\xC1\x61", "a b", "(x)",   "1/2/3"};
    return values;
  }
  // Values as the tool writes them: "/" as "\/".
  std::string AnswerValue() {
    std::string value = Pick(PropsValues());
    std::string out;
    for (char c : value) out += c == '/' ? std::string("\\/") : std::string(1, c);
    if (Uniform(0, 6) == 0) out = FlipAsciiCase(out);
    return out;
  }
  // Names and values with a meaning in a pattern that the escapes leave, or bytes that join the
  // pattern's next character.
  static const std::vector<std::string>& HostileTexts() {
    static const std::vector<std::string> texts = {
        "\\d", "a\\(b", "\\",    "x\\1", "\xB0", "\xFF.", "a\\|b",   "[x]", "{2}",   "^$",  "?",      "\\Qx",
        "\\/", "\\\\",  "A\\/B", "\\.*", "a\\",  "\xC1",  "\\<b\\>", ".*",  "S|M.L", "\\n", "\xB0\\", "\\x41"};
    return texts;
  }
  static const std::vector<std::string>& Fragments() {
    // Pieces of the record syntax, alone or as whole record tails. Spliced in, they make records
    // that end early, lack keys or borrow another record's end.
    static const std::vector<std::string> fragments = {"name_alias\":\"",
                                                       "NAME_ALIAS\":\"",
                                                       "\",\"pid\":",
                                                       "\",\"PID\":",
                                                       ",\"prop_name\":\"",
                                                       "\",\"sort_order\":",
                                                       ",\"status\":\"",
                                                       "normal",
                                                       "\",\"vid\":",
                                                       "\",\"vid\":9001}",
                                                       "}",
                                                       "name\":\"",
                                                       "\",\"parent_pid\":",
                                                       ",\"parent_vid\":",
                                                       ",\"pid\":",
                                                       ",",
                                                       "\"",
                                                       ":",
                                                       "\\/",
                                                       "9001",
                                                       "20000",
                                                       "品牌"_gbk,
                                                       "Acme",
                                                       "\xB0",
                                                       "\",\"status\":\"normal\",\"vid\":9003}",
                                                       "\",\"sort_order\":1,\"status\":\"x\",\"vid\":9002}"};
    return fragments;
  }

  // name and name_alias both carry the value, and sort_order is drawn from 0 to 12, so the lazy
  // skip over it meets varied text.
  std::string ValueRecord(const std::string& value, const std::string& pid, const std::string& label,
                          const std::string& vid) {
    return "{\"cid\":1,\"name\":\"" + value + "\",\"name_alias\":\"" + value + "\",\"pid\":" + pid +
           ",\"prop_name\":\"" + label + "\",\"sort_order\":" + std::to_string(Uniform(0, 12)) +
           ",\"status\":\"normal\",\"vid\":" + vid + "}";
  }
  // Its fields come in the order the name lookups expect: name, parent_pid, parent_vid, pid.
  std::string PropertyRecord(const std::string& name, const std::string& parentPid, const std::string& parentVid,
                             const std::string& pid) {
    return "{\"is_sale_prop\":false,\"must\":false,\"name\":\"" + name + "\",\"parent_pid\":" + parentPid +
           ",\"parent_vid\":" + parentVid + ",\"pid\":" + pid + ",\"sort_order\":1}";
  }

  // Cuts out, doubles or breaks a part of a record, or changes its letters' case.
  void Mutate(std::string& piece) {
    // Uniform(0, size - 1) needs at least one byte to draw a position from.
    if (piece.empty()) return;
    // at is a byte inside the piece and length runs from 1 to 12; erase and substr clip a length
    // that runs past the end.
    const size_t at = static_cast<size_t>(Uniform(0, static_cast<int>(piece.size()) - 1));
    const size_t length = static_cast<size_t>(Uniform(1, 12));
    switch (Uniform(0, 5)) {
      case 0:
        piece.erase(at, length);
        break;
      case 1:
        // The copied part goes in before itself, doubling it.
        piece.insert(at, piece.substr(at, length));
        break;
      case 2:
        piece.insert(at, "\n");
        break;
      case 3:
        piece = FlipAsciiCase(piece);
        break;
      case 4:
        piece.insert(at, Pick(Fragments()));
        break;
      default:
        // Cuts the piece at the drawn byte; at 0 nothing is left.
        piece.resize(at);
        break;
    }
  }

  // A new distribution per call draws from the shared engine; both bounds are inclusive.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // from must not be empty, or the upper bound would fall below the lower.
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[static_cast<size_t>(Uniform(0, static_cast<int>(from.size()) - 1))];
  }
  // Used for brace lists of literals; returns a new string built from the chosen one.
  std::string Pick(std::initializer_list<const char*> from) {
    return *(from.begin() + Uniform(0, static_cast<int>(from.size()) - 1));
  }

  std::mt19937 random_;
};

TEST(CategoryPropsDifferential, GeneratedHostileAnswersPropertyTextsAndPages) {
  HostileGenerator generator(20261216);
  DifferenceLog differences;
  // 4000 cases by default, 200000 in slow runs.
  const int cases = Slow() ? 200000 : 4000;
  int withCodes = 0;
  for (int i = 0; i < cases; ++i) {
    package::ItemRecord input;
    // Coin() is true for half the cases, so both page forms are exercised.
    input.isMall = generator.Coin();
    input.propsText = generator.PropsText();
    input.itemPage = generator.Page(input.isMall);
    const std::string answer = generator.Answer();
    const Outcome outcome = ResolveBothWays(input, answer);
    differences.Check("generated case " + std::to_string(i), input, answer, outcome);
    // Codes from the answer all begin with 9 in this generator.
    withCodes += outcome.reference.cateProps.find(":9") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(differences.Count(), 0) << "of " << cases << " cases";
  // More than one case in five must qualify, that is, over 800 of the default 4000.
  EXPECT_GT(withCodes * 5, cases) << "too few cases resolve anything from the answer";
}

// Answers that bend the lookups' rules in one place each, with the property text that meets it and
// what the patterns make of it.
TEST(CategoryPropsDifferential, AnswersThatBendTheLookups) {
  const std::string brand = "品牌"_gbk;
  const std::string model = "型号"_gbk;
  // Builds a value record from name_alias on, with the given tail after sort_order, so each case
  // can drop, change or break status and vid.
  auto value = [](const std::string& v, const std::string& pid, const std::string& label, const std::string& tail) {
    return "{\"name_alias\":\"" + v + "\",\"pid\":" + pid + ",\"prop_name\":\"" + label + "\",\"sort_order\":1" + tail;
  };
  // Builds a property record under parent 20000 with the given parent value, cut off after its
  // pid.
  auto property = [](const std::string& name, const std::string& parentVid, const std::string& pid) {
    return "{\"name\":\"" + name + "\",\"parent_pid\":20000,\"parent_vid\":" + parentVid + ",\"pid\":" + pid + ",";
  };
  // The usual tail, with status and vid 9001.
  const std::string good = ",\"status\":\"normal\",\"vid\":9001}";
  // cateProps is what the indexed resolution must produce; the other fields need only agree
  // between the two ways.
  struct Case {
    const char* what;
    std::string answer;
    std::string propsText;
    std::string cateProps;
  } cases[] = {
      {"a record without its status borrows the next record's end and hides it",
       value("Acme", "20000", brand, "}") + value("Acme", "20000", brand, ",\"status\":\"n\",\"vid\":9002}"),
       brand + ":Acme;", "20000:9002;"},
      {"a line feed between a record's label and its end",
       value("Acme", "20000", brand, "\n" + good) + value("Acme", "20001", brand, good), brand + ":Acme;",
       "20001:9001;"},
      {"two matching records: the property is then looked up by name",
       value("Acme", "20000", brand, good) + value("Acme", "20000", brand, good) + "{\"name\":\"" + brand +
           "\",\"parent_pid\":0,\"parent_vid\":0,\"pid\":20000,",
       brand + ":Acme;", "20000:9001;"},
      {"keys in capitals, values in the other case",
       "{\"NAME_ALIAS\":\"ACME\",\"PID\":20000,\"PROP_NAME\":\"" + brand +
           "\",\"SORT_ORDER\":1,\"STATUS\":\"N\",\"VID\":9001}",
       brand + ":acme;", "20000:9001;"},
      {"a value label is no property record, even before parent codes",
       value("M1", "30000", "x\",\"prop_name\":\"" + model, good) + property(model, "9001", "30000"), model + ":M1;",
       "30000:9001;"},
      {"a child property under its parent's value",
       value("Acme", "20000", brand, good) + property(model, "9002", "30001") + property(model, "9001", "30000") +
           value("M1", "30001", "x", good) + value("M1", "30000", "x", ",\"status\":\"n\",\"vid\":9101}"),
       brand + ":Acme;" + model + ":M1;", "20000:9001;30000:9101;"},
      {"a child property whose parent comes later is a typed model, dropped from the codes",
       property(model, "9001", "30000") + property(model, "9002", "30001") + value("Acme", "20000", brand, good) +
           value("M1", "30000", "x", good),
       model + ":M1;" + brand + ":Acme;", ";20000:9001;"},
      {"values with pattern characters and escapes",
       value("S|M.L", "20509", "Size", good) + value("A\\/B", "20509", "Size", good) +
           value("X(L)", "20509", "Size", good),
       "Size:S|M.L;Size:A/B;Size:X(L);Size:X.L;Size:A\\/B;", "20509:9001;20509:9001;20509:9001;:573570674;:573570674;"},
      {"backslashes in the item's values run their patterns",
       value("1", "20509", "Size", good) + value("a(b", "20509", "Size", good),
       "Size:\\d;Size:a\\(b;Size:\\;Size:\\Q1;", "20509:9001;:573570674;:573570674;:573570674Q1;"},
      {"a double-byte character cut at a colon joins the pattern's next quote, as in the answer",
       value("\xB0", "20509", "Size", good), "Size:\xB0:x;Size\xB0:1;", "20509:9001;:573570674;"},
      {"the empty answer", "", brand + ":Acme;" + model + ":M1;材质:棉;"_gbk, ":573570674;;:573570674;"},
  };
  for (const auto& c : cases) {
    package::ItemRecord input;
    input.propsText = c.propsText;
    const Outcome outcome = ResolveBothWays(input, c.answer);
    EXPECT_EQ(outcome.difference, "") << c.what;
    // Each case must both agree field for field and give the exact cateProps listed, so the rule
    // it pins down cannot drift in either resolution.
    EXPECT_EQ(outcome.indexed.cateProps, c.cateProps) << c.what;
  }
}

}  // namespace
}  // namespace vendral::item
