#include "item/category_props.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "item/props_answer_index.h"
#include "text/atomic_file.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/literal_pattern.h"
#include "text/replace_text.h"
#include "text/text_between.h"
#include "text/utf8_path.h"

namespace vendral::item {
namespace {

using namespace text::literals;
using text::ReplaceEvery;
namespace fs = std::filesystem;
constexpr auto kScript = text::RegexPreset::Script;

bool IsPlainDecimal(std::string_view id) {
  return !id.empty() && id.size() <= 20 &&
         std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A marketplace text for use inside a pattern. The texts arrive with "(", ")", "/", "+" and "*"
// escaped already (their undoing elsewhere relies on that form); every other character with a meaning
// in a pattern is escaped here, so a value such as "S|M.L" finds only itself. A backslash stays as
// it is: it is part of the escapes above.
std::string Literal(std::string_view escapedText) {
  std::string out;
  out.reserve(escapedText.size() + 8);
  for (size_t i = 0; i < escapedText.size(); ++i) {
    const char c = escapedText[i];
    // The trail byte of a double-byte character is never a pattern character.
    if (static_cast<unsigned char>(c) >= 0x81 && i + 1 < escapedText.size()) {
      out.push_back(c);
      out.push_back(escapedText[++i]);
      continue;
    }
    if (std::string_view(".|[]{}?^$").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The value lookup's pattern; `valuePiece` and `propName` are pattern pieces already.
std::string ValuePattern(const std::string& valuePiece, const std::string& pidGroup, const std::string& propName) {
  return "name_alias\":\"" + valuePiece + "\",\"pid\":" + pidGroup + ",\"prop_name\":\"" + propName +
         "\",\"sort_order\":.*?,\"status\":\".*?\",\"vid\"(:\\d*?)}";
}

// Group 1 (and 2) of the first match and the number of matches.
struct FirstMatch {
  std::string group1;
  std::string group2;
  size_t count = 0;
};

// A name or value as the index compares it: the characters its pattern piece matches, when the
// piece is a plain literal without ":" (every searched name and value is cut at ":").
std::optional<std::wstring> Plain(const std::string& piece) {
  std::optional<std::wstring> literal = text::LiteralPatternText(piece);
  if (literal && literal->find(L':') != std::wstring::npos) literal.reset();
  return literal;
}

// The lookups of one item's entries in the property tool's answer, each with the result of its
// pattern. Plain names and values are answered from the answer's index, read once; a piece with a
// pattern meaning (a backslash in the item's properties, a double-byte character cut off at a ":")
// runs its pattern over the answer instead, so such entries keep the pattern's result.
class AnswerLookups {
 public:
  AnswerLookups(std::string_view answer, text::RegexPattern& regex) : answer_(answer), index_(answer_), regex_(regex) {}

  struct ValueResult {
    std::string pid;
    std::string vid;
    bool severalMatches = false;
  };
  // The value with the property label `namePiece`.
  ValueResult Value(const std::string& valuePiece, const std::string& namePiece) {
    const auto value = Plain(valuePiece);
    const auto name = Plain(namePiece);
    if (value && name) {
      const PropsAnswerIndex::ValueHit hit = index_.Value(*value, *name);
      return {hit.pid, hit.vid, hit.severalMatches};
    }
    const FirstMatch match = Run(ValuePattern(valuePiece, "(\\d*?)", namePiece));
    return {match.group1, match.group2, match.count > 1};
  }
  // The value of property `pid`, whatever its label: its pid and vid when found.
  ValueResult ValueOfPid(const std::string& valuePiece, const std::string& pid, bool pidAsGroup) {
    if (const auto value = Plain(valuePiece)) {
      const PropsAnswerIndex::ValueHit hit = index_.ValueOfPid(*value, pid);
      return {hit.pid, hit.vid};
    }
    if (pidAsGroup) {
      const FirstMatch match = Run(ValuePattern(valuePiece, "(" + pid + ")", ".*?"));
      return {match.group1, match.group2};
    }
    const FirstMatch match = Run(ValuePattern(valuePiece, pid, ".*?"));
    return {match.count > 0 ? pid : std::string(), match.group1};
  }
  // How many property records carry the name, and the first one's pid.
  PropsAnswerIndex::NameHits ByName(const std::string& namePiece) {
    if (const auto name = Plain(namePiece)) return index_.ByName(*name);
    const FirstMatch match =
        Run("name\":\"" + namePiece + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),");
    return {match.count, match.group1};
  }
  std::string ParentPid(const std::string& namePiece) {
    if (const auto name = Plain(namePiece)) return index_.ParentPid(*name);
    return Run("name\":\"" + namePiece + "\",\"parent_pid\":(\\d*?),").group1;
  }
  std::string ChildPid(const std::string& namePiece, const std::string& parentPid, const std::string& parentVidPiece) {
    const auto name = Plain(namePiece);
    const auto parentVid = text::LiteralPatternText(parentVidPiece);
    if (name && parentVid) return index_.ChildPid(*name, parentPid, *parentVid);
    return Run("name\":\"" + namePiece + "\",\"parent_pid\":" + parentPid + ",\"parent_vid\":" + parentVidPiece +
               ",\"pid\":(\\d*?),")
        .group1;
  }

 private:
  FirstMatch Run(const std::string& pattern) {
    FirstMatch result;
    regex_.Compile(pattern, kScript);
    result.count = regex_.FindAll(answer_);
    if (result.count > 0) {
      result.group1 = regex_.GroupText(1, 1);
      result.group2 = regex_.GroupText(1, 2);
    }
    regex_.ForgetMatches();  // its matches point into the widened answer, which ends with this object
    return result;
  }

  const text::WidenedText answer_;
  const PropsAnswerIndex index_;
  text::RegexPattern& regex_;
};

// False only when the page cannot hold a match of the sales-property pattern for this value: a plain
// value's text (between "<span>" and "</span>" on pages that are not mall pages) is nowhere on it.
// Most values looked for there are typed values that are not on the page, and finding that out by
// a literal search spares a pattern search over the whole page.
bool ShownOnPage(const std::string& valuePiece, bool isMall, WidenedPage& page) {
  const auto value = text::LiteralPatternText(valuePiece);
  if (!value) return true;
  return text::ContainsLiteral(page.Text().Wide(), isMall ? *value : L"<span>" + *value + L"</span>");
}

}  // namespace

bool HasPropertyToolShape(std::string_view answer) {
  // The tool answers "var props=...;var propvalues=...;" (or the same as one JSON object): the
  // property list must be there and the text must end where an answer ends, not inside a value.
  if (answer.find("itemprops_get_response") == std::string_view::npos) return false;
  const size_t last = answer.find_last_not_of(" \t\r\n");
  return last != std::string_view::npos && (answer[last] == ';' || answer[last] == '}');
}

std::string CategoryPropsCache::Answer(const std::string& cid, const std::string& toolsHost,
                                       const std::function<std::string(const std::string&)>& fetch) const {
  const std::string address = "http://" + toolsHost + "/apitools/ajax_props.do?act=props&cid=" + cid;
  if (!IsPlainDecimal(cid)) return text::ReplaceZeroBytes(text::Utf8ToGbk(fetch(address)));
  const fs::path file = text::PathFromUtf8(optionsFolder_) / (cid + ".txt");
  {
    // A file that does not hold a whole answer (written before answers were checked) is fetched again.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    if (in && (content << in.rdbuf()) && HasPropertyToolShape(content.str()))
      return text::ReplaceZeroBytes(text::Utf8ToGbk(content.str()));
  }
  const std::string answer = fetch(address);
  // Only a whole answer of the tool is kept: an error page or a cut-off body would be trusted for
  // this category from then on.
  if (!HasPropertyToolShape(answer)) return text::ReplaceZeroBytes(text::Utf8ToGbk(answer));
  std::error_code error;
  fs::create_directories(text::PathFromUtf8(optionsFolder_), error);
  text::ReplaceFileAtomically(text::Utf8FromPath(file), answer);  // a cache that cannot be written is fetched again
  return text::ReplaceZeroBytes(text::Utf8ToGbk(answer));
}

void ResolveCategoryProps(package::ItemRecord& item, std::string_view propsToolAnswer, text::RegexPattern& regex) {
  WidenedPage page(item.itemPage);
  ResolveCategoryProps(item, propsToolAnswer, page, regex);
}

namespace {

// The item's properties text escaped for use inside patterns; "/" matches the JSON form "\/".
std::string EscapedPropsText(const std::string& propsText) {
  std::string working = propsText;
  ReplaceEvery(working, "(", "\\(");
  ReplaceEvery(working, ")", "\\)");
  ReplaceEvery(working, "/", "\\\\\\/");
  ReplaceEvery(working, "+", "\\+");
  ReplaceEvery(working, "*", "\\*");
  return working;
}

// The "name:value" entries of the properties text, empty ones left out.
std::vector<std::string> PropsEntries(const std::string& working) {
  std::vector<std::string> entries;
  for (size_t start = 0; start < working.size();) {
    const size_t semicolon = working.find(';', start);
    const size_t end = semicolon == std::string::npos ? working.size() : semicolon;
    if (end > start) entries.push_back(working.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// The property and value codes of one entry: by its value first; by its name when the value is
// not found or found more than once, a child property through the code its parent already got.
AnswerLookups::ValueResult FindCodes(AnswerLookups& lookups, const std::string& namePattern,
                                     const std::string& valuePattern, const std::string& working) {
  AnswerLookups::ValueResult codes = lookups.Value(valuePattern, namePattern);
  if (!codes.pid.empty() && !codes.severalMatches) return codes;
  const PropsAnswerIndex::NameHits byName = lookups.ByName(namePattern);
  if (byName.count > 1) {
    const std::string parentPid = lookups.ParentPid(namePattern);
    const std::string parentVid = text::TextBetween(working, parentPid + ":", ";");
    const std::string pid = lookups.ChildPid(namePattern, parentPid, Literal(parentVid));
    const AnswerLookups::ValueResult child = lookups.ValueOfPid(valuePattern, pid, true);
    codes.pid = child.pid;
    codes.vid = child.vid;
  } else if (byName.count == 1) {
    codes.pid = byName.pid;
    codes.vid = lookups.ValueOfPid(valuePattern, byName.pid, false).vid;
  }
  return codes;
}

// A sales-property value shown on the item page: its data value takes the entry's place and the
// shown text becomes its alias. False when the page does not show it. `value` loses its escapes.
bool TakeShownValue(package::ItemRecord& item, std::string& working, const std::string& entry, std::string& value,
                    WidenedPage& page, text::RegexPattern& regex) {
  ReplaceEvery(value, "\\\\\\/", "\\/");
  const std::string shownPiece = Literal(value);
  const std::string pagePattern =
      item.isMall ? "<li data-value=\"(.*?)\"(.*?)[>\"](" + shownPiece + ")[<|\"]"
                  : "<li data-value=\"(.*?)(\".*?|\".*?\\s<a.*?\\s.*?)<span>(" + shownPiece + ")</span>";
  for (const char* escaped : {"\\(", "\\)", "\\/", "\\+", "\\*"}) ReplaceEvery(value, escaped, escaped + 1);
  if (!ShownOnPage(shownPiece, item.isMall, page) || !regex.Compile(pagePattern, kScript) ||
      regex.FindAll(page.Text()) == 0 || regex.GroupText(1, 1).empty())
    return false;
  const std::string dataValue = regex.GroupText(1, 1);
  ReplaceEvery(working, entry, dataValue);
  item.propAlias += dataValue + ":" + regex.GroupText(1, 3) + ";";
  return true;
}

// A value typed by the seller: model and series go with the brand, any other under its property.
void TakeTypedValue(package::ItemRecord& item, std::string& working, const std::string& entry, const std::string& name,
                    const std::string& pid, const std::string& value) {
  if (name == "型号"_gbk || name == "系列"_gbk) {
    ReplaceEvery(working, entry, "");
    if (item.inputPids.find("20000") == std::string::npos) {
      item.inputPids = "20000," + item.inputPids;
      item.inputValues = item.brandText + ";" + name + ";" + value + "," + item.inputValues;
    } else {
      ReplaceEvery(item.inputValues, item.brandText, item.brandText + ";" + name + ";" + value);
    }
  } else {
    ReplaceEvery(working, entry, pid + ":573570674");
    item.inputPids = pid + "," + item.inputPids;
    item.inputValues = value + "," + item.inputValues;
  }
}

}  // namespace

void ResolveCategoryProps(package::ItemRecord& item, std::string_view propsToolAnswer, WidenedPage& page,
                          text::RegexPattern& regex) {
  // Every lookup reads the same answer: it is widened and indexed once for the whole step.
  AnswerLookups lookups(propsToolAnswer, regex);
  std::string working = EscapedPropsText(item.propsText);
  for (const std::string& entry : PropsEntries(working)) {
    const size_t colon = entry.find(':');
    const std::string name = entry.substr(0, colon);
    std::string value;
    if (colon != std::string::npos) {
      const size_t next = entry.find(':', colon + 1);
      value = entry.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }
    const AnswerLookups::ValueResult codes = FindCodes(lookups, Literal(name), Literal(value), working);
    if (codes.pid == "20000") {
      item.brandText = value;
      ReplaceEvery(item.brandText, "\\\\\\/", "/");
      for (const char* escaped : {"\\(", "\\)", "\\+", "\\*"}) ReplaceEvery(item.brandText, escaped, escaped + 1);
    }
    if (!codes.vid.empty()) {
      ReplaceEvery(working, entry, codes.pid + codes.vid);
      continue;
    }
    if (TakeShownValue(item, working, entry, value, page, regex)) continue;
    TakeTypedValue(item, working, entry, name, codes.pid, value);
  }
  item.cateProps = working;
  regex.ForgetMatches();  // its matches point into the widened page, which may end before its next use
}

}  // namespace vendral::item
