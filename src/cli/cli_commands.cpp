#include "cli/cli_commands.h"

#include <algorithm>
#include <array>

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

using CommandRunner = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One command: its name, what `vendral-cli NAME --help` prints, and what runs it.
struct Command {
  const char* name;
  const char* synopsis;  // the lines of the program's usage
  const char* details;   // what --help adds: each option and the exit statuses
  CommandRunner run;
};

const std::array<Command, 5> kCommands = {{
    {"generate",
     "  vendral-cli generate --list LIST.txt --out OUT.csv [--format 4|5|5n] [--options OPTIONS.ini]\n"
     "                       [--endpoints ENDPOINTS.ini] [--credentials FILE|URL] [--data-dir DIR]\n"
     "                       [--remaining LEFT.txt] [--strict] [--resume | --restart]\n",
     "Downloads every item of LIST.txt and writes the import package OUT.csv with its picture folder.\n"
     "  --list LIST.txt           the list file (name||id||price||address lines, GBK)\n"
     "  --out OUT.csv             the package; \".csv\" is added to a file name without an extension\n"
     "  --format 4|5|5n           the layout (5n: the native 5.x layout); default: the options file's\n"
     "  --options OPTIONS.ini     the settings; default: DATA/options/options.ini\n"
     "  --endpoints ENDPOINTS.ini the marketplace's hosts; default: DATA/endpoints.ini\n"
     "  --credentials FILE|URL    the application keys; default: DATA/credentials.txt\n"
     "  --data-dir DIR            the data folder; default: $VENDRAL_DATA_DIR, else ~/.local/share/vendral\n"
     "  --remaining LEFT.txt      writes the rows that failed or were not processed\n"
     "  --strict                  an item with missing parts counts as failed\n"
     "  --resume                  continues the interrupted run of the same --out\n"
     "  --restart                 drops an interrupted run's journal and starts over\n"
     "exit status: 0 written, 1 not written, 2 usage or an interrupted run met, 3 no application keys,\n"
     "5 the disk or a folder refused a write, 6 another run is writing the same package\n",
     [](const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
       return RunGenerate(args, out, err, ErrorIsTerminal());
     }},
    {"add",
     "  vendral-cli add --mode item|category|shop --list LIST.txt [--pages FIRST-LAST] [--page-wait-ms N]\n"
     "                  [--endpoints ENDPOINTS.ini] [--data-dir DIR] ADDRESS\n",
     "Appends the rows ADDRESS gives (an item page, or every page of a category or shop) to LIST.txt.\n"
     "  --mode item|category|shop how ADDRESS is read\n"
     "  --list LIST.txt           the list file to append to (created when missing)\n"
     "  --pages FIRST-LAST        the pages of a listing of more than 35 pages (at most 36)\n"
     "  --page-wait-ms N          the least time per listing page (default 3000)\n"
     "  --endpoints ENDPOINTS.ini the marketplace's hosts; default: DATA/endpoints.ini\n"
     "  --data-dir DIR            the data folder\n"
     "exit status: 0 rows appended, 1 none, 2 usage, 4 a page range is needed or invalid\n",
     &RunAdd},
    {"sheet", "  vendral-cli sheet --list LIST.txt --out FILE.xlsx\n",
     "Writes the list as a workbook (宝贝名称, 宝贝价格, 宝贝地址; every cell text).\n"
     "exit status: 0 written, 1 not written, 2 usage\n",
     &RunSheet},
    {"check", "  vendral-cli check [--data-dir DIR] PACKAGE.csv\n",
     "Reads a package of any layout with its picture folder and prints one line per finding.\n"
     "  --data-dir DIR            the data folder holding banned_words.txt\n"
     "exit status: 0 no errors, 1 errors, 2 the file cannot be read or is no package\n",
     &RunCheck},
    {"keys", "  vendral-cli keys import FILE|URL | list | remove KEY   [--data-dir DIR]\n",
     "The application keys in DATA/credentials.txt, the file the window's key page writes, with the\n"
     "same checks (an 8-character key and a 32-character secret per pair). Secrets are never printed.\n"
     "  import FILE    adds the file's usable pairs; each entry that cannot be used is named on stderr\n"
     "  import URL     asks the address at once; when it answers pairs it becomes the keys' source\n"
     "  list           the keys file, how it is kept, and the keys masked\n"
     "  remove KEY     the pair of KEY (the key, or as list shows it), or the address\n"
     "  --data-dir DIR the data folder\n"
     "exit status: 0 done, 1 nothing added or removed, 2 usage, 3 (list) fewer than two usable pairs\n",
     &RunKeys},
}};

std::string Usage() {
  std::string usage = "usage:\n";
  for (const Command& command : kCommands) usage += command.synopsis;
  usage += "  vendral-cli COMMAND --help | vendral-cli --version | --help\n";
  return usage;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << Usage();
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    out << "vendral-cli " << app::ReleaseVersionText() << "\n";
    return 0;
  }
  const auto command = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const Command& candidate) { return args[0] == candidate.name; });
  if (command == kCommands.end()) {
    err << "vendral-cli: unknown command '" << args[0] << "'\n" << Usage();
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (AsksForHelp(rest)) {
    out << "usage:\n" << command->synopsis << "\n" << command->details;
    return 0;
  }
  if (const std::string missing = text::MissingTextConverters(); !missing.empty()) {
    err << "vendral-cli: this system's iconv lacks the conversions " << missing
        << "; the import package and list files are GBK and cannot be written without them\n";
    return 2;
  }
  return command->run(rest, out, err);
}

}  // namespace vendral::cli
