// The main window's behaviour driven through a window without a display: modes, the address box,
// the list commands, a run with its three stop answers, the interrupted-run offer, exit and close.
#include "desktop/desktop_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "desktop/mode_table.h"
#include "fake_view.h"
#include "package/package_path.h"
#include "run/run_journal.h"
#include "text/file_lock.h"
#include "text/gbk_codec.h"

namespace vendral::desktoptest {
namespace {

using desktop::Answer;
using desktop::CloseAction;

// Records what "添加到列表" and the spreadsheet view were asked.
class RecordingCollect final : public desktop::CollectCommands {
 public:
  void AddAddress(const std::string& boxText, const desktop::CollectTarget& target) override {
    added.push_back(boxText);
    lastTarget = target;
  }
  std::vector<std::string> added;
  desktop::CollectTarget lastTarget;
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("desktop-session-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    session.reset();
    std::filesystem::remove_all(folder);
  }

  desktop::DesktopSession& Make() {
    const std::string desktopFolder = (folder / "desktop").string();
    session = std::make_unique<desktop::DesktopSession>(desktop::SessionParts{
        state, view, collect,
        [this, desktopFolder](run::RunShell& shell) {
          return std::make_unique<FakeRun>(shell, clock, desktopFolder, release,
                                           [this](const std::string& ini) { state.settings.LoadText(ini); });
        },
        clock, logFolder, [this](const desktop::Completion& data) { completions.push_back(data); },
        [this] { return tray; }, [this] { ++exits; }, (folder / "options" / "options.ini").string()});
    return *session;
  }

  void Fill(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) session->List().Append({"name-" + id, "", "http://x/" + id, id});
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& row : session->List().List().Rows()) ids.push_back(row.id);
    return ids;
  }
  bool Idle() { return view.controls == desktop::ControlsFor(run::RunPhase::Idle); }
  bool Running() { return view.controls.stop && view.controls.pauseCaption == "暂停"; }
  std::string JournalOf(const std::string& packagePath) const {
    return run::JournalPathFor((folder / "desktop-runs").string(), *package::PackageIdentity(packagePath));
  }
  // An interrupted run of `packagePath` over three rows, the first of them done.
  run::JournalHeader Interrupt(const std::string& packagePath, const std::string& settings = {}) {
    run::JournalHeader header;
    header.packagePath = package::PackageIdentity(packagePath)->boxText;
    header.settingsSnapshot = settings;
    header.runRows = {
        {"a1", "1.00", "http://x/1", "1"}, {"a2", "1.00", "http://x/2", "2"}, {"a3", "1.00", "http://x/3", "3"}};
    text::DiskFileStore files;
    run::RunJournal journal(files, JournalOf(packagePath));
    EXPECT_FALSE(journal.Start(header));
    EXPECT_FALSE(journal.Append({header.runRows[0], "|*|1|*|\r\n", {}}));
    return header;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder;
  app::AppState state;
  FakeView view;
  RecordingCollect collect;
  text::SystemLocalClock clock;
  std::atomic<bool> release{false};
  std::string logFolder;
  bool tray = true;
  int exits = 0;
  std::vector<desktop::Completion> completions;
  std::unique_ptr<desktop::DesktopSession> session;
};

TEST_F(SessionTest, StartsInSingleItemMode) {
  Make();
  EXPECT_EQ(view.bannerPicture, 1);
  EXPECT_EQ(view.bannerText, desktop::ModeActions()[0].bannerText);
  EXPECT_EQ(view.addressText, "请输入宝贝地址");
  EXPECT_EQ(view.addressLabel, "商品地址：");
  EXPECT_EQ(view.headerAction, 1);
  EXPECT_EQ(view.count, 0);
  EXPECT_EQ(view.packagePath, desktop::PathHint());
  EXPECT_TRUE(Idle());
}

// Each action's banner, label, tab and placeholder; choosing the active mode again keeps the text.
TEST_F(SessionTest, ActionsSetTheModeBannerAndTab) {
  struct Case {
    int number;
    int picture;
    const char* label;
    std::optional<desktop::Tab> tab;
    const char* text;
    collect::CollectMode mode;
  };
  const Case cases[] = {
      {2, 2, "列表地址：", desktop::Tab::Collect, "请输入列表地址", collect::CollectMode::Category},
      {3, 3, "店铺地址：", desktop::Tab::Collect, "请输入店铺地址", collect::CollectMode::Shop},
      {4, 4, "店铺地址：", desktop::Tab::Settings, "请输入店铺地址", collect::CollectMode::Shop},
      {5, 5, "店铺地址：", desktop::Tab::Help, "请输入店铺地址", collect::CollectMode::Shop},
      {1, 1, "宝贝地址：", desktop::Tab::Collect, "请输入宝贝地址", collect::CollectMode::SingleItem},
  };
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    session->ChooseAction(c.number);
    EXPECT_EQ(view.bannerPicture, c.picture);
    EXPECT_EQ(view.bannerText, desktop::FindModeAction(c.number)->bannerText);
    EXPECT_EQ(view.addressLabel, c.label);
    EXPECT_EQ(view.tab, c.tab);
    EXPECT_EQ(view.addressText, c.text);
    EXPECT_EQ(view.headerAction, c.number);
    EXPECT_EQ(state.collectMode, c.mode);
  }
  view.addressText = "typed";
  session->ChooseAction(1);
  EXPECT_EQ(view.addressText, "typed");
  session->ChooseAction(0);
  session->ChooseAction(7);
  EXPECT_EQ(view.headerAction, 1);
}

