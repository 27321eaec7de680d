#pragma once

#include <string>

namespace vendral::win32 {

// The help pages bundled in vendral.exe (the Linux window's pages, resources of help_pages.rc),
// shown as the text a browser shows of them.
struct BundledHelpPage {
  int resource;
  const char* file;
  const char* caption;  // the page's entry in the help tab's row of pages, as in the pages' own menu
};

inline constexpr BundledHelpPage kHelpPages[] = {
    {301, "index.html", "首页"},          {302, "collect.html", "采集与生成"}, {303, "settings.html", "下载配置"},
    {304, "upload.html", "导入淘宝助理"}, {305, "failure.html", "失败原因"},   {306, "cli.html", "命令行工具"},
};
inline constexpr BundledHelpPage kSidePanelPage{307, "side.html", "快速入门"};

// The visible text of a bundled page (UTF-8, lines ended by CR LF, blank runs folded); empty when
// the resource is missing.
std::string HelpPageText(int resource);

// The bundled page of that file name (index.html, upload.html, ...); null when none.
const BundledHelpPage* FindHelpPage(const std::string& file);

}  // namespace vendral::win32
