// Interrupted runs against the simulator: a run stopped by a refused write keeps its journal, and
// `vendral-cli generate --resume` requests only the items the journal does not hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "app/app_state.h"
#include "app/credentials.h"
#include "app/package_generator.h"
#include "app/program_sources.h"
#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/generate_command.h"
#include "marketsim/marketsim.h"
#include "net/cookie_store.h"
#include "package/package_path.h"
#include "package/package_reader.h"
#include "run/run_journal.h"
#include "support/csv_records.h"
#include "support/faulty_file_store.h"
#include "support/scratch_folder.h"
#include "text/file_lock.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/whole_file.h"

namespace vendral {
namespace {

namespace fs = std::filesystem;
using namespace text::literals;

// Records what a run reports; enough to wait for its end.
class QuietShell final : public run::RunShell {
 public:
  void AppendLog(const std::string&) override {}
  void RunPhaseChanged(run::RunPhase) override {}
  void RunProgressChanged(const run::RunProgress&) override {}
  void RowSucceeded(collect::RowKey) override {}
  void PackagePathChanged(const std::string&) override {}
  void RunEnded(const run::RunOutcome& outcome) override { ended = outcome; }
  std::optional<run::RunOutcome> ended;
};

class RunJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    marketsim::SimOptions options;
    options.outDir = (scratch_ / "sim").string();
    options.items = 12;
    fs::create_directories(options.outDir);
    sim_ = std::make_unique<marketsim::MarketSim>(options);
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    std::ofstream list(scratch_ / "list.txt", std::ios::binary);
    for (const auto& item : sim_->GetCatalogue().Items()) {
      ids_.push_back(item.id);
      list << "item" << item.id << "||" << item.id << "||1||" << sim_->ItemAddress(item.id) << "\r\n";
    }
  }

  // The journal of the package a path names, in the test's data folder.
  std::string JournalOf(const std::string& chosenPath) const {
    return run::JournalPathFor(app::JournalFolder((scratch_ / "data").string()), *package::PackageIdentity(chosenPath));
  }

  std::vector<std::string> CliArgs(const std::string& package) const {
    return {"generate",
            "--list",
            (scratch_ / "list.txt").string(),
            "--out",
            package,
            "--endpoints",
            sim_->EndpointsFile(),
            "--credentials",
            sim_->CredentialsFile(),
            "--data-dir",
            (scratch_ / "data").string()};
  }

  // Runs the list through a generator on the local disk whose writes to the paths `fails` names are
  // refused with `code` (a full disk by default); returns how the run ended.
  run::RunOutcome RunUntilRefused(const std::string& chosenPath, std::function<bool(const std::string&)> fails,
                                  int code = ENOSPC, const std::function<void(app::AppState&)>& setUp = {}) {
    const std::string dataFolder = (scratch_ / "data").string();
    const app::EndpointsResult endpoints = app::LoadProgramEndpoints(sim_->EndpointsFile(), dataFolder);
    EXPECT_TRUE(endpoints.settings);
    const net::NetContext context = app::MakeNetContext(*endpoints.settings, std::make_shared<net::CookieStore>());
    app::AppState state;
    state.credentials = app::LoadCredentials(sim_->CredentialsFile(), context);
    if (setUp) setUp(state);
    testing::FaultyFileStore files;
    files.FailWhen(std::move(fails), code);
    QuietShell shell;
    text::SystemLocalClock clock;
    app::PackageGenerator generator(state, *endpoints.settings, app::GeneratorSetup{dataFolder, "", context, &files},
                                    shell, clock);
    collect::ItemList list;
    std::vector<collect::ItemRow> rows;
    EXPECT_EQ(collect::LoadListFile((scratch_ / "list.txt").string(), rows), collect::ListFileStatus::Read);
    list.ReplaceRows(rows);
    EXPECT_FALSE(generator.Controller().ChoosePath(chosenPath));
    EXPECT_EQ(generator.Controller().StartRun(list).outcome, run::StartOutcome::Started);
    generator.Controller().WaitUntilIdle();
    EXPECT_TRUE(shell.ended);
    return shell.ended.value_or(run::RunOutcome{});
  }

