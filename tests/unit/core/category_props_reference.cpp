// The category-property resolution as it ran before the property tool's answer was indexed: every
// lookup a pattern over the answer. Kept, unchanged, as the reference the indexed resolution must
// agree with field for field.
#include "category_props_reference.h"

#include <optional>
#include <vector>

#include "text/gbk_literal.h"
#include "text/replace_text.h"
#include "text/text_between.h"

namespace vendral::item {
namespace {

using namespace text::literals;
using text::ReplaceEvery;
constexpr auto kScript = text::RegexPreset::Script;

// Group 1 (and 2) of the first match and the number of matches.
struct FirstMatch {
  std::string group1;
  std::string group2;
  size_t count = 0;
};

FirstMatch Run(text::RegexPattern& regex, const std::string& pattern, const text::WidenedText& subject) {
  FirstMatch result;
  regex.Compile(pattern, kScript);
  result.count = regex.FindAll(subject);
  if (result.count > 0) {
    result.group1 = regex.GroupText(1, 1);
    result.group2 = regex.GroupText(1, 2);
  }
  return result;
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

std::string ValuePattern(const std::string& value, const std::string& pidGroup, const std::string& propName) {
  return "name_alias\":\"" + Literal(value) + "\",\"pid\":" + pidGroup + ",\"prop_name\":\"" + propName +
         "\",\"sort_order\":.*?,\"status\":\".*?\",\"vid\"(:\\d*?)}";
}

}  // namespace

void ResolveCategoryPropsByPatterns(package::ItemRecord& item, std::string_view propsToolAnswer,
                                    text::RegexPattern& regex) {
  // Every lookup searches the same answer (and the page): each is widened once for the whole step
  // and let go when it ends.
  const text::WidenedText answer(propsToolAnswer);
  std::optional<text::WidenedText> page;
  // Escaped for use inside patterns; "/" matches the JSON form "\/".
  std::string working = item.propsText;
  ReplaceEvery(working, "(", "\\(");
  ReplaceEvery(working, ")", "\\)");
  ReplaceEvery(working, "/", "\\\\\\/");
  ReplaceEvery(working, "+", "\\+");
  ReplaceEvery(working, "*", "\\*");

  std::vector<std::string> entries;
  for (size_t start = 0; start < working.size();) {
    const size_t semicolon = working.find(';', start);
    const size_t end = semicolon == std::string::npos ? working.size() : semicolon;
    if (end > start) entries.push_back(working.substr(start, end - start));
    start = end + 1;
  }

  for (const std::string& entry : entries) {
    const size_t colon = entry.find(':');
    const std::string name = entry.substr(0, colon);
    std::string value;
    if (colon != std::string::npos) {
      const size_t next = entry.find(':', colon + 1);
      value = entry.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }

    const std::string namePattern = Literal(name);
    FirstMatch lookup = Run(regex, ValuePattern(value, "(\\d*?)", namePattern), answer);
    std::string pid = lookup.group1;
    std::string vid = lookup.group2;
    if (pid.empty() || lookup.count > 1) {
      const FirstMatch byName = Run(
          regex, "name\":\"" + namePattern + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),", answer);
      if (byName.count > 1) {
        // A child property: its parent's value code is the one the parent's entry already got.
        const std::string parentPid =
            Run(regex, "name\":\"" + namePattern + "\",\"parent_pid\":(\\d*?),", answer).group1;
        const std::string parentVid = text::TextBetween(working, parentPid + ":", ";");
        pid = Run(regex,
                  "name\":\"" + namePattern + "\",\"parent_pid\":" + parentPid +
                      ",\"parent_vid\":" + Literal(parentVid) + ",\"pid\":(\\d*?),",
                  answer)
                  .group1;
        const FirstMatch child = Run(regex, ValuePattern(value, "(" + pid + ")", ".*?"), answer);
        pid = child.group1;
        vid = child.group2;
      } else if (byName.count == 1) {
        pid = byName.group1;
        vid = Run(regex, ValuePattern(value, pid, ".*?"), answer).group1;
      }
    }

    if (pid == "20000") {
      item.brandText = value;
      ReplaceEvery(item.brandText, "\\\\\\/", "/");
      for (const char* escaped : {"\\(", "\\)", "\\+", "\\*"}) ReplaceEvery(item.brandText, escaped, escaped + 1);
    }
    if (!vid.empty()) {
      ReplaceEvery(working, entry, pid + vid);
      continue;
    }

    // A sales-property value shown on the item page.
    ReplaceEvery(value, "\\\\\\/", "\\/");
    const std::string pagePattern =
        item.isMall ? "<li data-value=\"(.*?)\"(.*?)[>\"](" + Literal(value) + ")[<|\"]"
                    : "<li data-value=\"(.*?)(\".*?|\".*?\\s<a.*?\\s.*?)<span>(" + Literal(value) + ")</span>";
    for (const char* escaped : {"\\(", "\\)", "\\/", "\\+", "\\*"}) ReplaceEvery(value, escaped, escaped + 1);
    regex.Compile(pagePattern, kScript);
    if (!page) page.emplace(item.itemPage);
    if (regex.FindAll(*page) > 0 && !regex.GroupText(1, 1).empty()) {
      const std::string dataValue = regex.GroupText(1, 1);
      ReplaceEvery(working, entry, dataValue);
      item.propAlias += dataValue + ":" + regex.GroupText(1, 3) + ";";
      continue;
    }

    // A value typed by the seller.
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
  item.cateProps = working;
  regex.ForgetMatches();  // its matches point into the widened texts that end here
}

}  // namespace vendral::item
