#pragma once

#include <QAbstractTableModel>
#include <set>
#include <vector>

#include "collect/item_list.h"

namespace vendral::gui {

// Shows the core's ItemList in `超级列表框1`: columns "名称", "价格", "宝贝地址", "ID". Every change to
// the rows goes through here so that the view and the count stay right.
class ItemListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ItemListModel(collect::ItemList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  collect::ItemList& List() { return list_; }
  const collect::ItemList& List() const { return list_; }

  void Append(collect::ItemRow row);
  void ReplaceRows(std::vector<collect::ItemRow> rows);
  void Clear();
  // Deletes exactly these rows; returns how many.
  int DeleteRows(const std::set<collect::RowKey>& keys);
  // Runs `change` on the list (which may remove or reorder rows) and shows the result.
  template <typename Change>
  void Rebuild(Change change) {
    beginResetModel();
    change(list_);
    endResetModel();
    emit countChanged(list_.RowCount());
  }

  // Column widths of the view, in pixels.
  static int ColumnWidth(int column);

 signals:
  void countChanged(int rows);

 private:
  collect::ItemList& list_;
};

}  // namespace vendral::gui
