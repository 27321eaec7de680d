// The start-up sequence through a window system without a display: the splash steps, a refused
// start ending with its status once the box is read, the window built with the list of the command
// line, and what follows its first showing.
#include "desktop/startup_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_view.h"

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

  app::AppState* state = nullptr;
  FakeView window;
  desktop::CollectCommands collect;
  text::SystemLocalClock clock;
  std::vector<std::string> splash;
  std::string refused, options, logs;
  std::optional<int> exitStatus;
  bool shown = false;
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
  // A credential list of `pairs` pairs, as the configuration service gives it.
  std::string Credentials(int pairs) {
    const std::string path = (folder / "credentials.txt").string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < pairs; ++i)
      out << (i ? ",\r\n" : "") << "KEY" << i << "ABCD:" << std::string(32, static_cast<char>('a' + i));
    return path;
  }
  void Start(desktop::StartupFlow::Places places) {
    places.dataDir = (folder / "data").string();
    flow = std::make_unique<desktop::StartupFlow>(startup, state, std::move(places));
    flow->Begin();
    ASSERT_TRUE(startup.window.WaitFor([&] { return startup.exitStatus || startup.shown; }));
  }

  std::filesystem::path folder;
  app::AppState state;
  FakeStartup startup;
  std::unique_ptr<desktop::StartupFlow> flow;
};

TEST_F(StartupFlowTest, FewerThanTwoPairsEndWithStatusThree) {
  for (int pairs : {0, 1}) {
    SCOPED_TRACE(pairs);
    startup.splash.clear();
    startup.exitStatus.reset();
    Start({.credentials = Credentials(pairs)});
    EXPECT_EQ(startup.exitStatus, 3);
    EXPECT_EQ(startup.refused, "预定信息 加载失败，请重新启动--");
    EXPECT_EQ(startup.splash, (std::vector<std::string>{"正在连接服务器-- 0", "正在加载预定信息-- 65",
                                                        "预定信息 加载失败，请重新启动-- 65"}));
    EXPECT_FALSE(startup.session);
    flow.reset();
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
  // A list file that cannot be read is said in the log, and the start goes on.
  ASSERT_FALSE(startup.window.log.empty());
  EXPECT_TRUE(startup.window.log.back().ends_with("  无法读取列表文件：" + list));
  flow->WindowShown();
  EXPECT_TRUE(startup.window.messages.empty());  // two pairs announce no upgrade
}

TEST_F(StartupFlowTest, ACommandLineErrorEndsWithStatusTwo) {
  Start({.commandLineError = "unknown argument '--bogus'"});
  EXPECT_EQ(startup.exitStatus, 2);
  EXPECT_EQ(startup.refused, "unknown argument '--bogus'");
  EXPECT_TRUE(startup.splash.empty());
}

}  // namespace
}  // namespace vendral::desktoptest
