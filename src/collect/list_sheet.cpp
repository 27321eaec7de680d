#include "collect/list_sheet.h"

#include <xlsxwriter.h>

#include <cstdio>

#include "text/atomic_file.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::collect {

using namespace text::literals;

std::string WriteListSheet(const std::string& path, const std::vector<ItemRow>& rows) {
  // The library writes the file itself; it goes beside the target first so that a failed write
  // leaves the previous sheet in place.
  const std::string temp = text::SiblingTempPath(path);
  lxw_workbook* workbook = workbook_new(temp.c_str());
  if (!workbook) return "cannot create " + temp;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* textFormat = workbook_add_format(workbook);
  format_set_num_format(textFormat, "@");

  lxw_error error = LXW_NO_ERROR;
  auto put = [&](size_t row, lxw_col_t column, const std::string& gbk) {
    if (error != LXW_NO_ERROR) return;
    const std::string utf8 = text::GbkToUtf8(gbk);
    // An empty text still gets the text format, as every cell written does.
    error = utf8.empty() ? worksheet_write_blank(sheet, static_cast<lxw_row_t>(row), column, textFormat)
                         : worksheet_write_string(sheet, static_cast<lxw_row_t>(row), column, utf8.c_str(), textFormat);
  };
  put(0, 0, "宝贝名称"_gbk);
  put(0, 1, "宝贝价格"_gbk);
  put(0, 2, "宝贝地址"_gbk);
  for (size_t i = 0; i < rows.size(); ++i) {
    put(i + 1, 0, rows[i].name);
    put(i + 1, 1, rows[i].price);
    put(i + 1, 2, rows[i].address);
  }
  const lxw_error closed = workbook_close(workbook);
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    return std::string("cannot write ") + path + ": " + lxw_strerror(error);
  }
  return text::CommitTempFile(temp, path);
}

}  // namespace vendral::collect
