#pragma once

#include <QString>
#include <functional>
#include <string>

#include "collect/item_list.h"

class QWidget;

namespace vendral::gui {

// What the collection commands may touch in the main window.
struct CollectTarget {
  QWidget* window = nullptr;
  const collect::ItemList* list = nullptr;
  std::function<void(collect::ItemRow row)> appendRow;           // appends at the end and updates the count
  std::function<void(const std::string& messageGbk)> appendLog;  // adds LogTime and CR LF
  std::function<void(const std::string& lineGbk)> appendLine;    // a complete line: LogTime, message, CR LF
};

// The collection commands of the window: "添加到列表" in the current mode and the spreadsheet view of
// "列表菜单". The defaults do nothing; the collection subsystem supplies the real ones.
class CollectActions {
 public:
  virtual ~CollectActions() = default;
  // "添加到列表" with the address box's text exactly as typed.
  virtual void AddAddress(const QString& boxText, const CollectTarget& target) {
    static_cast<void>(boxText);
    static_cast<void>(target);
  }
  // "用EXCEL打开宝贝列表".
  virtual void ShowInSpreadsheet(const CollectTarget& target) { static_cast<void>(target); }
};

}  // namespace vendral::gui
