// The start-up sequence through a window system without a display: the splash steps, a refused
// start ending with its status once the box is read, the window built with the list of the command
// line (and built without keys too, saying so first in its log), what follows its first showing,
// and a second start on the same data folder handing its list to the first.
#include "desktop/startup_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/key_store.h"
#include "desktop/key_texts.h"
#include "fake_view.h"
#include "text/utf8_path.h"

namespace vendral::desktoptest {
namespace {

class FakeStartup final : public desktop::StartupView {
 public:
  void Post(std::function<void()> call) override { window.Post(std::move(call)); }
  void ShowSplash(const std::string& text, int progress) override {
    splash.push_back(text + " " + std::to_string(progress));
  }
  void Refuse(const std::string& message, int status) override {
    refused = message;
    exitStatus = status;
  }
  desktop::DesktopSession& MakeWindow(const desktop::ProgramLinks&, const std::string&, const std::string& optionsPath,
                                      const std::string& logFolder) override {
    options = optionsPath;
    logs = logFolder;
    session = std::make_unique<desktop::DesktopSession>(
        desktop::SessionParts{*state,
                              window,
                              collect,
                              [](run::RunShell&) { return std::unique_ptr<desktop::RunWiring>(); },
                              clock,
                              {},
                              {},
                              {},
                              {},
                              optionsPath});
    return *session;
  }
  void ShowWindowSoon() override { shown = true; }
  void HandOverToRunningCopy(const std::string& localFolder, const std::string& message) override {
    handedOver = localFolder + " " + message;
  }
  void ListenForLaterStarts(const std::string& localFolder, std::function<void(const std::string&)> arrived) override {
    listening = localFolder;
    laterStart = std::move(arrived);
  }

  app::AppState* state = nullptr;
  FakeView window;
  desktop::CollectCommands collect;
  text::SystemLocalClock clock;
  std::vector<std::string> splash;
  std::string refused, options, logs;
  std::optional<int> exitStatus;
  bool shown = false;
  std::string handedOver, listening;
  std::function<void(const std::string&)> laterStart;
  std::unique_ptr<desktop::DesktopSession> session;
};

class StartupFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("startup-flow-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    startup.state = &state;
  }
  void TearDown() override {
    flow.reset();
    startup.session.reset();
    std::filesystem::remove_all(folder);
  }
  // A credential list of `pairs` pairs, as the configuration service gives it, in a file only its
  // owner may read.
  std::string Credentials(int pairs) {
    const std::string path = (folder / "credentials.txt").string();
    {
      std::ofstream out(path, std::ios::binary);
      for (int i = 0; i < pairs; ++i)
        out << (i ? ",\r\n" : "") << "KEY" << i << "ABCD:" << std::string(32, static_cast<char>('a' + i));
    }
    OwnerOnly(path);
    return path;
  }
  static void OwnerOnly(const std::filesystem::path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  void Start(desktop::StartupFlow::Places places) {
    places.dataDir = (folder / "data").string();
    flow = std::make_unique<desktop::StartupFlow>(startup, state, std::move(places));
    flow->Begin();
    ASSERT_TRUE(startup.window.WaitFor([&] { return startup.exitStatus || startup.shown; }));
  }
  // The log's lines without their time stamps.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& line : startup.window.log) messages.push_back(line.substr(line.find("  ")));
    return messages;
  }

  std::filesystem::path folder;
  app::AppState state;
  FakeStartup startup;
  std::unique_ptr<desktop::StartupFlow> flow;
};

// Too few keys no longer end the program: the window opens, its log says first (after the
// introduction) why and where the keys go, the collection page shows the notice, and the list of
// the command line loads as usual.
TEST_F(StartupFlowTest, TooFewKeysOpenTheWindowAndSaySo) {
  const std::string list = (folder / "list.txt").string();
  std::ofstream(list, std::ios::binary) << "a||1||2.00||http://x/1\r\n";
  // As the program names it, from the data folder it was given.
  const std::string keyFile = app::KeyFilePath((folder / "data").string());
  const struct {
    std::string keys;  // the data folder's keys file; "-": none
    std::string line;
  } cases[] = {
      {"-", "  尚未设置应用密钥（至少需要2对），不能生成数据包。请在“配置”→“应用密钥”中粘贴或导入密钥，密钥保存在 " +
                keyFile},
      {"KEY0ABCD:" + std::string(32, 'a'),
       "  应用密钥只有1对（至少需要2对），不能生成数据包。请在“配置”→“应用密钥”中粘贴或导入密钥，密钥保存在 " +
           keyFile},
      {"KEY0ABC:x\n",
       "  尚未设置应用密钥（至少需要2对），不能生成数据包：密钥文件 " + keyFile +
           " 里没有可用的密钥：共1项都不能用（第1行：AppKey应为8个字符，这里是7个）。请在“配置”→“应用密钥”中"
           "粘贴或导入密钥，密钥保存在 " +
           keyFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove_all(folder / "data");
    if (c.keys != "-") {
      std::filesystem::create_directories(folder / "data");
      std::ofstream(text::PathFromUtf8(keyFile), std::ios::binary) << c.keys;
      OwnerOnly(text::PathFromUtf8(keyFile));
    }
    startup.splash.clear();
    startup.window.log.clear();
    startup.shown = false;
    Start({.listFile = list});
    EXPECT_FALSE(startup.exitStatus);
    ASSERT_TRUE(startup.session);
    EXPECT_EQ(startup.splash.back(), "正在加载预定信息-- 100");
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.line}));
    EXPECT_FALSE(startup.window.keysNotice.empty());
    EXPECT_EQ(startup.session->List().RowCount(), 1);
    flow->WindowShown();
    EXPECT_TRUE(startup.window.messages.empty());
    flow.reset();
    startup.session.reset();
  }
}

