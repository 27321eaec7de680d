// Interrupted runs against the simulator: a run stopped by a refused write keeps its journal, and
// `vendral-cli generate --resume` requests only the items the journal does not hold.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app_state.h"
#include "app/credentials.h"
#include "app/package_generator.h"
#include "app/program_sources.h"
#include "cli/cli_commands.h"
#include "cli/generate_command.h"
#include "marketsim/marketsim.h"
#include "net/cookie_store.h"
#include "package/run_journal.h"
#include "support/csv_records.h"
#include "support/faulty_file_store.h"
#include "support/scratch_folder.h"
#include "text/whole_file.h"

namespace vendral {
namespace {

namespace fs = std::filesystem;

// Records what a run reports; enough to wait for its end.
class QuietShell final : public package::RunShell {
 public:
  void AppendLog(const std::string&) override {}
  void RunPhaseChanged(package::RunPhase) override {}
  void RunProgressChanged(const package::RunProgress&) override {}
  void RowSucceeded(collect::RowKey) override {}
  void PackagePathChanged(const std::string&) override {}
  void RunEnded(const package::RunOutcome& outcome) override { ended = outcome; }
  std::optional<package::RunOutcome> ended;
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

  std::vector<std::string> CliArgs(const std::string& package) const {
    return {"generate",    "--list",        (scratch_ / "list.txt").string(), "--out", package,
            "--endpoints", sim_->EndpointsFile(), "--credentials", sim_->CredentialsFile(), "--data-dir",
            (scratch_ / "data").string()};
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
  const std::string journalPath = package::JournalPathFor(app::JournalFolder(dataFolder), package);

  // The first run: the journal's disk fills up after four items.
  {
    const app::EndpointsResult endpoints = app::LoadProgramEndpoints(sim_->EndpointsFile(), dataFolder);
    ASSERT_TRUE(endpoints.settings);
    const net::NetContext context = app::MakeNetContext(*endpoints.settings, std::make_shared<net::CookieStore>());
    app::AppState state;
    state.credentials = app::LoadCredentials(sim_->CredentialsFile(), context);
    testing::FaultyFileStore files;
    int journalWrites = 0;
    files.FailWhen([&](const std::string& path) { return path == journalPath && ++journalWrites > 5; });
    QuietShell shell;
    text::SystemLocalClock clock;
    app::PackageGenerator generator(state, *endpoints.settings, app::GeneratorSetup{dataFolder, "", context, &files},
                                    shell, clock);
    collect::ItemList list;
    std::vector<collect::ItemRow> rows;
    ASSERT_EQ(collect::LoadListFile((scratch_ / "list.txt").string(), rows), collect::ListFileStatus::Read);
    list.ReplaceRows(rows);
    ASSERT_FALSE(generator.Controller().ChoosePath(package));
    ASSERT_EQ(generator.Controller().StartRun(list).outcome, package::StartOutcome::Started);
    generator.Controller().WaitUntilIdle();
    ASSERT_TRUE(shell.ended && shell.ended->storageFailure);
  }
  const auto journal = package::ReadJournalFile(journalPath);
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
    EXPECT_EQ(again, journaled.contains(id) ? 0 : 1) << id;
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

}  // namespace
}  // namespace vendral