  // Interrupts a run of `chosenPath` by a full disk after four journaled items; returns the
  // journal's path.
  std::string InterruptAfterFourItems(const std::string& chosenPath,
                                      const std::function<void(app::AppState&)>& setUp = {}) {
    const std::string journalPath = JournalOf(chosenPath);
    int journalWrites = 0;
    const run::RunOutcome outcome = RunUntilRefused(
        chosenPath, [&](const std::string& path) { return path == journalPath && ++journalWrites > 5; }, ENOSPC, setUp);
    EXPECT_TRUE(outcome.storageFailure);
    const auto journal = run::ReadJournalFile(journalPath);
    EXPECT_TRUE(journal && journal->items.size() == 4u);
    return journalPath;
  }

  // The requests the simulator has seen once no more arrive: a request that a stopped run abandoned
  // may still reach it a moment later (its connection was already queued), and counting before
  // that would blame the next run for it.
  int SettledRequestCount() const {
    int seen = RequestCount();
    for (int quiet = 0, waited = 0; quiet < 3 && waited < 50; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int now = RequestCount();
      quiet = now == seen ? quiet + 1 : 0;
      seen = now;
    }
    return seen;
  }

  int RequestCount() const {
    int count = 0;
    for (const auto& [id, times] : DetailRequests()) count += times;
    return count;
  }

  // How often each item's mobile detail was asked for.
  std::map<int64_t, int> DetailRequests() const {
    std::map<int64_t, int> counts;
    for (const auto& entry : sim_->RequestLog()) {
      if (entry.route != "wdetail") continue;
      counts[std::stoll(entry.target.substr(entry.target.find("id=") + 3))] += 1;
    }
    return counts;
  }

  // The package's item ids (the 5.x layout's num_id column), as often as they occur.
  static std::multiset<std::string> PackageIds(const fs::path& package) {
    std::string bytes;
    text::ReadWholeFile(package.string(), bytes);
    const auto records = testing::ParseCsv(bytes);
    std::multiset<std::string> ids;
    for (size_t r = 3; r < records.size(); ++r) ids.insert(records[r].at(36));
    return ids;
  }

  testing::ScratchFolder scratchFolder_;
  const fs::path& scratch_ = scratchFolder_.Path();
  std::unique_ptr<marketsim::MarketSim> sim_;
  std::vector<int64_t> ids_;
};

TEST_F(RunJournalTest, ResumeRequestsOnlyTheItemsTheJournalDoesNotHold) {
  const std::string package = (scratch_ / "shop.csv").string();
  const std::string dataFolder = (scratch_ / "data").string();
  const std::string journalPath = JournalOf(package);

  // The first run: the journal's disk fills up after four items.
  ASSERT_EQ(InterruptAfterFourItems(package), journalPath);
  const auto journal = run::ReadJournalFile(journalPath);
  ASSERT_TRUE(journal);
  ASSERT_EQ(journal->items.size(), 4u);
  EXPECT_FALSE(fs::exists(package));
  const std::map<int64_t, int> firstRun = DetailRequests();

  std::ostringstream out, err;
  std::vector<std::string> args = CliArgs(package);
  args.push_back("--resume");
  ASSERT_EQ(cli::RunCli(args, out, err), 0) << err.str();
  const std::map<int64_t, int> bothRuns = DetailRequests();
  std::set<int64_t> journaled;
  for (const auto& item : journal->items) journaled.insert(std::stoll(item.listRow.id));
  for (const int64_t id : ids_) {
    const int first = firstRun.contains(id) ? firstRun.at(id) : 0;
    const int again = (bothRuns.contains(id) ? bothRuns.at(id) : 0) - first;
    // Journaled items are never asked for again. The others are asked at least once: a request of
    // the first run that its stop abandoned may reach the simulator late, and a loaded machine may
    // make a request time out and be tried again.
    if (journaled.contains(id)) {
      EXPECT_EQ(again, 0) << id;
    } else {
      EXPECT_GE(again, 1) << id;
    }
  }
  std::multiset<std::string> expected;
  for (const int64_t id : ids_) expected.insert(std::to_string(id));
  EXPECT_EQ(PackageIds(package), expected);
  EXPECT_FALSE(fs::exists(journalPath));
  EXPECT_NE(err.str().find("total 12, succeeded 12"), std::string::npos) << err.str();

  // A --resume without a journal for its package says so and runs from the start.
  std::ofstream(scratch_ / "one.txt", std::ios::binary)
      << "item" << ids_[0] << "||" << ids_[0] << "||1||" << sim_->ItemAddress(ids_[0]) << "\r\n";
  args = CliArgs((scratch_ / "other.csv").string());
  args[2] = (scratch_ / "one.txt").string();
  args.push_back("--resume");
  std::ostringstream out2, err2;
  ASSERT_EQ(cli::RunCli(args, out2, err2), 0) << err2.str();
  EXPECT_NE(out2.str().find("没有这个数据包中断的生成记录，从头开始生成"), std::string::npos);
}