// Which controls take input in each run phase: the list and its commands only while idle, pause and
// stop only while the workers can still be steered, export always.
TEST(ControlsFor, EachRunPhase) {
  struct Case {
    run::RunPhase phase;
    const char* on;
    const char* pauseCaption;
  };
  const Case cases[] = {
      {run::RunPhase::Idle, "add import path list delete clear start export", "暂停"},
      {run::RunPhase::Running, "pause stop export busy", "暂停"},
      {run::RunPhase::Paused, "pause stop export", "继续"},
      {run::RunPhase::Finishing, "export busy", "暂停"},
  };
  for (const Case& c : cases) {
    const desktop::ControlStates s = desktop::ControlsFor(c.phase);
    std::string on;
    const std::pair<bool, const char*> flags[] = {
        {s.add, "add"},       {s.import, "import"},     {s.choosePath, "path"}, {s.list, "list"},
        {s.remove, "delete"}, {s.clear, "clear"},       {s.start, "start"},     {s.pause, "pause"},
        {s.stop, "stop"},     {s.exportList, "export"}, {s.busy, "busy"}};
    for (const auto& [set, name] : flags)
      if (set) on += (on.empty() ? "" : " ") + std::string(name);
    EXPECT_EQ(on, c.on) << static_cast<int>(c.phase);
    EXPECT_EQ(s.pauseCaption, c.pauseCaption);
  }
}

TEST(FunctionMenu, TheLogsFolderComesBeforeExit) {
  std::vector<std::string> texts;
  for (const desktop::MenuEntry& entry : desktop::FunctionMenu(true)) texts.push_back(entry.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"单个采集", "列表采集", "店铺采集", "下载配置", "帮助",
                                             "打开操作记录文件夹", "退出"}));
  EXPECT_EQ(desktop::FunctionMenu(false).size(), 6u);
  EXPECT_EQ(desktop::FunctionMenu(false).back().action, 6);
}

TEST_F(SessionTest, AddressBoxPlaceholders) {
  Make();
  session->ChooseAction(3);
  session->AddressPressed("请输入宝贝地址");  // any of the three goes
  EXPECT_EQ(view.addressText, "");
  view.addressText = "http://shop";
  session->AddressPressed("http://shop");
  EXPECT_EQ(view.addressText, "http://shop");
  session->AddressLeft("");
  EXPECT_EQ(view.addressText, "请输入店铺地址");
  session->AddToList("  http://shop ");
  ASSERT_EQ(collect.added, std::vector<std::string>{"  http://shop "});
  // The commands append through the session: the list, the count and the log follow.
  collect.lastTarget.appendRow({"n", "1.00", "http://x/1", "1"});
  collect.lastTarget.appendLog(text::Utf8ToGbk("  消息"));
  EXPECT_EQ(view.count, 1);
  EXPECT_EQ(view.shownRows, 1);
  ASSERT_EQ(view.log.size(), 1u);
  EXPECT_TRUE(view.log[0].ends_with("  消息"));
}

