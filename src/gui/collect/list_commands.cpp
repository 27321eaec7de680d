#include "gui/collect/list_commands.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "desktop/item_list_flow.h"

namespace vendral::gui {

ListCommands::ListCommands(QObject* parent, desktop::ItemListFlow& list, QTableView& view,
                           std::function<void()> showInSpreadsheet)
    : QObject(parent),
      list_(list),
      view_(view),
      showInSpreadsheet_(std::move(showInSpreadsheet)),
      menu_(new QMenu(QStringLiteral("列表菜单"), &view)) {
  menu_->setObjectName(QStringLiteral("列表菜单"));
  const std::vector<std::function<void()>> commands = {{},
                                                       [this] { OpenCurrentItem(); },
                                                       [this] { showInSpreadsheet_(); },
                                                       {},
                                                       [this] { CopyCurrentAddress(); },
                                                       [this] { CopyCurrentName(); },
                                                       [this] { DeleteSelected(); },
                                                       {}};
  const std::vector<std::string>& entries = desktop::ItemListFlow::MenuEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == "-") {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(entries[i]));
    if (i < commands.size() && commands[i]) connect(action, &QAction::triggered, this, commands[i]);
  }
  connect(&view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_.viewport()->mapToGlobal(at)); });
}

int ListCommands::CurrentRow() const {
  const QModelIndex current = view_.currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ListCommands::DeleteSelected() {
  std::vector<int> rows;
  if (view_.selectionModel() != nullptr)
    for (const QModelIndex& index : view_.selectionModel()->selectedRows()) rows.push_back(index.row());
  list_.DeleteRows(rows);
}

void ListCommands::OpenCurrentItem() {
  list_.OpenItem(CurrentRow());
}

void ListCommands::CopyCurrentAddress() {
  list_.CopyAddress(CurrentRow());
}

void ListCommands::CopyCurrentName() {
  list_.CopyName(CurrentRow());
}

}  // namespace vendral::gui