// "--out" spelled in any way that names the same file finds the same journal: relative or absolute,
// without its extension, through "./" and "..".
TEST_F(RunJournalTest, EverySpellingOfAPackageFindsItsJournal) {
  const fs::path before = fs::current_path();
  fs::current_path(scratch_);
  const std::string journalPath = InterruptAfterFourItems("noext");
  const std::string expected = (scratch_ / "noext.csv").string();
  for (const std::string& spelling : {std::string("noext"), std::string("./noext"), std::string("sub/../noext"),
                                      (scratch_ / "noext").string(), (scratch_ / "." / "sub" / ".." / "noext").string(),
                                      std::string("noext.csv"), std::string("./sub/../noext.csv")}) {
    SCOPED_TRACE(spelling);
    const auto identity = package::PackageIdentity(spelling);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->boxText, expected);
  }
  std::ostringstream out, err;
  std::vector<std::string> args = CliArgs("./sub/../noext");
  args.push_back("--resume");
  const int status = cli::RunCli(args, out, err);
  fs::current_path(before);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str().find("没有这个数据包中断的生成记录"), std::string::npos);
  EXPECT_NE(out.str().find("继续上次中断的生成：已完成 4 个宝贝"), std::string::npos) << out.str();
  EXPECT_EQ(PackageIds(expected).size(), ids_.size());
  EXPECT_FALSE(fs::exists(journalPath));
}

// A run that meets an interrupted run's journal without --resume stops before its first request
// and keeps the journal; --restart drops it and starts over.
TEST_F(RunJournalTest, AnInterruptedRunIsNeverDroppedWithoutBeingAsked) {
  const std::string package = (scratch_ / "shop.csv").string();
  const std::string journalPath = InterruptAfterFourItems(package);
  std::string journalBytes;
  ASSERT_TRUE(text::ReadWholeFile(journalPath, journalBytes));
  const int requests = SettledRequestCount();

  std::ostringstream out, err;
  EXPECT_EQ(cli::RunCli(CliArgs(package), out, err), 2);
  EXPECT_NE(err.str().find("--resume"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--restart"), std::string::npos) << err.str();
  const std::string said = err.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  std::vector<std::string> both = CliArgs(package);
  both.insert(both.end(), {"--resume", "--restart"});
  EXPECT_EQ(cli::RunCli(both, out, err), 2);
  EXPECT_EQ(RequestCount(), requests);
  std::string after;
  ASSERT_TRUE(text::ReadWholeFile(journalPath, after));
  EXPECT_EQ(after, journalBytes);

  std::vector<std::string> restart = CliArgs(package);
  restart.push_back("--restart");
  std::ostringstream out2, err2;
  ASSERT_EQ(cli::RunCli(restart, out2, err2), 0) << err2.str();
  EXPECT_GE(RequestCount() - requests, static_cast<int>(ids_.size()));
  EXPECT_EQ(PackageIds(package).size(), ids_.size());
  EXPECT_FALSE(fs::exists(journalPath));
}

// A resumed run is made of the first run's settings (its layout and rules, which the data folder's
// options file does not hold); a --format asking for another layout is refused rather than dropped.
TEST_F(RunJournalTest, AResumeIsMadeOfTheFirstRunsSettings) {
  const std::string package = (scratch_ / "shop.csv").string();
  const std::string journalPath = InterruptAfterFourItems(package, [](app::AppState& state) {
    state.settings.LoadText(std::string("[SAVE]\ntype=4\n[RULES]\ntitle_prefix=") + "【包邮】"_gbk + "\n");
  });
  const int requests = SettledRequestCount();
  std::vector<std::string> args = CliArgs(package);
  args.insert(args.end(), {"--resume", "--format", "5"});
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunCli(args, out, err), 2);
  EXPECT_NE(err.str().find("--format 5"), std::string::npos) << err.str();
  EXPECT_EQ(RequestCount(), requests);
  EXPECT_EQ(run::ReadJournalFile(journalPath)->items.size(), 4u);

  args = CliArgs(package);
  args.insert(args.end(), {"--resume", "--strict"});
  std::ostringstream out2, err2;
  ASSERT_EQ(cli::RunCli(args, out2, err2), 0) << err2.str();
  std::string bytes;
  ASSERT_TRUE(text::ReadWholeFile(package, bytes));
  const auto table = package::ReadPackage(bytes);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->layout, package::PackageLayout::Version4);
  // --strict given again counts: the simulator's one item that stays incomplete fails.
  EXPECT_NE(err2.str().find("(incomplete 0), failed 1;"), std::string::npos) << err2.str();
  ASSERT_EQ(table->records.size(), ids_.size() - 1);
  const size_t title = *table->Column("title");
  for (const auto& record : table->records)
    EXPECT_TRUE(record.values.at(title).starts_with("【包邮】"_gbk)) << text::GbkToUtf8(record.values.at(title));
}

