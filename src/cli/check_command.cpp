#include "cli/check_command.h"

#include "cli/cli_texts.h"
#include "package/package_check.h"

namespace vendral::cli {

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].starts_with("--")) {
    err << "vendral-cli check: give one package file: vendral-cli check PACKAGE.csv\n";
    return 2;
  }
  const std::string& path = args[0];
  const package::PackageCheckReport report = package::CheckPackageFile(path);
  if (report.problem == package::PackageCheckProblem::Unreadable) {
    err << "vendral-cli check: cannot read " << path << "\n";
    return 2;
  }
  if (report.problem == package::PackageCheckProblem::NotAPackage) {
    err << "vendral-cli check: " << path << " is not a package of the 4.x, 5.x or 5.x native layout\n";
    return 2;
  }
  for (const package::PackageFinding& finding : report.findings) out << FindingText(finding) << "\n";
  out << CheckSummaryText(report) << "\n";
  return report.errors > 0 ? 1 : 0;
}

}  // namespace vendral::cli