// "删除" goes by row, also past rows of the same name; the import keeps the list on a bad file.
TEST_F(SessionTest, ListCommands) {
  Make();
  desktop::ItemListFlow& list = session->List();
  list.Append({"same", "", "http://x/1", "1"});
  list.Append({"same", "", "http://x/2", "2"});
  list.Append({"other", "", "http://x/3", "3"});
  list.DeleteRows({1, 7});
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(view.count, 2);

  const std::string saved = (folder / "list.txt").string();
  view.files = {saved};
  list.Export();
  EXPECT_EQ(view.messages.back(), "提示: 宝贝列表已经成功导出！");
  EXPECT_EQ(view.filters.back(), "宝贝列表文件");
  list.Clear();
  EXPECT_EQ(view.count, 0);
  const size_t messages = view.messages.size();
  list.Export();  // an empty list asks for no file
  EXPECT_EQ(view.messages.size(), messages);

  view.files = {saved};
  list.Import();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(view.messages.back(), "温馨提示：: 已经成功导入宝贝列表！");
  view.files = {(folder / "missing.txt").string()};
  list.Import();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "3"}));
  EXPECT_TRUE(view.messages.back().starts_with("提示: 无法读取列表文件："));
  view.files = {""};  // cancelled
  list.Import();
  EXPECT_TRUE(view.messages.back().starts_with("提示: 无法读取列表文件："));
  view.files = {(folder / "no" / "such" / "list.txt").string()};
  list.Export();
  EXPECT_TRUE(view.messages.back().starts_with("提示: 无法写入列表文件："));
  EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

TEST_F(SessionTest, OnlyWebAddressesAreOpened) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:9/item.htm?id=b", "http://127.0.0.1:9/item.htm?id=b"},
      {" HTTPS://a.b/c ", "HTTPS://a.b/c"},
      {"item.taobao.com/item.htm?id=1", "http://item.taobao.com/item.htm?id=1"},
      {"localhost:8080/x", "http://localhost:8080/x"},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"mailto:a@b", ""},
      {"C:\\x.exe", ""},
      {"", ""},
  };
  for (const auto& [address, opened] : cases) EXPECT_EQ(desktop::WebAddressOf(address), opened) << address;

  Make();
  session->List().Append({"a", "", "http://x/a", "1"});
  session->List().Append({"c", "", "file:///etc/passwd", "3"});
  session->List().OpenItem(1);
  session->List().OpenItem(5);
  EXPECT_TRUE(view.opened.empty());
  view.opens = false;
  session->List().OpenItem(0);
  EXPECT_EQ(view.opened, std::vector<std::string>{"http://x/a"});
  EXPECT_TRUE(view.messages.back().ends_with("http://x/a"));
  session->List().CopyName(0);
  EXPECT_EQ(view.clipboard, "a");
  session->List().CopyAddress(9);
  EXPECT_EQ(view.clipboard, "");
}

TEST_F(SessionTest, NormalEndDeletesTheWrittenRows) {
  Make();
  Fill({"ok1", "", "w1", "f1", "ok2"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return Running(); }));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"ok1", "w1", "f1", "ok2"}));  // the row without an id is gone
  EXPECT_EQ(view.count, 4);
  EXPECT_TRUE(view.packagePath.ends_with(".csv"));
  EXPECT_FALSE(view.controls.add || view.controls.start || view.controls.list || view.controls.clear);
  EXPECT_TRUE(view.controls.exportList && view.controls.busy);
  ASSERT_TRUE(view.WaitFor([&] { return view.selected.size() == 2; }));

  session->Run().TogglePause();
  ASSERT_TRUE(view.WaitFor([&] { return view.controls.pauseCaption == "继续"; }));
  EXPECT_TRUE(view.controls.pause && view.controls.stop);
  EXPECT_FALSE(view.controls.busy);
  session->Run().TogglePause();
  ASSERT_TRUE(view.WaitFor([&] { return view.controls.pauseCaption == "暂停"; }));

  release = true;
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
  EXPECT_EQ(Ids(), std::vector<std::string>{"f1"});
  EXPECT_EQ(view.count, 1);
  EXPECT_EQ(view.packagePath, desktop::PathHint());
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].totalItems, 4);
  EXPECT_EQ(completions[0].successCount, 3);
  EXPECT_EQ(completions[0].failureCount, 1);
  EXPECT_TRUE(view.completionButton);
  session->Run().ShowLastCompletion();
  EXPECT_EQ(completions.size(), 2u);
  EXPECT_TRUE(session->List().List().Marks().empty());
  bool written = false;
  for (const std::string& line : view.log) written = written || line.find("文件写成功！") != std::string::npos;
  EXPECT_TRUE(written);
}

TEST_F(SessionTest, EmptyListIsSaidInTheLog) {
  Make();
  session->Run().Start();
  ASSERT_EQ(view.log.size(), 1u);
  EXPECT_TRUE(view.log[0].ends_with("  宝贝列表是空的，请先添加宝贝，再生成数据包！"));
  EXPECT_TRUE(Idle());
}

