#include "cli/generate_command.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "app/app_state.h"
#include "app/credentials.h"
#include "app/data_folder_move.h"
#include "app/key_store.h"
#include "app/package_generator.h"
#include "app/program_sources.h"
#include "app/system_data_folder.h"
#include "cli/cli_shell.h"
#include "cli/cli_texts.h"
#include "net/cookie_store.h"
#include "package/banned_terms.h"
#include "run/run_journal.h"
#include "text/gbk_codec.h"
#include "text/local_time.h"
#include "text/utf8_path.h"

namespace vendral::cli {
namespace {

namespace fs = std::filesystem;

struct GenerateOptions {
  std::string listPath;
  std::string outPath;
  std::string format;
  std::string optionsPath;
  std::string endpointsPath;
  std::string credentialsSource;
  std::string dataDir;
  std::string remainingPath;
  bool strict = false;
  bool resume = false;
  bool restart = false;
};

// Parses "--name value" pairs; returns an error text or empty.
std::string ParseArgs(const std::vector<std::string>& args, GenerateOptions& options) {
  const std::map<std::string, std::string GenerateOptions::*> flags = {
      {"--list", &GenerateOptions::listPath},           {"--out", &GenerateOptions::outPath},
      {"--format", &GenerateOptions::format},           {"--options", &GenerateOptions::optionsPath},
      {"--endpoints", &GenerateOptions::endpointsPath}, {"--credentials", &GenerateOptions::credentialsSource},
      {"--data-dir", &GenerateOptions::dataDir},        {"--remaining", &GenerateOptions::remainingPath},
  };
  const std::map<std::string, bool GenerateOptions::*> switches = {
      {"--strict", &GenerateOptions::strict},
      {"--resume", &GenerateOptions::resume},
      {"--restart", &GenerateOptions::restart},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    if (const auto on = switches.find(args[i]); on != switches.end()) {
      options.*(on->second) = true;
      continue;
    }
    const auto flag = flags.find(args[i]);
    if (flag == flags.end()) return "unknown argument '" + args[i] + "'";
    if (i + 1 >= args.size()) return args[i] + " needs a value";
    options.*(flag->second) = args[++i];
  }
  if (options.listPath.empty()) return "--list LIST.txt is required";
  if (options.outPath.empty()) return "--out OUT.csv is required";
  if (options.resume && options.restart) return "--resume and --restart exclude each other";
  if (!options.format.empty() && options.format != "4" && options.format != "5" && options.format != "5n")
    return "--format takes 4, 5 or 5n";
  return {};
}

// The layout --format names: 5n is the native 5.x form (SAVE/type 6).
package::PackageLayout FormatLayout(const std::string& format) {
  if (format == "4") return package::PackageLayout::Version4;
  return format == "5n" ? package::PackageLayout::Version5Native : package::PackageLayout::Version5;
}

void DrawProgress(std::ostream& err, int done, int total, int succeeded) {
  const int width = 30;
  const int filled = total > 0 ? done * width / total : width;
  err << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(width - filled), ' ')
      << "] " << done << "/" << total << "  ok " << succeeded << std::flush;
}

}  // namespace

