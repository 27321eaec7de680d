#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "collect/collect_mode.h"
#include "desktop/desktop_view.h"

namespace vendral::desktop {

// One of the six header actions, numbered 1 to 6 in header order; empty texts mean "unchanged".
struct ModeAction {
  int number = 0;
  std::string headerText;                           // the header's button
  std::string menuText;                             // the item of "功能菜单"
  std::optional<collect::CollectMode> collectMode;  // none: the action leaves the mode as it is
  bool setsBanner = false;
  std::string bannerText;
  std::string addressLabel;
  std::optional<Tab> tab;   // none: the tab stays
  std::string placeholder;  // written into the address box when the mode changes
  bool opensExitConfirm = false;
};

// The six actions in header order.
const std::array<ModeAction, 6>& ModeActions();

// The action of `number` (1 to 6), or null.
const ModeAction* FindModeAction(int number);

// One entry of "功能菜单": a header action, or the log's folder (`action` 0).
struct MenuEntry {
  std::string text;
  int action = 0;
};

// "功能菜单" in order: the six actions, with "打开操作记录文件夹" before "退出", which stays last,
// when the log has a folder.
std::vector<MenuEntry> FunctionMenu(bool logHasFolder);

// The address box's placeholder in a collection mode.
const std::string& PlaceholderForMode(collect::CollectMode collectMode);

// Whether the text is one of the three placeholders.
bool IsAddressPlaceholder(const std::string& text);

}  // namespace vendral::desktop