// 否 ends the run with the list as it was; 是 writes what is done and deletes those rows.
TEST_F(SessionTest, StopQuestionAnswers) {
  struct Case {
    Answer answer;
    std::vector<std::string> left;
    size_t completions;
  };
  const Case cases[] = {{Answer::No, {"ok1", "w1", "w2"}, 0}, {Answer::Yes, {"w1", "w2"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    completions.clear();
    view.questions.clear();
    release = false;
    Make();
    Fill({"ok1", "w1", "w2"});
    session->Run().Start();
    ASSERT_TRUE(view.WaitFor([&] { return view.selected.size() == 1; }));

    session->Run().Stop();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0],
              "是否将已完成的宝贝生成数据包！: 点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！"
              "\r\n\r\n点<取消>---不中止返回继续处理！");
    session->Run().Stop();  // a second click while the question is open asks nothing more
    EXPECT_EQ(view.questions.size(), 1u);
    ASSERT_TRUE(view.pendingAnswer);
    view.Answer(c.answer);
    ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
    EXPECT_EQ(Ids(), c.left);
    EXPECT_EQ(completions.size(), c.completions);
    EXPECT_TRUE(session->List().List().Marks().empty());
    session.reset();
  }
}

// The stop question holds the run until it is answered, however long that takes; 取消 lets it go on
// to its normal end.
TEST_F(SessionTest, CancelLetsTheRunGoOnToItsEnd) {
  Make();
  Fill({"ok1", "w1", "w2"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return view.selected.size() == 1; }));
  session->Run().Stop();
  release = true;  // the waiting items could finish now, but the run holds behind the question
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  view.Drain();
  EXPECT_TRUE(completions.empty());
  EXPECT_TRUE(view.controls.stop);
  view.Answer(Answer::Cancel);
  ASSERT_TRUE(view.WaitFor([&] { return completions.size() == 1; }));
  EXPECT_EQ(completions[0].successCount, 3);
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
}

// An answer that comes after the window's behaviour has gone does nothing.
TEST_F(SessionTest, LateAnswerIsDropped) {
  Make();
  Fill({"w1"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return Running(); }));
  session->Run().Stop();
  auto answer = view.pendingAnswer;
  session.reset();
  answer(Answer::Yes);
  view.Drain();
}

TEST_F(SessionTest, FullDiskIsReportedInABox) {
  Make();
  Fill({"ok1", "s2", "ok3"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return view.messages.size() == 1; }));
  EXPECT_TRUE(view.messages[0].starts_with("提示: 磁盘空间不足或文件夹不可写，生成已停止："));
  EXPECT_NE(view.messages[0].find("/full/s2.tbi"), std::string::npos);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(Ids().size(), 3u);
}

TEST_F(SessionTest, ChoosingThePackagePath) {
  Make();
  view.files = {(folder / "out.csv").string()};
  session->Run().ChoosePath();
  EXPECT_EQ(view.filters.back(), "逗号分隔符文件");
  EXPECT_TRUE(view.messages.empty());
  view.Drain();
  // As a path: on Windows the run spells its package with forward slashes.
  EXPECT_EQ(std::filesystem::path(view.packagePath), folder / "out.csv");
  view.files = {""};
  session->Run().ChoosePath();
  view.Drain();
  EXPECT_EQ(std::filesystem::path(view.packagePath), folder / "out.csv");
}

