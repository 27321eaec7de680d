#include "run/row_cleanup.h"

#include <functional>

#include "item/item_patterns.h"
#include "package/csv_layout.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/regex_pattern.h"
#include "text/replace_text.h"

namespace vendral::run {
namespace {

using namespace text::literals;

bool AnyRowContains(const std::vector<std::string>& rows, std::string_view word, bool ignoreCase) {
  for (const auto& row : rows) {
    if ((ignoreCase ? text::AsciiLower(row) : row).find(word) != std::string::npos) return true;
  }
  return false;
}

// Applies `pass` to the text inside each quoted field of a row on its own, so that a greedy pattern
// never reaches from one field into the next and takes the commas between them. Values never hold
// the placeholder's text, so the next placeholder after an opening one is its closing one.
void EachQuotedField(std::string& row, const std::function<std::string(const std::string&)>& pass) {
  std::string edited;
  size_t done = 0;
  for (size_t open; (open = row.find(package::kQuotePlaceholder, done)) != std::string::npos;) {
    const size_t inner = open + package::kQuotePlaceholder.size();
    const size_t close = row.find(package::kQuotePlaceholder, inner);
    if (close == std::string::npos) break;
    edited.append(row, done, inner - done);
    edited += pass(row.substr(inner, close - inner));
    edited += package::kQuotePlaceholder;
    done = close + package::kQuotePlaceholder.size();
  }
  edited.append(row, done);
  row = std::move(edited);
}

}  // namespace

void CleanPackageRows(std::vector<std::string>& packageRows, bool normalEnd, const GenerationSettings& page,
                      const LogMessage& log) {
  text::RegexPattern regex;
  if (normalEnd && page.removePromotionTables && AnyRowContains(packageRows, "table", true)) {
    log("  根据设置，正在进行去除促销表格处理……"_gbk);
    regex.Compile(item::patterns::kPromotionTable, text::RegexPreset::Text);
    for (auto& row : packageRows)
      EachQuotedField(row, [&](const std::string& field) { return regex.ReplaceAll(field, ""); });
    log("  促销表格处理完毕"_gbk);
  }
  if (page.linkHandling != package::LinkHandling::Leave && AnyRowContains(packageRows, "href", normalEnd)) {
    log("  根据设置，正在进行描述超链接处理……"_gbk);
    if (page.linkHandling == package::LinkHandling::Remove) {
      regex.Compile(item::patterns::kLink, text::RegexPreset::Text);
      for (auto& row : packageRows)
        EachQuotedField(row, [&](const std::string& field) { return regex.ReplaceAll(field, ""); });
    } else {
      regex.Compile(item::patterns::kLinkTarget, text::RegexPreset::Text);
      // The link goes into a quoted field: its own quotes are doubled like every other.
      std::string link = page.replacementLink;
      text::ReplaceEvery(link, "\"", "\"\"");
      const std::string replacement = "href=\"\"" + link + "\"\"";
      for (auto& row : packageRows)
        EachQuotedField(row, [&](const std::string& field) { return regex.ReplaceAll(field, replacement); });
    }
    log("  描述超链接处理完毕"_gbk);
  }
}

}  // namespace vendral::run