// A live run holds its journal: a second run on the package stops at once naming it, the window's
// start-up offer does not list it and cannot delete it; once the holder is gone, it resumes.
TEST_F(RunJournalTest, ALiveRunHoldsItsPackage) {
  const std::string package = (scratch_ / "shop.csv").string();
  const std::string journalFolder = app::JournalFolder((scratch_ / "data").string());
  const std::string journalPath = InterruptAfterFourItems(package);
  const int requests = SettledRequestCount();
  {
    text::LockAttempt live = text::TryLockFile(run::JournalLockPath(journalPath), "vendral-cli, pid 4242");
    ASSERT_TRUE(live.lock.Held());
    EXPECT_TRUE(run::FindJournals(journalFolder).empty());
    EXPECT_FALSE(run::DiscardJournal(journalPath));
    for (const char* flag : {"--resume", "--restart", ""}) {
      std::vector<std::string> args = CliArgs(package);
      if (*flag) args.push_back(flag);
      std::ostringstream out, err;
      EXPECT_EQ(cli::RunCli(args, out, err), cli::kGeneratePackageInUse) << flag;
      EXPECT_NE(err.str().find("vendral-cli, pid 4242"), std::string::npos) << err.str();
    }
    EXPECT_EQ(RequestCount(), requests);
    EXPECT_EQ(run::ReadJournalFile(journalPath)->items.size(), 4u);
  }
  EXPECT_EQ(run::FindJournals(journalFolder), std::vector<std::string>{journalPath});
  std::vector<std::string> args = CliArgs(package);
  args.push_back("--resume");
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli(args, out, err), 0) << err.str();
  EXPECT_EQ(PackageIds(package).size(), ids_.size());
  EXPECT_TRUE(run::FindJournals(journalFolder).empty());
  EXPECT_FALSE(fs::exists(run::JournalLockPath(journalPath)));
}