// An interrupted run found at start is offered: 是 puts the rows it had left in the list, runs only
// those with the settings it kept, and the settings page shows them; 否 lets its journal go.
TEST_F(SessionTest, InterruptedRunIsOfferedAtStart) {
  for (const bool resume : {true, false}) {
    SCOPED_TRACE(resume);
    completions.clear();
    view.questions.clear();
    view.settingsShown = 0;
    release = true;
    const std::string packagePath = (folder / "pkg.csv").string();
    run::JournalHeader header;
    header.packagePath = packagePath;
    header.settingsSnapshot = "[DL_PIC]\r\ndownload=0\r\n";
    header.runRows = {
        {"a1", "1.00", "http://x/1", "1"}, {"a2", "1.00", "http://x/2", "2"}, {"a3", "1.00", "http://x/3", "3"}};
    text::DiskFileStore files;
    run::RunJournal journal(files, JournalOf(packagePath));
    ASSERT_FALSE(journal.Start(header));
    ASSERT_FALSE(journal.Append({header.runRows[0], "|*|1|*|\r\n", {}}));

    Make();
    session->Run().OfferInterruptedRuns();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_NE(view.questions[0].find("已完成 1 个宝贝，还有 2 个宝贝没有处理"), std::string::npos);
    EXPECT_NE(view.questions[0].find(packagePath), std::string::npos);
    EXPECT_TRUE(view.questions[0].ends_with("[是/否]"));
    view.Choose(resume);
    if (!resume) {
      EXPECT_FALSE(std::filesystem::exists(journal.Path()));
      EXPECT_TRUE(Ids().empty());
      EXPECT_EQ(view.settingsShown, 1);  // at start only
      break;
    }
    // The journal's settings are live and on the page, so a control touched now publishes from them.
    EXPECT_EQ(view.settingsShown, 2);
    EXPECT_FALSE(view.settings.downloadPictures);
    EXPECT_FALSE(state.settings.Get().page.downloadDescriptionPictures);
    desktop::SettingsFields touched = view.settings;
    touched.removeAliases = true;
    session->Settings().Changed(touched);
    EXPECT_FALSE(state.settings.Get().page.downloadDescriptionPictures);
    EXPECT_TRUE(state.settings.Get().page.removeSalesPropertyAliases);
    ASSERT_TRUE(view.WaitFor([&] { return completions.size() == 1; }));
    EXPECT_EQ(completions[0].totalItems, 3);
    EXPECT_EQ(completions[0].successCount, 3);
    ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
    EXPECT_TRUE(Ids().empty());
    std::ifstream written(packagePath, std::ios::binary);
    const std::string rows((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    written.close();  // Windows removes no file that is open
    for (const char* id : {"\"1\"", "\"2\"", "\"3\""}) {
      const size_t first = rows.find(id);
      EXPECT_NE(first, std::string::npos) << id;
      EXPECT_EQ(rows.find(id, first + 1), std::string::npos) << id;
    }
    session.reset();
    std::filesystem::remove(packagePath);
  }
}

// A journal a live run holds (another vendral-cli, another window) is not offered at start, a 否
// given after another run took the journal does not delete it, and a run started on that package
// is refused with the other's name.
TEST_F(SessionTest, AJournalInUseIsNeitherOfferedNorDeleted) {
  // Spelled as the run spells a package (forward slashes on Windows too), so the journal is its.
  const std::string packagePath = (folder / "pkg.csv").generic_string();
  run::JournalHeader header;
  header.packagePath = packagePath;
  header.runRows = {{"a1", "1.00", "http://x/1", "1"}};
  text::DiskFileStore files;
  run::RunJournal journal(files, JournalOf(packagePath));
  ASSERT_FALSE(journal.Start(header));
  const std::string lockPath = run::JournalLockPath(journal.Path());
  text::LockAttempt other = text::TryLockFile(lockPath, "vendral-cli, pid 7");
  ASSERT_TRUE(other.lock.Held());

  Make();
  session->Run().OfferInterruptedRuns();
  EXPECT_TRUE(view.questions.empty());

  other.lock.Release();
  session->Run().OfferInterruptedRuns();
  ASSERT_EQ(view.questions.size(), 1u);
  other = text::TryLockFile(lockPath, "vendral-cli, pid 7");  // taken while the question is open
  view.Choose(false);
  EXPECT_TRUE(std::filesystem::exists(journal.Path()));

  Fill({"1"});
  view.files = {packagePath};
  session->Run().ChoosePath();
  view.Drain();
  session->Run().Start();
  ASSERT_FALSE(view.messages.empty());
  EXPECT_NE(view.messages.back().find("vendral-cli, pid 7"), std::string::npos) << view.messages.back();
  EXPECT_NE(view.messages.back().find("正在生成这个数据包"), std::string::npos) << view.messages.back();
  EXPECT_EQ(Ids(), std::vector<std::string>{"1"});
}

// The seller answers the start-up offer after another run extended the journal: the resumed run
// goes on from the journal as it stands then, so no item is written twice.
TEST_F(SessionTest, AResumeGoesOnFromTheJournalAsItStandsWhenAnswered) {
  release = true;
  const std::string packagePath = (folder / "pkg.csv").string();
  const run::JournalHeader header = Interrupt(packagePath);
  Make();
  session->Run().OfferInterruptedRuns();
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_NE(view.questions[0].find("已完成 1 个宝贝"), std::string::npos);
  {
    // Meanwhile another program continued the run by one item and let it go again.
    text::DiskFileStore files;
    ASSERT_FALSE(
        files.AppendDurably(JournalOf(packagePath), run::EncodeJournalItem({header.runRows[1], "|*|2|*|\r\n", {}})));
  }
  view.Choose(true);
  ASSERT_TRUE(view.WaitFor([&] { return completions.size() == 1; }));
  EXPECT_EQ(completions[0].successCount, 3);
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
  const std::string rows = ReadAll(packagePath);
  for (const char* id : {"\"1\"", "\"2\"", "\"3\""}) {
    const size_t first = rows.find(id);
    EXPECT_NE(first, std::string::npos) << id;
    EXPECT_EQ(rows.find(id, first + 1), std::string::npos) << id << " written twice";
  }
}

// A 是 whose start is refused changes nothing: the list, the path box and the live settings stay as
// they were; and "生成数据包" on that package then asks before the journal is replaced.
TEST_F(SessionTest, ARefusedResumeChangesNothingAndTheJournalIsNotReplacedUnasked) {
  const std::string packagePath = (folder / "pkg.csv").string();
  Interrupt(packagePath, "[DL_PIC]\r\ndownload=0\r\n");
  const std::string journalBytes = ReadAll(JournalOf(packagePath));
  Make();
  // 999 rows listed: the journal's two rows left would make 1001.
  std::vector<std::string> many;
  for (int i = 0; i < 999; ++i) many.push_back("m" + std::to_string(i));
  Fill(many);
  ASSERT_TRUE(state.settings.Get().page.downloadDescriptionPictures);
  session->Run().OfferInterruptedRuns();
  ASSERT_EQ(view.questions.size(), 1u);
  view.Choose(true);
  EXPECT_EQ(session->List().RowCount(), 999);
  EXPECT_EQ(view.packagePath, desktop::PathHint());
  EXPECT_TRUE(state.settings.Get().page.downloadDescriptionPictures);
  ASSERT_FALSE(view.messages.empty());
  EXPECT_NE(view.messages.back().find("每次采集数量不超过1000个"), std::string::npos) << view.messages.back();
  EXPECT_EQ(ReadAll(JournalOf(packagePath)), journalBytes);

  // The list made short, "生成数据包" on the same package asks: 取消 keeps the journal as it was,
  // 否 starts over.
  session->List().Clear();
  Fill({"9"});
  view.files = {packagePath};
  session->Run().ChoosePath();
  view.Drain();
  view.questions.clear();
  session->Run().Start();
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_NE(view.questions[0].find("这个数据包上次没有生成完"), std::string::npos) << view.questions[0];
  view.Answer(desktop::Answer::Cancel);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(ReadAll(JournalOf(packagePath)), journalBytes);
  // The question let the package go: another run could take it now.
  EXPECT_FALSE(text::FileLockHolder(run::JournalLockPath(JournalOf(packagePath))));

  release = true;
  session->Run().Start();
  ASSERT_EQ(view.questions.size(), 2u);
  view.Answer(desktop::Answer::No);
  ASSERT_TRUE(view.WaitFor([&] { return completions.size() == 1; }));
  EXPECT_EQ(completions[0].totalItems, 1);
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
  EXPECT_NE(ReadAll(packagePath).find("\"9\""), std::string::npos);
  EXPECT_EQ(ReadAll(packagePath).find("\"1\""), std::string::npos);
}

// "保存配置" with a rule that cannot be read names its control and writes nothing; the page stays
// the live settings; a readable page is saved and read back at the next start.
TEST_F(SessionTest, SavingTheSettingsPage) {
  Make();
  const std::filesystem::path options = folder / "options" / "options.ini";
  desktop::SettingsFields fields = view.settings;
  EXPECT_TRUE(fields.downloadPictures);
  EXPECT_EQ(fields.priceRound, 0);
  fields.priceFactor = "abc";
  fields.removeAliases = true;
  session->Settings().Changed(fields);
  EXPECT_TRUE(state.settings.Get().page.removeSalesPropertyAliases);
  session->Settings().Save(fields);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "提示: “价格倍数”填写有误，请修改！（配置没有保存）");
  EXPECT_FALSE(std::filesystem::exists(options));

  const std::pair<std::function<void(desktop::SettingsFields&)>, const char*> cases[] = {
      {[](desktop::SettingsFields& f) { f.pictureFailure = -1; }, "提示: 请设置图片下载失败处理方式"},
      {[](desktop::SettingsFields& f) { f.linkHandling = 2; }, "提示: 请填写待替换链接！"},
      {[](desktop::SettingsFields& f) { f.priceRound = -1; }, "提示: 已经保存！"},
  };
  for (const auto& [change, said] : cases) {
    desktop::SettingsFields changed = view.settings;
    changed.removeAliases = true;
    changed.priceFactor = "1.5";
    change(changed);
    session->Settings().Save(changed);
    EXPECT_EQ(view.messages.back(), said);
  }
  ASSERT_TRUE(std::filesystem::exists(options));
  session.reset();
  state.settings.SetPage({});
  Make();
  session->Settings().Load();
  EXPECT_TRUE(view.settings.removeAliases);
  EXPECT_EQ(view.settings.priceFactor, "1.5");
  EXPECT_EQ(view.settings.priceRound, 0);
}

// A save that stops at the missing link while the file cannot be written either says both.
TEST_F(SessionTest, ASaveStoppedAtTheLinkAlsoSaysTheFailedWrite) {
  Make();
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "options") << "a file where the options folder should be";
  desktop::SettingsFields fields = view.settings;
  fields.linkHandling = 2;
  session->Settings().Save(fields);
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.back(), "提示: 请填写待替换链接！\n配置文件写入失败！");
}

