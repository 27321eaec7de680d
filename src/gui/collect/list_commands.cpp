#include "gui/collect/list_commands.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>
#include <QTableView>

#include "desktop/desktop_session.h"

namespace vendral::gui {

ListCommands::ListCommands(QObject* parent, desktop::DesktopSession& session, QTableView& view)
    : QObject(parent), session_(session), view_(view), menu_(new QMenu(QStringLiteral("列表菜单"), &view)) {
  menu_->setObjectName(QStringLiteral("列表菜单"));
  for (const desktop::ListMenuItem& item : desktop::ItemListFlow::MenuItems()) {
    if (item.text == "-") {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(item.text));
    if (item.command == desktop::ListCommand::None) continue;
    connect(action, &QAction::triggered, this,
            [this, command = item.command] { session_.RunListCommand(command, CurrentRow(), SelectedRows()); });
  }
  connect(&view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_.viewport()->mapToGlobal(at)); });
  // The list's own keys: Delete removes the selection; Enter and a double click open the row's item.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, &view_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(deleteKey, &QShortcut::activated, this, &ListCommands::DeleteSelected);
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), &view_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { Activate(CurrentRow()); });
  }
  connect(&view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { Activate(index.row()); });
}

void ListCommands::Activate(int row) {
  if (row >= 0) session_.RunListCommand(desktop::kListActivate, row, SelectedRows());
}

int ListCommands::CurrentRow() const {
  const QModelIndex current = view_.currentIndex();
  return current.isValid() ? current.row() : -1;
}

std::vector<int> ListCommands::SelectedRows() const {
  std::vector<int> rows;
  if (view_.selectionModel() != nullptr)
    for (const QModelIndex& index : view_.selectionModel()->selectedRows()) rows.push_back(index.row());
  return rows;
}

void ListCommands::DeleteSelected() {
  session_.RunListCommand(desktop::kListDeleteKey, CurrentRow(), SelectedRows());
}

}  // namespace vendral::gui
