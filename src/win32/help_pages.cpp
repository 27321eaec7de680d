#include "win32/help_pages.h"

#include <windows.h>

#include <string_view>

#include "text/gbk_codec.h"
#include "text/visible_text.h"

namespace vendral::win32 {

namespace {

// Every occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Stands for the empty line kept before a heading; no page holds it.
constexpr std::string_view kHeadingGap = "@@@";

}  // namespace

std::string HelpPageText(int resource) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(module, found);
  const auto* bytes = static_cast<const char*>(::LockResource(loaded));
  if (bytes == nullptr) return {};
  std::string html(bytes, ::SizeofResource(module, found));
  // The page's body without its own menu of pages (the tab has a row of buttons for it); a row of a
  // table on one line; list entries marked; an empty line before each heading.
  if (const size_t body = html.find("<body"); body != std::string::npos) html.erase(0, body);
  if (const size_t nav = html.find("<div class=\"nav\">"); nav != std::string::npos)
    html.erase(nav, html.find("</div>", nav) + 6 - nav);
  html = Replaced(Replaced(html, "</td><td>", " ｜ "), "</th><th>", " ｜ ");
  html = Replaced(html, "<li>", "<li>· ");
  for (const char* heading : {"<h2", "<h3"})
    html = Replaced(html, heading, "<p>" + std::string(kHeadingGap) + "</p>" + std::string(heading));
  const std::string visible = text::GbkToUtf8(text::VisibleHtmlText(text::Utf8ToGbk(html)));
  std::string shown;
  size_t start = 0;
  while (start <= visible.size()) {
    size_t end = visible.find('\n', start);
    if (end == std::string::npos) end = visible.size();
    const std::string line = visible.substr(start, end - start);
    start = end + 1;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const std::string trimmed = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (!shown.empty()) shown += "\r\n";
    if (trimmed != kHeadingGap) shown += trimmed;
  }
  return shown;
}

const BundledHelpPage* FindHelpPage(const std::string& file) {
  for (const BundledHelpPage& page : kHelpPages)
    if (file == page.file) return &page;
  return nullptr;
}

}  // namespace vendral::win32