namespace {

// The list file as the run's list; an exit status when it cannot be used.
std::optional<int> LoadRunList(const GenerateOptions& options, collect::ItemList& list, std::ostream& err) {
  std::vector<collect::ItemRow> listRows;
  if (collect::LoadListFile(options.listPath, listRows) != collect::ListFileStatus::Read) {
    err << "vendral-cli generate: " << ListFileProblem(collect::ListFileStatus::Unreadable, options.listPath) << "\n";
    return 2;
  }
  list.ReplaceRows(std::move(listRows));
  if (list.RowCount() == 0) {
    err << "vendral-cli generate: the list file holds no item rows\n";
    return 2;
  }
  return std::nullopt;
}

// --strict: an item missing parts after its tries gets no row, whatever the options file says.
void ApplyStrict(const GenerateOptions& options, app::LiveSettings& settings) {
  if (!options.strict) return;
  run::GenerationSettings page = settings.Get().page;
  page.incompleteAsFailed = true;
  settings.SetPage(page);
}

// The options file with --format and --strict over it.
void LoadRunSettings(const GenerateOptions& options, const std::string& dataFolder, app::LiveSettings& settings) {
  settings.Load(options.optionsPath.empty() ? dataFolder + "/options/options.ini" : options.optionsPath);
  if (!options.format.empty()) settings.ForceLayout(FormatLayout(options.format));
  ApplyStrict(options, settings);
}

// A seller's rule that cannot be read refuses the run (exit 2), naming the key and where it stands.
std::optional<int> RefuseUnreadableRule(const app::LiveSettings::Snapshot& settings, const std::string& where,
                                        std::ostream& err) {
  const auto rules = item::ReadSellerRules(settings.page.rules);
  if (!rules.unreadable) return std::nullopt;
  err << "vendral-cli generate: " << where << "'s [RULES] " << RuleKeyText(*rules.unreadable) << " cannot be read\n";
  return 2;
}

// What the claimed package's journal decides, read under the package's locks: one left without
// --resume or --restart, one that cannot be read, or a layout the resumed run cannot change to
// give an exit status; otherwise the run goes on, resuming when `resume` is set.
std::optional<int> DecideFromJournal(const GenerateOptions& options, const run::PackageClaim& claim,
                                     const app::LiveSettings::Snapshot& settings, bool& resume, CliShell& shell,
                                     const text::LocalClock& clock, std::ostream& err) {
  const std::string& packagePath = claim.path.boxText;
  const bool journalLeft = claim.journal || claim.journalUnreadable;
  if (journalLeft && !options.resume && !options.restart) {
    err << "vendral-cli generate: " << InterruptedRunText(packagePath) << "\n";
    return 2;
  }
  resume = options.resume && claim.journal;
  if (options.resume && claim.journalUnreadable) {
    err << "vendral-cli generate: " << UnreadableJournalText(claim.journalPath) << "\n";
    return 2;
  }
  if (options.resume && !claim.journal)
    shell.AppendLog(text::LogTime(clock.Now()) + text::Utf8ToGbk(NoJournalText()) + "\r\n");
  if (!resume) return RefuseUnreadableRule(settings, "the options file", err);
  // Half the package is written in the journal's layout; another one cannot be asked for now.
  if (!options.format.empty() && FormatLayout(options.format) != claim.journal->header.layout) {
    err << "vendral-cli generate: " << ResumedLayoutText(options.format, packagePath) << "\n";
    return 2;
  }
  // The resumed run is made of the journal's settings, whatever the options file holds now.
  app::LiveSettings journalSettings;
  journalSettings.LoadText(claim.journal->header.settingsSnapshot);
  return RefuseUnreadableRule(journalSettings.Get(), "the interrupted run's journal", err);
}

// Waits for the run's end with the progress bar, then says how it went and writes the list of the
// items left; the exit status of the whole command.
int FinishRun(const GenerateOptions& options, run::RunController& controller, CliShell& shell,
              const std::string& dataFolder, bool progressBar, std::ostream& err) {
  while (controller.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (progressBar) {
      std::lock_guard lock(shell.OutputMutex());
      const run::RunProgress& progress = shell.ProgressLocked();
      DrawProgress(err, progress.itemsDone, progress.totalItems, progress.successCount);
    }
  }
  controller.WaitUntilIdle();
  if (progressBar) err << "\n";

  const auto run = controller.CurrentRun();
  if (run->storageFailure) err << "vendral-cli generate: " << StorageFailureText(*run->storageFailure) << "\n";
  // The counts are the package's: a resumed run's include the items journaled before.
  err << "total " << run->journaledBefore + run->totalItems << ", succeeded "
      << run->journaledBefore + run->successCount << " (incomplete " << run->incompleteCount << "), failed "
      << run->failureCount << "; package " << (run->packageWritten ? "written to " : "NOT written: ")
      << run->packagePath << "\n";
  if (run->packageWritten)
    err << CheckSummaryText(package::CheckPackageFile(run->packagePath, *package::LoadBannedTerms(dataFolder).terms))
        << "\n";

  if (!options.remainingPath.empty()) {
    std::string error;
    shell.WithList([&](collect::ItemList& rows) { error = collect::SaveListFile(options.remainingPath, rows.Rows()); });
    if (!error.empty()) err << "vendral-cli generate: cannot write " << options.remainingPath << "\n";
  }
  if (run->packageWritten) return 0;
  return run->storageFailure ? kGenerateStorageFailure : 1;
}

}  // namespace