// The package is the file, whatever names it: a run interrupted on REAL/pkg.csv is found through a
// link to REAL, with or without its extension, and a journal an earlier release named by the
// spelled path is found once and taken over.
TEST_F(RunJournalTest, OneFileIsOnePackageWhateverNamesIt) {
  fs::create_directories(scratch_ / "REAL");
  fs::create_directory_symlink(scratch_ / "REAL", scratch_ / "LINK");
  const std::string real = (scratch_ / "REAL" / "pkg.csv").string();
  const std::string linked = (scratch_ / "LINK" / "pkg").string();
  const std::string journalPath = InterruptAfterFourItems(real);
  EXPECT_EQ(JournalOf(linked), journalPath);
  const int requests = SettledRequestCount();
  EXPECT_EQ(package::PackageIdentity(linked)->boxText, fs::canonical(scratch_ / "REAL").string() + "/pkg.csv");

  std::ostringstream out, err;
  EXPECT_EQ(cli::RunCli(CliArgs(linked), out, err), 2) << err.str();
  EXPECT_NE(err.str().find("--resume"), std::string::npos) << err.str();
  EXPECT_EQ(RequestCount(), requests);

  // As an earlier release left it: named by the digest of the link's spelling.
  const std::string legacy =
      run::LegacyJournalPathFor(app::JournalFolder((scratch_ / "data").string()), *package::PackageIdentity(linked));
  ASSERT_NE(legacy, journalPath);
  const auto journal = run::ReadJournalFile(journalPath);
  ASSERT_TRUE(journal);
  fs::rename(journalPath, legacy);
  const std::map<int64_t, int> before = DetailRequests();
  std::vector<std::string> args = CliArgs(linked);
  args.push_back("--resume");
  std::ostringstream out2, err2;
  ASSERT_EQ(cli::RunCli(args, out2, err2), 0) << err2.str();
  EXPECT_NE(out2.str().find("继续上次中断的生成：已完成 4 个宝贝"), std::string::npos) << out2.str();
  const std::map<int64_t, int> after = DetailRequests();
  for (const auto& item : journal->items) {
    const int64_t id = std::stoll(item.listRow.id);
    EXPECT_EQ(after.at(id), before.at(id)) << "journaled item " << id << " asked for again";
  }
  EXPECT_EQ(PackageIds(real).size(), ids_.size());
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_FALSE(fs::exists(journalPath));
}

// The lock beside the package guards it from every run, whatever its data folder: a run with
// another data folder stops at once naming the holder, and the lock goes with the run.
TEST_F(RunJournalTest, TwoDataFoldersOnePackage) {
  const std::string package = (scratch_ / "shop.csv").string();
  text::LockAttempt live =
      text::TryLockFile(package::PackageLockPath(*package::PackageIdentity(package)), "vendral, pid 4343");
  ASSERT_TRUE(live.lock.Held());
  std::vector<std::string> args = CliArgs(package);
  args.back() = (scratch_ / "other-data").string();  // --data-dir
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunCli(args, out, err), cli::kGeneratePackageInUse);
  EXPECT_NE(err.str().find("vendral, pid 4343"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(package));
  live.lock.Release();
  std::ostringstream out2, err2;
  ASSERT_EQ(cli::RunCli(args, out2, err2), 0) << err2.str();
  EXPECT_FALSE(fs::exists(package::PackageLockPath(*package::PackageIdentity(package))));
}

// A finished run whose journal stayed behind (its removal failed) is no interrupted run: nothing
// asks about it, and it goes. A resume with a rule the options file cannot read now uses the
// journal's readable rules.
TEST_F(RunJournalTest, LeftoversAndTodaysOptionsDoNotBlockARun) {
  const std::string package = (scratch_ / "shop.csv").string();
  const std::string journalPath = InterruptAfterFourItems(package);
  std::string bytes;
  ASSERT_TRUE(text::ReadWholeFile(journalPath, bytes));

  fs::create_directories(scratch_ / "data" / "options");
  std::ofstream(scratch_ / "data" / "options" / "options.ini", std::ios::binary) << "[RULES]\r\nprice_factor=abc\r\n";
  std::ostringstream refused, refusedErr;
  EXPECT_EQ(cli::RunCli(CliArgs(package), refused, refusedErr), 2);
  std::vector<std::string> args = CliArgs(package);
  args.push_back("--resume");
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli(args, out, err), 0) << err.str();
  EXPECT_EQ(PackageIds(package).size(), ids_.size());

  // The same journal again, now marked finished as a run marks it before removing it.
  text::DiskFileStore files;
  ASSERT_FALSE(files.ReplaceFile(journalPath, bytes + run::EncodeJournalFinished()));
  EXPECT_TRUE(run::FindJournals(app::JournalFolder((scratch_ / "data").string())).empty());
  EXPECT_FALSE(fs::exists(journalPath));
  ASSERT_FALSE(files.ReplaceFile(journalPath, bytes + run::EncodeJournalFinished()));
  fs::remove(scratch_ / "data" / "options" / "options.ini");
  std::ostringstream out2, err2;
  EXPECT_EQ(cli::RunCli(CliArgs(package), out2, err2), 0) << err2.str();
  EXPECT_FALSE(fs::exists(journalPath));
}