// At start the upgrade notice comes first when the credential list announces one (three pairs),
// and the interrupted-run offer only once it is closed.
TEST_F(SessionTest, UpgradeNoticeBeforeTheOffer) {
  for (const size_t pairs : {size_t{2}, size_t{3}}) {
    view.messages.clear();
    Make();
    session->WindowShown(pairs);
    EXPECT_EQ(view.messages.size(), pairs == 3 ? 1u : 0u);
    if (pairs == 3) {
      EXPECT_EQ(view.messages[0], "提示: 版本已升级，工具开始页右侧有下载链接！");
    }
  }
}

// "确 定" closes the window for good even while a run is going; the question says what becomes of
// the run. 取消 changes nothing.
TEST_F(SessionTest, ExitDuringARun) {
  Make();
  Fill({"w1"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return Running(); }));
  session->ChooseAction(6);
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0], "退出程序？: " + desktop::ExitQuestionFor(true).runNote + " | 你是否确定退出程序！");
  view.Choose(false);
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(view.closes.empty());
  session->RequestExit();
  view.Choose(true);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(view.closes, std::vector<CloseAction>{CloseAction::Close});
  EXPECT_TRUE(session->Run().Active());
}

TEST_F(SessionTest, ExitQuestionWithoutARun) {
  Make();
  session->ChooseAction(6);
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0], "退出程序？: 你是否确定退出程序！");
  session->ChooseAction(6);  // one question at a time
  EXPECT_EQ(view.questions.size(), 1u);
}

