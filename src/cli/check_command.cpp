#include "cli/check_command.h"

#include "app/program_sources.h"
#include "cli/cli_texts.h"
#include "package/banned_terms.h"
#include "package/package_check.h"

namespace vendral::cli {

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dataDir;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 1 || files[0].starts_with("--")) {
    err << "vendral-cli check: give one package file: vendral-cli check [--data-dir DIR] PACKAGE.csv\n";
    return 2;
  }
  const std::string& path = files[0];
  // The seller's own list of banned terms lives in the data folder, as the other commands find it.
  const package::BannedTermsLoad terms = package::LoadBannedTerms(app::ResolveDataFolder(dataDir));
  if (terms.file == package::SellerTermsFile::Unreadable)
    err << "vendral-cli check: cannot read " << terms.path << "; checking with the program's own list of terms\n";
  const package::PackageCheckReport report = package::CheckPackageFile(path, *terms.terms);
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
