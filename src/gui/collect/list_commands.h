#pragma once

#include <QObject>
#include <vector>

class QMenu;
class QTableView;

namespace vendral::desktop {
class DesktopSession;
}  // namespace vendral::desktop

namespace vendral::gui {

// Binds the list's pop-up menu "列表菜单" (its entries and what each does are the program's,
// desktop::ItemListFlow::MenuItems) to the session: the view's selection and current row go with
// each command.
class ListCommands final : public QObject {
  Q_OBJECT

 public:
  ListCommands(QObject* parent, desktop::DesktopSession& session, QTableView& view);

  void DeleteSelected();
  // Enter or a double click on row `row`.
  void Activate(int row);

  // The pop-up menu "列表菜单" (built once, owned by the view).
  QMenu* Menu() const { return menu_; }

 private:
  int CurrentRow() const;
  std::vector<int> SelectedRows() const;

  desktop::DesktopSession& session_;
  QTableView& view_;
  QMenu* menu_;
};

}  // namespace vendral::gui
