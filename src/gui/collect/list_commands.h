#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <set>

#include "collect/item_list.h"

class QMenu;
class QTableView;
class QWidget;

namespace vendral::gui {

class Dialogs;
class ItemListModel;

// The commands around the ItemList: "删除", "清空", "导入列表", "导出列表" and the pop-up menu "列表菜单"
// (open, copy, delete; its spreadsheet entry is handed to `showInSpreadsheet`).
class ListCommands final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    Dialogs& dialogs;
    std::function<void(const QUrl&)> openUrl;
    std::function<void()> showInSpreadsheet;
  };
  ListCommands(QWidget* window, ItemListModel& model, QTableView& view, Services services);

  // Deletes exactly the selected rows.
  void DeleteSelected();
  void Clear();
  // Replaces the list by a list file chosen in a dialog.
  void Import();
  // Loads a list file as the import does, without a dialog or message; false when it cannot be read.
  bool ImportFrom(const QString& path);
  // Writes the list to a file chosen in a dialog; an empty list opens no dialog.
  void Export();
  // The current row's address with the default browser; only web addresses are opened.
  void OpenCurrentItem();
  void CopyCurrentAddress();
  void CopyCurrentName();

  // The pop-up menu "列表菜单" (built once, owned by the view).
  QMenu* Menu() const { return menu_; }

  static QString ListFileFilter();

 private:
  const collect::ItemRow* CurrentRow() const;
  std::set<collect::RowKey> SelectedKeys() const;

  QWidget* window_;
  ItemListModel& model_;
  QTableView& view_;
  Services services_;
  QMenu* menu_;
};

}  // namespace vendral::gui
