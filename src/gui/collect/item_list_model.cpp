#include "gui/collect/item_list_model.h"

#include <array>

#include "gui/common/qt_text.h"

namespace vendral::gui {
namespace {

constexpr int kColumns = 4;
constexpr std::array<int, kColumns> kWidths = {500, 100, 50, 100};

}  // namespace

ItemListModel::ItemListModel(collect::ItemList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : list_.RowCount();
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= list_.RowCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const collect::ItemRow& row = list_.Rows()[static_cast<size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return FromGbk(row.name);
    case 1:
      return FromGbk(row.price);
    case 2:
      return FromGbk(row.address);
    case 3:
      return FromGbk(row.id);
    default:
      return {};
  }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case 0:
      return QStringLiteral("名称");
    case 1:
      return QStringLiteral("价格");
    case 2:
      return QStringLiteral("宝贝地址");
    case 3:
      return QStringLiteral("ID");
    default:
      return {};
  }
}

void ItemListModel::Append(collect::ItemRow row) {
  const int at = list_.RowCount();
  beginInsertRows({}, at, at);
  list_.Append(std::move(row));
  endInsertRows();
  emit countChanged(list_.RowCount());
}

void ItemListModel::ReplaceRows(std::vector<collect::ItemRow> rows) {
  Rebuild([&](collect::ItemList& list) { list.ReplaceRows(std::move(rows)); });
}

void ItemListModel::Clear() {
  Rebuild([](collect::ItemList& list) { list.Clear(); });
}

int ItemListModel::DeleteRows(const std::set<collect::RowKey>& keys) {
  int deleted = 0;
  Rebuild([&](collect::ItemList& list) { deleted = list.DeleteRows(keys); });
  return deleted;
}

int ItemListModel::ColumnWidth(int column) {
  return column >= 0 && column < kColumns ? kWidths[column] : 100;
}

}  // namespace vendral::gui
