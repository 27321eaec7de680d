#include "collect/list_sheet.h"

namespace vendral::collect {

// The Windows build has no spreadsheet writer: libxlsxwriter exists in Debian for Linux only. The
// sheet command and the spreadsheet view say so instead of writing a file.
std::string WriteListSheet(const std::string& path, const std::vector<ItemRow>&) {
  return "cannot write " + path +
         ": this Windows build has no spreadsheet writer (libxlsxwriter is not built for Windows); "
         "the list file itself opens in any spreadsheet program";
}

}  // namespace vendral::collect
