/*
 * Keeps the item list as parallel row and key vectors plus a set of marked keys, and reads and
 * writes the "||"-separated list file. Every deletion goes through DeleteRowsAt, which removes a
 * row, its key and its mark together so the three stay consistent. LoadListFile reads the whole
 * file before parsing. SaveListFile renders the whole text in memory before the file is replaced
 * in one step.
 */
#include "collect/item_list.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "text/atomic_file.h"
#include "text/gbk_codec.h"
#include "text/utf8_path.h"
#include "text/whole_file.h"

namespace vendral::collect {

int ItemList::IndexOf(RowKey key) const {
  // A linear search, so each lookup costs time in proportion to the row count.
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  return found == keys_.end() ? -1 : static_cast<int>(found - keys_.begin());
}

RowKey ItemList::Append(ItemRow row) {
  rows_.push_back(std::move(row));
  keys_.push_back(nextKey_);
  // Keys start at 1 and only grow; Clear does not reset nextKey_, so a key from before a Clear
  // never names a later row.
  return nextKey_++;
}

void ItemList::Clear() {
  rows_.clear();
  keys_.clear();
  marks_.clear();
}

void ItemList::ReplaceRows(std::vector<ItemRow> rows) {
  // Every row gets a fresh key and all marks are dropped.
  Clear();
  for (auto& row : rows) Append(std::move(row));
}

int ItemList::RemoveRowsWithoutId() {
  std::set<int> indexes;
  for (int index = 0; index < RowCount(); ++index)
    if (rows_[static_cast<size_t>(index)].id.empty()) indexes.insert(index);
  return DeleteRowsAt(indexes);
}

int ItemList::DeleteRows(const std::set<RowKey>& keys) {
  std::set<int> indexes;
  for (int index = 0; index < RowCount(); ++index)
    if (keys.contains(keys_[static_cast<size_t>(index)])) indexes.insert(index);
  return DeleteRowsAt(indexes);
}

int ItemList::DeleteRowsAt(const std::set<int>& indexes) {
  int deleted = 0;
  // From the bottom, so that the indexes still to come stay valid.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    // Out-of-range indexes are skipped and not counted, and the set already removes duplicates;
    // {1, 3} deletes index 3 first, then 1.
    if (*it < 0 || *it >= RowCount()) continue;
    const auto at = static_cast<size_t>(*it);
    marks_.erase(keys_[at]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
    ++deleted;
  }
  return deleted;
}

void ItemList::Mark(RowKey key) {
  // Keys not in the list are ignored, so marks only name rows that exist.
  if (IndexOf(key) >= 0) marks_.insert(key);
}

std::vector<ItemRow> ReadListFile(std::istream& in) {
  std::vector<ItemRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Every separator ends a field; text after the last separator is a field only when not empty.
    std::vector<std::string> fields;
    size_t start = 0;
    // "a||7||9.5||x" splits into a, 7, 9.5 and x; a trailing "||" after x ends the last field and
    // adds no fifth one.
    for (size_t hit; (hit = line.find("||", start)) != std::string::npos; start = hit + 2)
      fields.push_back(line.substr(start, hit - start));
    if (start < line.size()) fields.push_back(line.substr(start));
    if (fields.size() != 4) continue;
    // The file order is name, id, price, address, while ItemRow stores price before address and id
    // last.
    rows.push_back(ItemRow{fields[0], fields[2], fields[3], fields[1]});
  }
  return rows;
}

void WriteListFile(std::ostream& out, const std::vector<ItemRow>& rows) {
  std::string textOut;
  for (const auto& row : rows) textOut += row.name + "||" + row.id + "||" + row.price + "||" + row.address + "\r\n";
  // The whole text is trimmed once, not each row.
  out << text::TrimBlanks(textOut);
}

ListFileStatus LoadListFile(const std::string& path, std::vector<ItemRow>& rows) {
  std::string content;
  if (!text::ReadWholeFile(path, content)) {
    std::error_code error;
    const bool exists = std::filesystem::exists(text::PathFromUtf8(path), error);
    // Only a path the filesystem reports as absent is Missing; an error in that check counts as
    // Unreadable.
    return !exists && !error ? ListFileStatus::Missing : ListFileStatus::Unreadable;
  }
  std::istringstream in(content);
  rows = ReadListFile(in);
  return ListFileStatus::Read;
}

std::string SaveListFile(const std::string& path, const std::vector<ItemRow>& rows) {
  std::ostringstream out;
  WriteListFile(out, rows);
  return text::ReplaceFileAtomically(path, out.str());
}

}  // namespace vendral::collect