TEST_F(SessionTest, CloseBox) {
  Make();
  session->CloseBoxClicked();
  tray = false;
  session->CloseBoxClicked();
  session->ExitNow();
  session->CloseBoxClicked();
  EXPECT_EQ(view.closes, (std::vector<CloseAction>{CloseAction::Hide, CloseAction::Minimise, CloseAction::Close,
                                                   CloseAction::Close}));
}

// The first hide to the tray says where the program went; later ones say nothing more.
TEST_F(SessionTest, TheFirstHideToTheTrayLeavesOneNotice) {
  Make();
  tray = false;
  session->CloseBoxClicked();  // minimised: nothing went out of sight
  EXPECT_TRUE(view.notices.empty());
  tray = true;
  session->CloseBoxClicked();
  session->CloseBoxClicked();
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_TRUE(view.notices[0].starts_with("Vendral 仍在运行: "));
  EXPECT_NE(view.notices[0].find("退出程序"), std::string::npos);
}

// "列表菜单" and the list's keys: each entry's command on the row pointed at or the selection; the
// rows are left alone while a run reads them.
TEST_F(SessionTest, ListMenuCommands) {
  std::vector<std::string> texts;
  for (const desktop::ListMenuItem& item : desktop::ItemListFlow::MenuItems()) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"导出宝贝列表", "用IE打开宝贝链接", "用EXCEL打开宝贝列表", "-",
                                             "复制宝贝地址", "复制宝贝名称", "删除选中宝贝", "-"}));
  Make();
  Fill({"1", "2", "3"});
  using desktop::ListCommand;
  const struct {
    ListCommand command;
    int row;
    std::string clipboard;
    std::vector<std::string> opened;
  } cases[] = {
      {ListCommand::CopyAddress, 1, "http://x/2", {}},
      {ListCommand::CopyName, 2, "name-3", {}},
      {ListCommand::CopyName, -1, "", {}},
      {ListCommand::OpenItem, 0, "", {"http://x/1"}},
      {ListCommand::None, 0, "", {}},
  };
  for (const auto& c : cases) {
    view.clipboard = "unchanged";
    view.opened.clear();
    session->RunListCommand(c.command, c.row, {});
    EXPECT_EQ(view.clipboard,
              c.command == ListCommand::CopyAddress || c.command == ListCommand::CopyName ? c.clipboard : "unchanged")
        << static_cast<int>(c.command);
    EXPECT_EQ(view.opened, c.opened) << static_cast<int>(c.command);
  }
  EXPECT_EQ(desktop::kListActivate, ListCommand::OpenItem);
  session->RunListCommand(desktop::kListDeleteKey, 0, {0, 2});
  EXPECT_EQ(Ids(), std::vector<std::string>{"2"});
  session->RunListCommand(desktop::kListDeleteKey, 0, {});
  EXPECT_EQ(Ids(), std::vector<std::string>{"2"});

  Fill({"4"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return Running(); }));
  session->RunListCommand(desktop::kListDeleteKey, 0, {0, 1});
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "4"}));
  release = true;
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
}

