#include "gui/collect/item_list_model.h"

#include <array>

namespace vendral::gui {
namespace {

constexpr int kColumns = 4;
constexpr std::array<int, kColumns> kWidths = {500, 100, 50, 100};

}  // namespace

ItemListModel::ItemListModel(RowSource rows, QObject* parent) : QAbstractTableModel(parent), rows_(std::move(rows)) {}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const desktop::ShownRow row = rows_(index.row());
  switch (index.column()) {
    case 0:
      return QString::fromStdString(row.name);
    case 1:
      return QString::fromStdString(row.price);
    case 2:
      return QString::fromStdString(row.address);
    case 3:
      return QString::fromStdString(row.id);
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

void ItemListModel::Reset(int rowCount) {
  beginResetModel();
  shown_ = rowCount;
  endResetModel();
}

void ItemListModel::Appended(int first, int count) {
  if (count <= 0) return;
  beginInsertRows({}, first, first + count - 1);
  shown_ = first + count;
  endInsertRows();
}

int ItemListModel::ColumnWidth(int column) {
  return column >= 0 && column < kColumns ? kWidths[column] : 100;
}

}  // namespace vendral::gui
