#include <sstream>

#include "collect/item_list.h"
#include "fuzz_support.h"

using namespace vendral::collect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
  const std::vector<ItemRow> rows = ReadListFile(in);
  std::ostringstream out;
  WriteListFile(out, rows);
  std::istringstream again(out.str());
  const std::vector<ItemRow> reread = ReadListFile(again);
  FUZZ_CHECK(reread.size() <= rows.size());
  ItemList list;
  list.ReplaceRows(rows);
  list.RemoveRowsWithoutId();
  return 0;
}
