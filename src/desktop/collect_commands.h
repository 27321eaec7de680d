#pragma once

#include <functional>
#include <memory>
#include <string>

#include "collect/item_list.h"
#include "desktop/desktop_view.h"
#include "desktop/post_gate.h"

namespace vendral::desktop {

// What the collection commands may touch in the window.
struct CollectTarget {
  // The window, on the UI thread, for questions and the system's opener; other threads post
  // through `post`, which shuts when the window's behaviour goes.
  DesktopView* view = nullptr;
  std::shared_ptr<PostGate> post;
  const collect::ItemList* list = nullptr;
  std::function<void(collect::ItemRow row)> appendRow;           // appends at the end and updates the count
  std::function<void(const std::string& messageGbk)> appendLog;  // adds LogTime
  std::function<void(const std::string& lineGbk)> appendLine;    // a complete line: LogTime, message, CR LF
};

// The collection commands of the window: "添加到列表" in the current mode and the spreadsheet view of
// "列表菜单". The defaults do nothing; the collection subsystem supplies the real ones.
class CollectCommands {
 public:
  virtual ~CollectCommands() = default;
  // "添加到列表" with the address box's text exactly as typed (UTF-8).
  virtual void AddAddress(const std::string& boxText, const CollectTarget& target) {
    static_cast<void>(boxText);
    static_cast<void>(target);
  }
  // "用EXCEL打开宝贝列表".
  virtual void ShowInSpreadsheet(const CollectTarget& target) { static_cast<void>(target); }
};

// Forwards to the real commands once start-up has made them (they need the data folder, the
// endpoints and the program's cookie jar, known only then).
class CollectCommandsSlot final : public CollectCommands {
 public:
  void Set(std::unique_ptr<CollectCommands> commands) { commands_ = std::move(commands); }
  void AddAddress(const std::string& boxText, const CollectTarget& target) override {
    if (commands_) commands_->AddAddress(boxText, target);
  }
  void ShowInSpreadsheet(const CollectTarget& target) override {
    if (commands_) commands_->ShowInSpreadsheet(target);
  }

 private:
  std::unique_ptr<CollectCommands> commands_;
};

}  // namespace vendral::desktop
