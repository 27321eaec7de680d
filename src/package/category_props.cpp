#include "package/category_props.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "text/atomic_file.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/replace_text.h"
#include "text/text_between.h"

namespace vendral::package {
namespace {

using namespace text::literals;
using text::ReplaceEvery;
namespace fs = std::filesystem;
constexpr auto kScript = text::RegexPreset::Script;


bool IsPlainDecimal(std::string_view id) {
  return !id.empty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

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
  const fs::path file = fs::path(optionsFolder_) / (cid + ".txt");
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
  fs::create_directories(optionsFolder_, error);
  text::ReplaceFileAtomically(file.string(), answer);  // a cache that cannot be written is fetched again
  return text::ReplaceZeroBytes(text::Utf8ToGbk(answer));
}

void ResolveCategoryProps(ItemRecord& item, std::string_view propsToolAnswer, text::RegexPattern& regex) {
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
      const FirstMatch byName =
          Run(regex, "name\":\"" + namePattern + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),", answer);
      if (byName.count > 1) {
        // A child property: its parent's value code is the one the parent's entry already got.
        const std::string parentPid = Run(regex, "name\":\"" + namePattern + "\",\"parent_pid\":(\\d*?),", answer).group1;
        const std::string parentVid = text::TextBetween(working, parentPid + ":", ";");
        pid = Run(regex,
                  "name\":\"" + namePattern + "\",\"parent_pid\":" + parentPid + ",\"parent_vid\":" + Literal(parentVid) +
                      ",\"pid\":(\\d*?),",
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

}  // namespace vendral::package
