#include "package/row_cleanup.h"

#include "package/item_patterns.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/regex_pattern.h"

namespace vendral::package {
namespace {

using namespace text::literals;

bool AnyRowContains(const std::vector<std::string>& rows, std::string_view word, bool ignoreCase) {
  for (const auto& row : rows) {
    if ((ignoreCase ? text::AsciiLower(row) : row).find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void CleanPackageRows(std::vector<std::string>& packageRows, bool normalEnd, const SettingsPage& page,
                      const LogMessage& log) {
  text::RegexPattern regex;
  if (normalEnd && page.removePromotionTables && AnyRowContains(packageRows, "table", true)) {
    log("  根据设置，正在进行去除促销表格处理……"_gbk);
    regex.Compile(patterns::kPromotionTable, text::RegexPreset::Text);
    for (auto& row : packageRows) row = regex.ReplaceAll(row, "");
    log("  促销表格处理完毕"_gbk);
  }
  if (page.hyperlinkChoice != 1 && AnyRowContains(packageRows, "href", normalEnd)) {
    log("  根据设置，正在进行描述超链接处理……"_gbk);
    if (page.hyperlinkChoice == 2) {
      regex.Compile(patterns::kLink, text::RegexPreset::Text);
      for (auto& row : packageRows) row = regex.ReplaceAll(row, "");
    } else {
      regex.Compile(patterns::kLinkTarget, text::RegexPreset::Text);
      const std::string replacement = "href=\"\"" + page.replacementLink + "\"\"";
      for (auto& row : packageRows) row = regex.ReplaceAll(row, replacement);
    }
    log("  描述超链接处理完毕"_gbk);
  }
}

}  // namespace vendral::package
