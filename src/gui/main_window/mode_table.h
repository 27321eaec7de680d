#pragma once

#include <QString>
#include <array>
#include <optional>

#include "collect/collect_mode.h"

namespace vendral::gui {

// Where an action leaves the window.
enum class ModeTab { Collect = 0, Settings = 1, Help = 2, Unchanged = -1 };

// One of the six header actions, numbered 1 to 6 in header order; empty texts mean "unchanged".
struct ModeAction {
  int number = 0;
  QString headerText;                               // the HeaderBar button
  QString menuText;                                 // the item of "功能菜单"
  std::optional<collect::CollectMode> collectMode;  // none: the action leaves the mode as it is
  bool setsBanner = false;
  QString bannerText;    // `透明标签14`
  QString addressLabel;  // `透明标签1`
  ModeTab tab = ModeTab::Unchanged;
  QString placeholder;  // written into `编辑框1` when the mode changes
  bool opensExitConfirm = false;
};

// The six actions in header order.
const std::array<ModeAction, 6>& ModeActions();

// The action of `number` (1 to 6), or null.
const ModeAction* FindModeAction(int number);

// The address box's placeholder in a collection mode.
QString PlaceholderForMode(collect::CollectMode collectMode);

// Whether the text is one of the three placeholders.
bool IsAddressPlaceholder(const QString& text);

}  // namespace vendral::gui
