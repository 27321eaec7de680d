#include "gui/collect/list_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "gui/collect/item_list_model.h"
#include "gui/common/dialogs.h"
#include "gui/common/qt_text.h"

namespace vendral::gui {

ListCommands::ListCommands(QWidget* window, ItemListModel& model, QTableView& view, Services services)
    : QObject(window),
      window_(window),
      model_(model),
      view_(view),
      services_(std::move(services)),
      menu_(new QMenu(QStringLiteral("列表菜单"), &view)) {
  menu_->setObjectName(QStringLiteral("列表菜单"));
  // The first entry is a caption of the menu and does nothing.
  menu_->addAction(QStringLiteral("导出宝贝列表"));
  menu_->addAction(QStringLiteral("用IE打开宝贝链接"), this, &ListCommands::OpenCurrentItem);
  menu_->addAction(QStringLiteral("用EXCEL打开宝贝列表"), this, [this] {
    if (services_.showInSpreadsheet) services_.showInSpreadsheet();
  });
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("复制宝贝地址"), this, &ListCommands::CopyCurrentAddress);
  menu_->addAction(QStringLiteral("复制宝贝名称"), this, &ListCommands::CopyCurrentName);
  menu_->addAction(QStringLiteral("删除选中宝贝"), this, &ListCommands::DeleteSelected);
  menu_->addSeparator();
  connect(&view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_.viewport()->mapToGlobal(at)); });
}

QString ListCommands::ListFileFilter() {
  return QStringLiteral("宝贝列表文件(*.txt)");
}

std::set<collect::RowKey> ListCommands::SelectedKeys() const {
  std::set<collect::RowKey> keys;
  if (view_.selectionModel() == nullptr) return keys;
  for (const QModelIndex& index : view_.selectionModel()->selectedRows())
    if (index.row() < model_.List().RowCount()) keys.insert(model_.List().KeyAt(index.row()));
  return keys;
}

const collect::ItemRow* ListCommands::CurrentRow() const {
  const QModelIndex current = view_.currentIndex();
  if (!current.isValid() || current.row() >= model_.List().RowCount()) return nullptr;
  return &model_.List().Rows()[static_cast<size_t>(current.row())];
}

void ListCommands::DeleteSelected() {
  // Rows go by key, so a selected row is the one removed even when an earlier row has the same name.
  model_.DeleteRows(SelectedKeys());
}

void ListCommands::Clear() {
  model_.Clear();
}

bool ListCommands::ImportFrom(const QString& path) {
  std::vector<collect::ItemRow> rows;
  if (collect::LoadListFile(ToFileName(path), rows) != collect::ListFileStatus::Read) return false;
  model_.ReplaceRows(std::move(rows));
  return true;
}

void ListCommands::Import() {
  const QString path = services_.dialogs.OpenFileName(window_, ListFileFilter());
  if (path.isEmpty()) return;
  // An unreadable file keeps the list as it was rather than emptying it under a success message.
  if (!ImportFrom(path)) {
    services_.dialogs.ShowMessage(window_, QStringLiteral("无法读取列表文件：") + path, QStringLiteral("提示"));
    return;
  }
  services_.dialogs.ShowMessage(window_, QStringLiteral("已经成功导入宝贝列表！"), QStringLiteral("温馨提示："));
}

void ListCommands::Export() {
  if (model_.List().RowCount() == 0) return;
  const QString path = services_.dialogs.SaveFileName(window_, ListFileFilter(), QStringLiteral("txt"));
  if (path.isEmpty()) return;
  const std::string error = collect::SaveListFile(ToFileName(path), model_.List().Rows());
  if (!error.empty()) {
    services_.dialogs.ShowMessage(window_, QStringLiteral("无法写入列表文件：") + QString::fromStdString(error),
                                  QStringLiteral("提示"));
    return;
  }
  services_.dialogs.ShowMessage(window_, QStringLiteral("宝贝列表已经成功导出！"), QStringLiteral("提示"));
}

void ListCommands::OpenCurrentItem() {
  const collect::ItemRow* row = CurrentRow();
  if (row == nullptr) return;
  // A list file can carry any text as an address; only web pages are handed to the desktop.
  const QUrl address = QUrl::fromUserInput(FromGbk(text::TrimBlanks(row->address)));
  if (!address.isValid() || (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")))
    return;
  if (services_.openUrl) services_.openUrl(address);
}

void ListCommands::CopyCurrentAddress() {
  const collect::ItemRow* row = CurrentRow();
  QGuiApplication::clipboard()->setText(row != nullptr ? FromGbk(row->address) : QString());
}

void ListCommands::CopyCurrentName() {
  const collect::ItemRow* row = CurrentRow();
  QGuiApplication::clipboard()->setText(row != nullptr ? FromGbk(row->name) : QString());
}

}  // namespace vendral::gui
