#include "collect/item_list.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "text/gbk_codec.h"

namespace vendral::collect {

void ItemList::Clear() {
  rows_.clear();
  selection_.clear();
}

void ItemList::ReplaceRows(std::vector<ItemRow> rows) {
  rows_ = std::move(rows);
  selection_.clear();
}

int ItemList::RemoveRowsWithoutId() {
  const auto before = rows_.size();
  std::erase_if(rows_, [](const ItemRow& row) { return row.id.empty(); });
  selection_.clear();
  return static_cast<int>(before - rows_.size());
}

void ItemList::Select(int rowIndex) {
  if (rowIndex >= 0 && rowIndex < RowCount()) selection_.insert(rowIndex);
}

void ItemList::DeleteSelectedRows() {
  // Erase from the bottom so the indexes above stay valid.
  for (auto it = selection_.rbegin(); it != selection_.rend(); ++it) rows_.erase(rows_.begin() + *it);
  selection_.clear();
}

std::vector<ItemRow> ReadListFile(std::istream& in) {
  std::vector<ItemRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Every separator ends a field; text after the last separator is a field only when not empty.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t hit; (hit = line.find("||", start)) != std::string::npos; start = hit + 2)
      fields.push_back(line.substr(start, hit - start));
    if (start < line.size()) fields.push_back(line.substr(start));
    if (fields.size() != 4) continue;
    rows.push_back(ItemRow{fields[0], fields[2], fields[3], fields[1]});
  }
  return rows;
}

void WriteListFile(std::ostream& out, const std::vector<ItemRow>& rows) {
  std::string textOut;
  for (const auto& row : rows) textOut += row.name + "||" + row.id + "||" + row.price + "||" + row.address + "\r\n";
  out << text::TrimBlanks(textOut);
}

}  // namespace vendral::collect
