#include "cli/cli_commands.h"

#include "app/version.h"
#include "cli/add_command.h"
#include "cli/check_command.h"
#include "cli/generate_command.h"
#include "cli/keys_command.h"
#include "cli/sheet_command.h"
#include "cli/terminal.h"
#include "text/gbk_codec.h"

namespace vendral::cli {
namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  vendral-cli generate --list LIST.txt --out OUT.csv [--format 4|5|5n] [--options OPTIONS.ini]\n"
    "                       [--endpoints ENDPOINTS.ini] [--credentials FILE|URL] [--data-dir DIR]\n"
    "                       [--remaining LEFT.txt] [--strict] [--resume | --restart]\n"
    "  vendral-cli add --mode item|category|shop --list LIST.txt [--pages FIRST-LAST] [--page-wait-ms N]\n"
    "                  [--endpoints ENDPOINTS.ini] [--data-dir DIR] ADDRESS\n"
    "  vendral-cli sheet --list LIST.txt --out FILE.xlsx\n"
    "  vendral-cli check [--data-dir DIR] PACKAGE.csv\n"
    "  vendral-cli keys import FILE|URL | list | remove KEY   [--data-dir DIR]\n"
    "  vendral-cli --version | --help\n";

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? 2 : 0;
  }
  if (const std::string missing = text::MissingTextConverters(); !missing.empty()) {
    err << "vendral-cli: this system's iconv lacks the conversions " << missing
        << "; the import package and list files are GBK and cannot be written without them\n";
    return 2;
  }
  if (args[0] == "--version") {
    out << "vendral-cli " << app::ReleaseVersionText() << "\n";
    return 0;
  }
  if (args[0] == "generate") {
    return RunGenerate(std::vector<std::string>(args.begin() + 1, args.end()), out, err, ErrorIsTerminal());
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "add") return RunAdd(rest, out, err);
  if (args[0] == "sheet") return RunSheet(rest, out, err);
  if (args[0] == "check") return RunCheck(rest, out, err);
  if (args[0] == "keys") return RunKeys(rest, out, err);
  err << "vendral-cli: unknown command '" << args[0] << "'\n" << kUsage;
  return 2;
}

}  // namespace vendral::cli
