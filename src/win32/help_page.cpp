/*
 * Builds the help tab: one push-like radio button per entry of kHelpPages, a title line, and a
 * read-only multiline box holding the chosen page's text. Bind prepares the box and shows page 0.
 * Clicks go through Command to ShowPage, which loads the page's text, sets the title and checks
 * only the matching button.
 */
#include "win32/help_page.h"

#include <string>

#include "desktop/window_keys.h"
#include "win32/help_pages.h"
#include "win32/read_only_box.h"
#include "win32/wide_text.h"

namespace vendral::win32 {

DialogForm HelpPage::Template() const {
  DialogForm form;
  form.width = 386;
  form.height = 246;
  // The row of pages: push-like radio buttons, numbered 1 to 6 for Alt, the page in front checked;
  // one stop for Tab, the arrows move between them.
  int x = 2;
  for (size_t i = 0; i < std::size(kHelpPages); ++i) {
    const std::string caption = desktop::WithAccessKey(kHelpPages[i].caption, static_cast<char>('1' + i));
    // Each button is as wide as its caption without the access key and with "(0)" added, plus 12
    // units; the buttons start at x 2 and sit 3 units apart.
    const int width = TextWidth(desktop::WithoutAccessKey(caption) + "(0)") + 12;
    form.items.push_back({L"BUTTON",
                          caption,
                          kFirstPage + static_cast<int>(i),
                          static_cast<DWORD>(BS_RADIOBUTTON | BS_PUSHLIKE | (i == 0 ? WS_TABSTOP | WS_GROUP : 0)),
                          {x, 2, width, 15}});
    x += width + 3;
  }
  form.items.push_back(
      {L"STATIC", kHelpPages[0].caption, kTitle, WS_GROUP | SS_LEFT | SS_NOPREFIX, {2, 21, 381, 9}, kAnchorWide});
  form.items.push_back({L"EDIT",
                        "",
                        kText,
                        WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                        {2, 32, 381, 212},
                        kAnchorAll});
  return form;
}

void HelpPage::Bind() {
  MakeReadOnlyBox(Item(kText));
  ShowPage(0);
}

void HelpPage::ShowPage(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kHelpPages))) return;
  // The text is read again from the page's resource each time a page is shown.
  SetBoxText(Item(kText), HelpPageText(kHelpPages[index].resource));
  ::SetWindowTextW(Item(kTitle), Wide(kHelpPages[index].caption).c_str());
  // BS_RADIOBUTTON does not check itself, so every button's state is set here, leaving only the
  // shown page's button checked.
  for (int i = 0; i < static_cast<int>(std::size(kHelpPages)); ++i)
    ::SendMessageW(Item(kFirstPage + i), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void HelpPage::ShowPage(const char* file) {
  for (size_t i = 0; i < std::size(kHelpPages); ++i)
    if (std::string(kHelpPages[i].file) == file) ShowPage(static_cast<int>(i));
}

void HelpPage::Command(int id, int notification, HWND) {
  if (notification != BN_CLICKED) return;
  // Button ids map back to page indexes by subtracting kFirstPage; any other id or notification is
  // ignored.
  if (id >= kFirstPage && id < kFirstPage + static_cast<int>(std::size(kHelpPages))) ShowPage(id - kFirstPage);
}

}  // namespace vendral::win32
