#pragma once

#include "win32/dialog_page.h"

namespace vendral::win32 {

// The "帮助" tab: the bundled help pages (help_pages.h), one at a time, chosen with a row of buttons
// that show which is in front; the page's title above its visible text.
class HelpPage final : public DialogPage {
 public:
  // Shows page `index` of kHelpPages (the file's page when the name is one of them).
  void ShowPage(int index);
  void ShowPage(const char* file);
  void Command(int id, int notification, HWND control) override;

 protected:
  DialogForm Template() const override;
  void Bind() override;

 private:
  enum Id : int { kFirstPage = 451, kTitle = 470, kText };
};

}  // namespace vendral::win32
