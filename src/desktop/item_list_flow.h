#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collect/item_list.h"
#include "desktop/desktop_view.h"
#include "desktop/guarded_call.h"

namespace vendral::desktop {

// What an entry of the list's menu "列表菜单", or a key in the list, does.
enum class ListCommand { None, OpenItem, ShowInSpreadsheet, CopyAddress, CopyName, DeleteSelected };

// One entry of "列表菜单": its text ("-" a separator) and command (None: a caption that does nothing).
struct ListMenuItem {
  std::string text;
  ListCommand command = ListCommand::None;
};

// The list's keys: Delete removes the selected rows; Enter and a double click open the row's item.
inline constexpr ListCommand kListDeleteKey = ListCommand::DeleteSelected;
inline constexpr ListCommand kListActivate = ListCommand::OpenItem;

// The item list of the window and its commands: "删除", "清空", "导入列表", "导出列表" and the pop-up
// menu "列表菜单" (open, copy, delete). Every change to the rows goes through here, so the window's
// list and count stay right.
class ItemListFlow {
 public:
  explicit ItemListFlow(DesktopView& view);

  const collect::ItemList& List() const { return list_; }
  int RowCount() const { return list_.RowCount(); }
  // Row `index` as the window shows it (UTF-8).
  ShownRow Row(int index) const;

  collect::RowKey Append(collect::ItemRow row);
  // Deletes exactly these rows and clears the run's marks.
  void DeleteKeys(const std::set<collect::RowKey>& keys);
  // A row the run wrote: marked, and shown selected until the run's end removes it.
  void MarkWritten(collect::RowKey key);

  // "删除": exactly the rows at these indexes (the window's selection).
  void DeleteRows(const std::vector<int>& indexes);
  // "清空".
  void Clear();
  // "导入列表": replaces the list by a list file chosen by the seller.
  void Import();
  // Loads a list file as the import does, without a question or message; false when it cannot be read.
  bool ImportFrom(const std::string& path);
  // Appends a list file's rows to the list; how many, or none when it cannot be read.
  std::optional<int> AppendFrom(const std::string& path);
  // "导出列表": writes the list to a file chosen by the seller; an empty list asks nothing.
  void Export();
  // "用IE打开宝贝链接": row `index`'s address with the default browser; only web addresses are opened.
  void OpenItem(int index);
  // "复制宝贝地址", "复制宝贝名称": an empty text when there is no such row.
  void CopyAddress(int index);
  void CopyName(int index);

  // The pop-up menu's entries in order (DesktopSession::RunListCommand carries them out).
  static const std::vector<ListMenuItem>& MenuItems();
  static const std::string& ListFileFilter();

 private:
  void ShowReset();
  const collect::ItemRow* RowAt(int index) const;

  DesktopView& view_;
  collect::ItemList list_;
  CallGuard guard_;
};

// The address a row's text stands for, when it is a web page (http or https, a bare host taken as
// http); empty for anything else (a local file, another scheme), which is never handed to the desktop.
std::string WebAddressOf(const std::string& addressUtf8);

}  // namespace vendral::desktop