// A resumed run judges titles by the banned terms its first run read, kept in the journal, whatever
// the seller's list says by the time of the resume.
TEST_F(RunJournalTest, AResumeKeepsTheFirstRunsBannedTerms) {
  // A two-character word in the most titles: the seller's term.
  std::map<std::string, int> words;
  for (const auto& item : sim_->GetCatalogue().Items()) {
    const std::string title = item.DecodedTitle();
    std::set<std::string> seen;
    for (size_t at = 0; at + 4 <= title.size();) {
      const auto lead = static_cast<unsigned char>(title[at]);
      if (lead < 0x81) {
        ++at;
        continue;
      }
      if (static_cast<unsigned char>(title[at + 2]) >= 0x81) seen.insert(title.substr(at, 4));
      at += 2;
    }
    for (const auto& word : seen) ++words[word];
  }
  const auto term =
      std::max_element(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_NE(term, words.end());
  ASSERT_GE(term->second, 3) << "the catalogue's titles share no word";
  fs::create_directories(scratch_ / "data");
  std::ofstream(scratch_ / "data" / "banned_words.txt", std::ios::binary) << term->first << "\r\n";

  const std::string package = (scratch_ / "shop.csv").string();
  InterruptAfterFourItems(package,
                          [](app::AppState& state) { state.settings.LoadText("[RULES]\ntitle_drop_terms=1\n"); });
  // The seller empties the list before going on.
  std::ofstream(scratch_ / "data" / "banned_words.txt", std::ios::binary | std::ios::trunc) << "# none\r\n";
  std::vector<std::string> args = CliArgs(package);
  args.push_back("--resume");
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli(args, out, err), 0) << err.str();
  std::string bytes;
  ASSERT_TRUE(text::ReadWholeFile(package, bytes));
  const auto table = package::ReadPackage(bytes);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->records.size(), ids_.size());
  const size_t title = *table->Column("title");
  for (const auto& record : table->records)
    EXPECT_EQ(record.values.at(title).find(term->first), std::string::npos) << text::GbkToUtf8(record.values.at(title));
}

// A package file another program holds open (a spreadsheet on Windows) is not called a full disk:
// the run stops with its own words, the journal keeps every item, and --resume writes the package
// without asking for any item again.
TEST_F(RunJournalTest, APackageHeldOpenElsewhereIsWrittenByAResume) {
  const std::string package = (scratch_ / "shop.csv").string();
  const run::RunOutcome outcome = RunUntilRefused(
      package, [&](const std::string& path) { return path == package; }, EBUSY);
  ASSERT_TRUE(outcome.storageFailure);
  EXPECT_TRUE(outcome.storageFailure->HeldByAnotherProgram());
  EXPECT_FALSE(outcome.packageWritten);
  const std::string text = cli::StorageFailureText(*outcome.storageFailure);
  EXPECT_NE(text.find("open in another program"), std::string::npos) << text;
  EXPECT_NE(text.find("--resume"), std::string::npos) << text;
  const std::string journalPath = JournalOf(package);
  EXPECT_EQ(run::ReadJournalFile(journalPath)->items.size(), ids_.size());

  const int requests = SettledRequestCount();
  std::vector<std::string> args = CliArgs(package);
  args.push_back("--resume");
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli(args, out, err), 0) << err.str();
  EXPECT_EQ(RequestCount(), requests);
  EXPECT_EQ(PackageIds(package).size(), ids_.size());
}

