#include "win32/help_pages.h"

#include <windows.h>

#include <string_view>

#include "text/gbk_codec.h"
#include "text/visible_text.h"

namespace vendral::win32 {

std::string HelpPageText(int resource) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(module, found);
  const auto* bytes = static_cast<const char*>(::LockResource(loaded));
  if (bytes == nullptr) return {};
  const std::string_view html(bytes, ::SizeofResource(module, found));
  const std::string visible = text::GbkToUtf8(text::VisibleHtmlText(text::Utf8ToGbk(html)));
  // One line for each line of the page, without the indents the markup leaves and with runs of
  // blank lines folded into one.
  std::string shown;
  bool blank = false;
  size_t start = 0;
  while (start <= visible.size()) {
    size_t end = visible.find('\n', start);
    if (end == std::string::npos) end = visible.size();
    std::string line = visible.substr(start, end - start);
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    if (first == std::string::npos) {
      blank = !shown.empty();
    } else {
      if (!shown.empty()) shown += blank ? "\r\n\r\n" : "\r\n";
      shown += line.substr(first, last - first + 1);
      blank = false;
    }
    start = end + 1;
  }
  return shown;
}

const HelpPage* FindHelpPage(const std::string& file) {
  for (const HelpPage& page : kHelpPages)
    if (file == page.file) return &page;
  return nullptr;
}

}  // namespace vendral::win32