TEST_F(StartupFlowTest, TwoPairsBuildTheWindowWithTheList) {
  const std::string list = (folder / "missing.txt").string();
  Start({.credentials = Credentials(2), .listFile = list});
  ASSERT_TRUE(startup.session);
  EXPECT_FALSE(startup.exitStatus);
  EXPECT_EQ(startup.splash.back(), "正在加载预定信息-- 100");
  // As paths: on Windows the folders are joined with either separator.
  EXPECT_EQ(std::filesystem::path(startup.options), folder / "data" / "options" / "options.ini");
  EXPECT_EQ(std::filesystem::path(startup.logs), folder / "data" / "logs");
  EXPECT_EQ(state.credentials.size(), 2u);
  EXPECT_EQ(startup.window.keysNotice, "");
  EXPECT_TRUE(startup.window.keyPage.ready);
  // A list file that cannot be read is said in the log, and the start goes on.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"  无法读取列表文件：" + list}));
  flow->WindowShown();
  EXPECT_TRUE(startup.window.messages.empty());  // two pairs announce no upgrade
}

#ifndef _WIN32
// A keys file other users may read is warned of, after the line about the keys.
TEST_F(StartupFlowTest, AKeysFileOthersCanReadIsWarnedOf) {
  const std::string path = Credentials(2);
  std::filesystem::permissions(path, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  Start({.credentials = path});
  EXPECT_EQ(Messages(), (std::vector<std::string>{desktop::KeyFileExposedLogLine(path)}));
}
#endif

// A second start on the data folder hands its list (as a whole path) to the first and builds no
// window; the first comes forward and appends the list's rows, after its window is shown when the
// request came before.
TEST_F(StartupFlowTest, ASecondStartHandsItsListToTheFirst) {
  Start({.credentials = Credentials(2)});
  ASSERT_TRUE(startup.laterStart);
  EXPECT_EQ(std::filesystem::path(startup.listening), folder / "data");

  FakeStartup second;
  second.state = &state;
  const std::string list = (folder / "list.txt").string();
  std::ofstream(list, std::ios::binary) << "a||1||2.00||http://x/1\r\nb||2||||http://x/2\r\n";
  desktop::StartupFlow later(second, state, {.dataDir = (folder / "data").string(), .listFile = list});
  later.Begin();
  EXPECT_FALSE(second.session);
  EXPECT_TRUE(second.splash.empty());
  // The list as a whole path, in the form the core writes paths.
  const std::string handed = text::Utf8FromPath(std::filesystem::absolute(text::PathFromUtf8(list)));
  const std::string message = desktop::HandOverMessage({handed});
  EXPECT_EQ(second.handedOver, (folder / "data").string() + " " + message);

  startup.laterStart(message);  // before the window shows: it waits for it
  EXPECT_EQ(startup.session->List().RowCount(), 0);
  flow->WindowShown();
  EXPECT_EQ(startup.session->List().RowCount(), 2);
  EXPECT_EQ(startup.window.broughtToFront, 1);
  startup.laterStart(message);
  startup.laterStart("junk\n");
  EXPECT_EQ(startup.session->List().RowCount(), 4);
  EXPECT_EQ(startup.window.broughtToFront, 2);
  EXPECT_EQ(Messages().back(), "  已把另一次启动带来的列表文件加入列表：" + handed + "（2个宝贝）");
}

TEST_F(StartupFlowTest, ACommandLineErrorEndsWithStatusTwo) {
  Start({.commandLineError = "unknown argument '--bogus'"});
  EXPECT_EQ(startup.exitStatus, 2);
  EXPECT_EQ(startup.refused, "unknown argument '--bogus'");
  EXPECT_TRUE(startup.splash.empty());
}

}  // namespace
}  // namespace vendral::desktoptest
