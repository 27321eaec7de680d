/*
 * Implements the sheet command: it reads --list and --out value pairs, loads the list file, and
 * writes its rows as a workbook. It reports success on `out` and every problem on `err`.
 */
#include "cli/sheet_command.h"

#include "cli/cli_texts.h"
#include "collect/list_sheet.h"

namespace vendral::cli {

int RunSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string listPath;
  std::string outPath;
  for (size_t i = 0; i < args.size(); ++i) {
    // Only --list and --out are known; a repeated flag keeps its last value.
    std::string* target = args[i] == "--list" ? &listPath : args[i] == "--out" ? &outPath : nullptr;
    if (!target) {
      err << "vendral-cli sheet: unknown argument '" << args[i] << "'\n";
      return 2;
    }
    // A flag as the last argument has no value to take, so it is a usage error.
    if (i + 1 >= args.size()) {
      err << "vendral-cli sheet: " << args[i] << " needs a value\n";
      return 2;
    }
    *target = args[++i];
  }
  if (listPath.empty() || outPath.empty()) {
    err << "vendral-cli sheet: --list LIST.txt and --out FILE.xlsx are required\n";
    return 2;
  }
  std::vector<collect::ItemRow> rows;
  // Any status but Read, Missing included, exits with 2; only a failed workbook write gives 1.
  if (const collect::ListFileStatus status = collect::LoadListFile(listPath, rows);
      status != collect::ListFileStatus::Read) {
    err << "vendral-cli sheet: " << ListFileProblem(status, listPath) << "\n";
    return 2;
  }
  if (const std::string error = collect::WriteListSheet(outPath, rows); !error.empty()) {
    err << "vendral-cli sheet: " << error << "\n";
    return 1;
  }
  out << "wrote " << rows.size() << " rows to " << outPath << "\n";
  return 0;
}

}  // namespace vendral::cli
