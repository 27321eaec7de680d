#pragma once

#include <istream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vendral::collect {

// One row of the item list; all texts GBK.
struct ItemRow {
  std::string name;     // column 0 "名称"
  std::string price;    // column 1 "价格"
  std::string address;  // column 2 "宝贝地址"
  std::string id;       // column 3 "ID"

  bool operator==(const ItemRow&) const = default;
};

// The item list with its selection. Owned by the UI thread; a run works on a copy of the rows
// taken at its start and hands selection changes back through the Shell.
class ItemList {
 public:
  const std::vector<ItemRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void Append(ItemRow row) { rows_.push_back(std::move(row)); }
  void Clear();
  void ReplaceRows(std::vector<ItemRow> rows);

  // Removes rows whose id column is empty; returns how many were removed.
  int RemoveRowsWithoutId();

  void Select(int rowIndex);
  const std::set<int>& Selection() const { return selection_; }
  void ClearSelection() { selection_.clear(); }

  // Removes the selected rows themselves and clears the selection.
  void DeleteSelectedRows();

 private:
  std::vector<ItemRow> rows_;
  std::set<int> selection_;
};

// Reads a list file (GBK, "name||id||price||address" per line, CR LF or LF); lines without exactly
// four fields are skipped.
std::vector<ItemRow> ReadListFile(std::istream& in);

// Writes rows in the list-file form, every line ending in CR LF; blanks at the very start are
// trimmed as the export does.
void WriteListFile(std::ostream& out, const std::vector<ItemRow>& rows);

}  // namespace vendral::collect
