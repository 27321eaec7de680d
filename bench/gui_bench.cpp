// The desktop program's responsiveness and start-up, measured on the real window.
//
//   gui_bench pause [ITEMS=200] [--one-processor]
//                                 a run of ITEMS items against the simulator (in-process) started
//                                 from the window: the longest time the UI thread's event loop did
//                                 not get round to a 1 ms timer, and the run's length; with
//                                 --one-processor the process is pinned as the program pins itself
//   gui_bench startup             time from process start to the visible main window with a local
//                                 credentials file, then the resident memory of the idle program
//                                 (this process and its browser processes) after 3 s
//
// Run headless with QT_QPA_PLATFORM=offscreen (and QTWEBENGINE_DISABLE_SANDBOX=1 as root), or on a
// display.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/collect_commands.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/common/dialogs.h"
#include "gui/main_window/main_window.h"
#include "gui/startup/process_affinity.h"
#include "gui/startup/startup.h"
#include "marketsim/marketsim.h"

namespace {

using namespace vendral;

// Answers every dialog at once, so nothing waits for a person.
class SilentDialogs final : public gui::Dialogs {
 public:
  void ShowMessage(QWidget*, const QString&, const QString&, std::function<void()> closed) override {
    if (closed) closed();
  }
  void AskYesNoCancel(QWidget*, const QString&, const QString&, std::function<void(gui::Answer)> answered) override {
    answered(gui::Answer::Cancel);
  }
  void Confirm(QWidget*, const QString&, const QString&, const QString&, const QString&,
               std::function<void(bool)> answered) override {
    answered(false);
  }
  void OpenFileName(QWidget*, const QString&, std::function<void(const QString&)> chosen) override { chosen({}); }
  void SaveFileName(QWidget*, const QString&, const QString&, std::function<void(const QString&)> chosen) override {
    chosen({});
  }
};

qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Gaps between two ticks of a 1 ms timer: how long the event loop was held up. Each gap is also
// measured in the UI thread's own CPU time, which tells the window's work apart from time the
// thread spent waiting for a processor on a busy machine.
class LoopWatch {
 public:
  LoopWatch() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      const qint64 cpu = ThreadCpuNs();
      if (last_ >= 0) {
        gaps_.push_back(now - last_);
        longestBusy_ = std::max(longestBusy_, cpu - lastCpu_);
      }
      last_ = now;
      lastCpu_ = cpu;
    });
    clock_.start();
    timer_.start();
  }
  double LongestMs() const {
    return gaps_.empty() ? 0 : static_cast<double>(*std::max_element(gaps_.begin(), gaps_.end())) / 1e6;
  }
  double PercentileMs(double share) {
    if (gaps_.empty()) return 0;
    std::sort(gaps_.begin(), gaps_.end());
    return static_cast<double>(gaps_[static_cast<size_t>(share * static_cast<double>(gaps_.size() - 1))]) / 1e6;
  }
  double LongestBusyMs() const { return static_cast<double>(longestBusy_) / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 lastCpu_ = 0;
  qint64 longestBusy_ = 0;
  std::vector<qint64> gaps_;
};

long RssKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// This process and every process below it.
long TreeRssKilobytes(pid_t root) {
  long total = RssKilobytes(root);
  std::ifstream children("/proc/" + std::to_string(root) + "/task/" + std::to_string(root) + "/children");
  pid_t child = 0;
  while (children >> child) total += TreeRssKilobytes(child);
  return total;
}