int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressBar) {
  GenerateOptions options;
  if (const std::string error = ParseArgs(args, options); !error.empty()) {
    err << "vendral-cli generate: " << error << "\n";
    return 2;
  }
  const std::string dataFolder = app::ResolveDataFolder(options.dataDir);
  const app::EndpointsResult endpoints = app::LoadProgramEndpoints(options.endpointsPath, dataFolder);
  if (!endpoints.settings) {
    err << "vendral-cli generate: " << endpoints.error << "\n";
    return 2;
  }
  const net::NetContext context = app::MakeNetContext(*endpoints.settings, std::make_shared<net::CookieStore>());

  // An older Windows layout kept the journals and the category cache beside the settings.
  const app::FolderMove moved = app::MoveMachineFiles(dataFolder, app::LocalDataFolder(dataFolder));
  if (!moved.moved.empty())
    out << "moved " << moved.moved.size() << " of this machine's files (logs, run journals, caches) from " << dataFolder
        << " to " << app::LocalDataFolder(dataFolder) << "\n";
  for (const std::string& left : moved.left) err << "vendral-cli generate: not moved: " << left << "\n";

  // Without enough keys nothing is asked of the marketplace.
  const std::string keySource = app::ResolveCredentialsSource(options.credentialsSource, dataFolder);
  const app::KeyLoad keys = app::LoadKeys(keySource, context);
  if (keys.readableByOthers)
    err << "vendral-cli generate: warning: " << keys.file << " can be read by other users (chmod 600 " << keys.file
        << ")\n";
  const std::vector<app::Credential>& credentials = keys.keys.pairs;
  if (credentials.size() < app::kMinimumCredentials) {
    err << CredentialFailureText(keys, keySource) << "\n";
    return 3;
  }
  collect::ItemList list;
  if (const auto status = LoadRunList(options, list, err)) return *status;
  app::AppState state;
  state.credentials = credentials;
  LoadRunSettings(options, dataFolder, state.settings);

  CliShell shell(out, list);
  text::SystemLocalClock clock;
  app::GeneratorSetup setup{dataFolder, "", context};
  setup.programName = "vendral-cli";
  app::PackageGenerator generator(state, *endpoints.settings, std::move(setup), shell, clock);
  run::RunController& controller = generator.Controller();

  // The package and its journal are found by the file --out names, however it is spelled.
  if (const auto refused = controller.ChoosePath(options.outPath)) {
    err << "提示: " << PathRefusedText(refused->reason) << "\n";
    return 2;
  }
  const std::string packagePath = controller.PathBoxText();
  if (list.RowCount() > run::kMaxRunRows) {
    err << "提示: " << TooManyRowsText() << "\n";
    return 2;
  }
  // The package is taken first, then its journal read and the run decided: another run cannot
  // extend the journal between what is read here and what the run continues.
  run::ClaimResult claimed = controller.ClaimPackage();
  if (claimed.outcome == run::StartOutcome::PackageInUse) {
    err << "vendral-cli generate: " << PackageInUseText(claimed.heldBy, packagePath) << "\n";
    return kGeneratePackageInUse;
  }
  if (claimed.outcome == run::StartOutcome::StorageRefused) {
    err << "vendral-cli generate: " << StorageFailureText(*claimed.storageError) << "\n";
    return kGenerateStorageFailure;
  }
  if (!claimed.claim) return 2;
  bool resume = false;
  if (const auto status = DecideFromJournal(options, *claimed.claim, state.settings.Get(), resume, shell, clock, err))
    return *status;

  // A resumed run is made of the journal's settings; --strict given now still counts.
  const auto amend = [&](app::LiveSettings& settings) { ApplyStrict(options, settings); };
  // No worker runs yet, so the list needs no lock here; the workers report through the shell.
  const run::StartResult started =
      resume ? generator.Resume(list, std::move(*claimed.claim), amend)
             : controller.StartClaimed(list, std::move(*claimed.claim), run::StartMode::Fresh);
  if (started.outcome == run::StartOutcome::TooManyRows) err << "提示: " << TooManyRowsText() << "\n";
  if (started.outcome == run::StartOutcome::StorageRefused) {
    err << "vendral-cli generate: " << StorageFailureText(*started.storageError) << "\n";
    return kGenerateStorageFailure;
  }
  if (started.outcome != run::StartOutcome::Started) return 2;
  shell.WithList([&](collect::ItemList& rows) {
    rows.DeleteRows({started.rowsWithoutId.begin(), started.rowsWithoutId.end()});
  });
  return FinishRun(options, controller, shell, dataFolder, progressBar, err);
}

}  // namespace vendral::cli
