#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "desktop/desktop_view.h"

namespace vendral::gui {

// Shows the program's item list in `超级列表框1`: columns "名称", "价格", "宝贝地址", "ID". The rows
// live in the program; this model is told when they change and reads them as they are shown.
class ItemListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  using RowSource = std::function<desktop::ShownRow(int index)>;
  explicit ItemListModel(RowSource rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows changed as a whole.
  void Reset(int rowCount);
  // `count` rows were appended at `first`.
  void Appended(int first, int count);

  // Column widths of the view, in pixels.
  static int ColumnWidth(int column);

 private:
  RowSource rows_;
  int shown_ = 0;  // the rows the view knows of
};

}  // namespace vendral::gui