// The run's bar outside the controls: its count while it runs, held while paused, gone at the end.
TEST_F(SessionTest, RunBarFollowsTheRun) {
  Make();
  Fill({"ok1", "w1", "f1", "ok2"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return Running(); }));
  ASSERT_FALSE(view.bars.empty());
  EXPECT_EQ(view.bars.front().state, desktop::RunBarState::Running);
  EXPECT_EQ(view.bars.front().total, 4);
  session->Run().TogglePause();
  ASSERT_TRUE(view.WaitFor([&] { return view.controls.pauseCaption == "继续"; }));
  EXPECT_EQ(view.bars.back().state, desktop::RunBarState::Paused);
  session->Run().TogglePause();
  release = true;
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
  EXPECT_EQ(view.bars.back(), desktop::RunBar{});
  int done = 0;
  for (const desktop::RunBar& bar : view.bars) {
    if (bar.state == desktop::RunBarState::None) continue;
    EXPECT_EQ(bar.total, 4);
    EXPECT_GE(bar.done, done);
    EXPECT_LE(bar.done, bar.total);
    done = bar.done;
  }
  for (size_t i = 1; i < view.bars.size(); ++i) EXPECT_FALSE(view.bars[i] == view.bars[i - 1]) << "shown twice";
}

// A run stopped by a full disk shows as failed until the seller has closed the box that says why.
TEST_F(SessionTest, RunBarShowsAFailedRunUntilItsBoxCloses) {
  Make();
  Fill({"ok1", "s2", "ok3"});
  session->Run().Start();
  ASSERT_TRUE(view.WaitFor([&] { return view.messages.size() == 1; }));
  ASSERT_TRUE(view.WaitFor([&] { return Idle(); }));
  const auto failed = std::find_if(view.bars.begin(), view.bars.end(), [](const desktop::RunBar& bar) {
    return bar.state == desktop::RunBarState::Failed;
  });
  ASSERT_NE(failed, view.bars.end());
  for (auto later = failed + 1; later != view.bars.end(); ++later)
    EXPECT_EQ(*later, desktop::RunBar{});  // the fake box was closed at once; nothing of the run comes back
  EXPECT_EQ(view.bars.back(), desktop::RunBar{});
}

// Every line goes to the day's file too; a line that cannot be kept is said once.
TEST_F(SessionTest, LogKeepsItsLinesInADailyFile) {
  logFolder = (folder / "logs").string();
  Make();
  EXPECT_TRUE(session->LogHasFolder());
  session->Log().AppendMessage(text::Utf8ToGbk("  一"));
  session->Log().AppendCoreLine(text::Utf8ToGbk("2014年  二\r\n"));
  ASSERT_EQ(view.log.size(), 2u);
  EXPECT_EQ(view.log[1], "2014年  二");
  ASSERT_TRUE(std::filesystem::is_directory(logFolder));
  const auto file = std::filesystem::directory_iterator(logFolder)->path();
  std::ifstream in(file);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("  一\n"), std::string::npos);
  EXPECT_NE(kept.find("2014年  二\n"), std::string::npos);
  session->OpenLogFolder();
  EXPECT_EQ(view.opened, std::vector<std::string>{logFolder});
}

TEST_F(SessionTest, LogSaysOnceThatItCannotKeepItsLines) {
  logFolder = (folder / "logs").string();
  std::ofstream(logFolder) << "a file where the folder should be";
  Make();
  session->Log().AppendMessage("  1");
  session->Log().AppendMessage("  2");
  ASSERT_EQ(view.log.size(), 3u);
  EXPECT_TRUE(view.log[0].ends_with("  1"));
  EXPECT_NE(view.log[1].find("  操作记录无法写入文件："), std::string::npos);
  EXPECT_TRUE(view.log[2].ends_with("  2"));
}

}  // namespace
}  // namespace vendral::desktoptest
