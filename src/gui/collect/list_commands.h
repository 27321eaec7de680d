#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QMenu;
class QTableView;

namespace vendral::desktop {
class ItemListFlow;
}  // namespace vendral::desktop

namespace vendral::gui {

// Binds the list's pop-up menu "列表菜单" to the program's list commands: the view's selection and
// current row go with each command.
class ListCommands final : public QObject {
  Q_OBJECT

 public:
  ListCommands(QObject* parent, desktop::ItemListFlow& list, QTableView& view, std::function<void()> showInSpreadsheet);

  void DeleteSelected();
  void OpenCurrentItem();
  void CopyCurrentAddress();
  void CopyCurrentName();

  // The pop-up menu "列表菜单" (built once, owned by the view).
  QMenu* Menu() const { return menu_; }

 private:
  int CurrentRow() const;

  desktop::ItemListFlow& list_;
  QTableView& view_;
  std::function<void()> showInSpreadsheet_;
  QMenu* menu_;
};

}  // namespace vendral::gui
