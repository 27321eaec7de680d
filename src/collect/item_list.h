#pragma once

#include <cstdint>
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

// Identifies a row for as long as it is in its list, whatever rows before it are deleted.
using RowKey = std::uint64_t;

// The item list: its rows, each with a key, and the marks a generation run makes on the rows whose
// items it wrote. The front end owns it on its UI thread (a view shows it; the CLI reads and writes
// it as a list file); a run works on a copy of the rows taken at its start and names rows by key.
class ItemList {
 public:
  const std::vector<ItemRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  RowKey KeyAt(int index) const { return keys_.at(static_cast<size_t>(index)); }
  const std::vector<RowKey>& Keys() const { return keys_; }
  // The row's current index, or -1 when it is no longer in the list.
  int IndexOf(RowKey key) const;

  RowKey Append(ItemRow row);
  void Clear();
  void ReplaceRows(std::vector<ItemRow> rows);

  // Removes rows whose id column is empty; returns how many were removed.
  int RemoveRowsWithoutId();

  // Deletes exactly the rows named (keys no longer in the list are ignored); returns how many.
  int DeleteRows(const std::set<RowKey>& keys);
  // Deletes the rows at these indexes (a view's selection); returns how many.
  int DeleteRowsAt(const std::set<int>& indexes);

  void Mark(RowKey key);
  bool IsMarked(int index) const { return marks_.contains(KeyAt(index)); }
  const std::set<RowKey>& Marks() const { return marks_; }
  void ClearMarks() { marks_.clear(); }

 private:
  std::vector<ItemRow> rows_;
  std::vector<RowKey> keys_;  // parallel to rows_
  std::set<RowKey> marks_;
  RowKey nextKey_ = 1;
};

// Reads a list file (GBK, "name||id||price||address" per line, CR LF or LF); lines without exactly
// four fields are skipped.
std::vector<ItemRow> ReadListFile(std::istream& in);

// Writes rows in the list-file form, every line ending in CR LF; blanks at the very start are
// trimmed as the export does.
void WriteListFile(std::ostream& out, const std::vector<ItemRow>& rows);

// What LoadListFile found at the path.
enum class ListFileStatus { Read, Missing, Unreadable };

// Reads the list file at `path` (file-name bytes) into `rows`; `rows` is untouched unless Read.
ListFileStatus LoadListFile(const std::string& path, std::vector<ItemRow>& rows);

// Writes rows as a list file at `path`, replacing it in one step (written beside, flushed to the
// disk, renamed) so that a failed write never leaves half a list. Returns an empty text on success,
// else why it failed (UTF-8).
std::string SaveListFile(const std::string& path, const std::vector<ItemRow>& rows);

}  // namespace vendral::collect