// A real full disk: a small memory file system as the package's folder (root only). The run stops
// with its own status naming the path; after space is freed, --resume completes the package.
TEST_F(RunJournalTest, RealFullDiskStopsWithItsOwnStatusAndResumeCompletes) {
  const fs::path small = scratch_ / "small";
  fs::create_directories(small);
  if (::geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "needs root and a tmpfs mount to fill a real disk";
  const std::string package = (small / "shop.csv").string();
  std::ostringstream out, err;
  const int status = cli::RunCli(CliArgs(package), out, err);
  const bool remounted = ::mount("tmpfs", small.c_str(), "tmpfs", MS_REMOUNT, "size=64m") == 0;
  EXPECT_EQ(status, cli::kGenerateStorageFailure) << err.str();
  EXPECT_NE(err.str().find("(ENOSPC)"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(small.string()), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(package));
  if (remounted) {
    std::vector<std::string> args = CliArgs(package);
    args.push_back("--resume");
    std::ostringstream out2, err2;
    EXPECT_EQ(cli::RunCli(args, out2, err2), 0) << err2.str();
    EXPECT_EQ(PackageIds(package).size(), ids_.size());
  }
  ::umount(small.c_str());
}

// The package's rows by item id, with what differs between two runs of the same items made alike:
// main-picture names (they carry a time stamp) and the package's own folder in local addresses.
std::map<std::string, std::vector<std::string>> ComparableRows(const fs::path& package) {
  std::string bytes;
  text::ReadWholeFile(package.string(), bytes);
  const std::string folder = text::Utf8ToGbk((package.parent_path() / package.stem()).string());
  const std::regex pictureName("[0-9a-f]{32}");
  std::map<std::string, std::vector<std::string>> rows;
  const auto records = testing::ParseCsv(bytes);
  for (size_t r = 3; r < records.size(); ++r) {
    std::vector<std::string> fields = records[r];
    for (std::string& field : fields) {
      for (size_t at; (at = field.find(folder)) != std::string::npos;) field.replace(at, folder.size(), "PKG");
    }
    fields.at(28) = std::regex_replace(fields.at(28), pictureName, "#");
    EXPECT_TRUE(rows.emplace(fields.at(36), fields).second) << "item " << fields.at(36) << " twice";
  }
  return rows;
}

// A real `vendral-cli` killed with SIGKILL at random moments, at least 50 times over a 200-item run,
// each time continued with --resume: the package ends with the rows an uninterrupted run writes,
// every item once.
TEST(RunJournalKills, KilledAtRandomAndResumedGivesTheUninterruptedPackage) {
  if (!std::getenv("VENDRAL_SLOW_TESTS")) GTEST_SKIP() << "slow: set VENDRAL_SLOW_TESTS=1";
  const testing::ScratchFolder scratchFolder;
  const fs::path& scratch = scratchFolder.Path();
  marketsim::SimOptions options;
  options.outDir = (scratch / "sim").string();
  options.items = 200;
  options.roundTrip = std::chrono::milliseconds(2);
  fs::create_directories(options.outDir);
  marketsim::MarketSim sim(options);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  {
    std::ofstream list(scratch / "list.txt", std::ios::binary);
    for (const auto& item : sim.GetCatalogue().Items())
      list << "item" << item.id << "||" << item.id << "||1||" << sim.ItemAddress(item.id) << "\r\n";
  }
  const auto args = [&](const fs::path& package) {
    return std::vector<std::string>{"generate",
                                    "--list",
                                    (scratch / "list.txt").string(),
                                    "--out",
                                    package.string(),
                                    "--endpoints",
                                    sim.EndpointsFile(),
                                    "--credentials",
                                    sim.CredentialsFile(),
                                    "--data-dir",
                                    (scratch / "data").string(),
                                    "--resume"};
  };
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli(args(scratch / "reference" / "shop.csv"), out, err), 0) << err.str();

  const std::string program = std::string(VENDRAL_BINARY_DIR) + "/src/cli/vendral-cli";
  const fs::path package = scratch / "killed" / "shop.csv";
  std::vector<std::string> childArgs = args(package);
  childArgs.insert(childArgs.begin(), program);
  std::vector<char*> argv;
  for (auto& arg : childArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::mt19937 random(20261216);
  int kills = 0;
  for (int round = 0; round < 1000; ++round) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, 1);
      ::dup2(devNull, 2);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const bool kill = kills < 50;
    if (kill) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 400)(random)));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
      ++kills;
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    break;
  }
  EXPECT_GE(kills, 50);
  const auto expected = ComparableRows(scratch / "reference" / "shop.csv");
  const auto resumed = ComparableRows(package);
  ASSERT_EQ(expected.size(), 200u);
  ASSERT_EQ(resumed.size(), expected.size());
  for (const auto& [id, fields] : expected) {
    ASSERT_TRUE(resumed.contains(id)) << id;
    EXPECT_EQ(resumed.at(id), fields) << id;
  }
}

}  // namespace
}  // namespace vendral