// Milliseconds since the kernel started this process.
double MsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(content.substr(content.rfind(')') + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int index = 3; fields >> field; ++index)
    if (index == 22) {
      startTicks = std::stoull(field);
      break;
    }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int MeasurePause(int items, bool oneProcessor) {
  QTemporaryDir folder;
  marketsim::SimOptions options;
  options.outDir = folder.path().toStdString() + "/sim";
  options.items = std::max(items, 40);
  options.keepRecords = false;
  std::filesystem::create_directories(options.outDir);
  marketsim::MarketSim sim(options);
  if (!sim.Start()) {
    std::fprintf(stderr, "simulator: %s\n", sim.Error().c_str());
    return 1;
  }
  {
    std::ifstream all(options.outDir + "/items.txt", std::ios::binary);
    std::ofstream list(folder.path().toStdString() + "/list.txt", std::ios::binary);
    std::string line;
    for (int i = 0; i < items && std::getline(all, line); ++i) list << line << "\n";
  }
  const std::string data = folder.path().toStdString() + "/data";
  std::filesystem::create_directories(data);
  std::filesystem::copy_file(options.outDir + "/endpoints.ini", data + "/endpoints.ini");

  SilentDialogs dialogs;
  desktop::CollectCommands collect;
  const QString credentials = QString::fromStdString(options.outDir + "/credentials.txt");
  gui::StartupParts parts{.dialogs = dialogs,
                          .collect = collect,
                          .exit = [](int status) { QCoreApplication::exit(status); },
                          .splashHoldMs = 0};
  parts.windowParts.showCompletion = [](const desktop::Completion& done) {
    std::printf("completion: %d items, %d written, %d failed\n", done.totalItems, done.successCount, done.failureCount);
  };
  // The package goes to the desktop folder under the bench's own home.
  qputenv("HOME", folder.path().toUtf8());
  gui::Startup startup(gui::ParseCommandLine({QStringLiteral("--data-dir"), QString::fromStdString(data),
                                              QStringLiteral("--credentials"), credentials, QStringLiteral("--list"),
                                              folder.path() + QStringLiteral("/list.txt")}),
                       std::move(parts));
  startup.Begin();
  if (!QTest::qWaitFor([&] { return startup.Window() != nullptr && startup.Window()->isVisible(); }, 20000)) {
    std::fprintf(stderr, "the window did not open\n");
    return 1;
  }
  gui::MainWindow& window = *startup.Window();
  if (oneProcessor) gui::RestrictToFirstProcessor();
  QTest::qWait(500);  // let the side panel settle before measuring
  LoopWatch watch;
  QElapsedTimer run;
  run.start();
  window.Collect().startButton->click();
  static_cast<void>(QTest::qWaitFor([&] { return window.RunActive(); }, 5000));
  static_cast<void>(QTest::qWaitFor([&] { return !window.RunActive(); }, 600000));
  QTest::qWait(200);  // the run's last reports arrive
  const double longest = watch.LongestMs();
  std::printf("items %d%s, run %.1f s, rows left %d\n", items, oneProcessor ? " on one processor" : "",
              static_cast<double>(run.elapsed()) / 1e3, window.Model().rowCount());
  std::printf(
      "event-loop pause: longest %.1f ms (goal < 100 ms), 99th percentile %.1f ms; longest UI-thread CPU "
      "between two ticks %.1f ms\n",
      longest, watch.PercentileMs(0.99), watch.LongestBusyMs());
  return 0;
}

int MeasureStartup() {
  QTemporaryDir folder;
  const QString credentials = folder.path() + QStringLiteral("/credentials.txt");
  {
    std::ofstream out(credentials.toStdString());
    out << "KEY0ABCD:" << std::string(32, 'a') << ",KEY1ABCD:" << std::string(32, 'b');
  }
  SilentDialogs dialogs;
  desktop::CollectCommands collect;
  gui::StartupParts parts{.dialogs = dialogs,
                          .collect = collect,
                          .exit = [](int status) { QCoreApplication::exit(status); },
                          .splashHoldMs = 300};
  gui::Startup startup(gui::ParseCommandLine(
                           {QStringLiteral("--data-dir"), folder.path(), QStringLiteral("--credentials"), credentials}),
                       std::move(parts));
  double shownMs = 0;
  QObject::connect(&startup, &gui::Startup::windowShown, [&] {
    static_cast<void>(QTest::qWaitForWindowExposed(startup.Window()));
    shownMs = MsSinceProcessStart();
  });
  QTimer::singleShot(0, &startup, &gui::Startup::Begin);
  static_cast<void>(QTest::qWaitFor([&] { return shownMs > 0; }, 20000));
  std::printf("start to visible window %.0f ms (goal <= 1500 ms; includes the 300 ms splash hold)\n", shownMs);
  QTest::qWait(3000);
  std::printf("idle resident memory: program %ld KB, with its browser processes %ld KB\n", RssKilobytes(getpid()),
              TreeRssKilobytes(getpid()));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  const QString mode = arguments.value(1);
  if (mode == QStringLiteral("pause"))
    return MeasurePause(arguments.size() > 2 ? arguments[2].toInt() : 200,
                        arguments.contains(QStringLiteral("--one-processor")));
  if (mode == QStringLiteral("startup")) return MeasureStartup();
  std::fprintf(stderr, "usage: gui_bench pause [ITEMS] | gui_bench startup\n");
  return 2;
}
