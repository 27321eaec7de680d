// Start-up: the credential count decides between ending with status 3 and showing the window (with
// the upgrade notice for exactly three pairs); the settings page and a list file load on the way.
#include "gui/startup/startup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "gui/collect/collect_page.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

using namespace vendral;

namespace {

QString Pairs(int count) {
  QStringList entries;
  for (int i = 0; i < count; ++i)
    entries << QStringLiteral("KEY%1ABCD:%2").arg(i).arg(QString(32, QLatin1Char('a' + i)));
  return entries.join(QStringLiteral(",\r\n"));
}

void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

  struct Run {
    guitest::ScriptedDialogs dialogs;
    desktop::CollectCommands collect;
    QStringList splash;
    std::optional<int> exitStatus;
    int restricted = 0;
    std::atomic<bool> release{false};
    std::unique_ptr<gui::Startup> startup;

    void Start(const QStringList& arguments) {
      gui::StartupParts parts{.dialogs = dialogs, .collect = collect, .splashHoldMs = 0};
      parts.splashStatus = [this](const QString& text, int progress) {
        splash << QStringLiteral("%1 %2").arg(text).arg(progress);
      };
      parts.restrictProcessors = [this] { return ++restricted > 0; };
      parts.exit = [this](int status) { exitStatus = status; };
      parts.windowParts.trayAvailable = [] { return false; };
      parts.makeRun = [this](run::RunShell& shell) {
        static text::SystemLocalClock clock;
        return std::make_unique<guitest::FakeRun>(shell, clock, "/nonexistent", release);
      };
      startup = std::make_unique<gui::Startup>(gui::ParseCommandLine(arguments), std::move(parts));
      startup->Begin();
    }
  };

 private slots:
  void FewerThanTwoPairsEndWithStatusThree_data() {
    QTest::addColumn<int>("pairs");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
  }
  void FewerThanTwoPairsEndWithStatusThree() {
    QFETCH(int, pairs);
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    const QString credentials = folder.path() + QStringLiteral("/credentials.txt");
    WriteFile(credentials, Pairs(pairs).toUtf8());
    Run run;
    run.Start({"--data-dir", data, "--credentials", credentials});
    QTRY_VERIFY(run.exitStatus.has_value());
    QCOMPARE(*run.exitStatus, 3);
    QCOMPARE(run.splash.last(), QStringLiteral("预定信息 加载失败，请重新启动-- 65"));
    QCOMPARE(run.dialogs.messages, QStringList{QStringLiteral("提示: 预定信息 加载失败，请重新启动--")});
    QVERIFY(run.startup->Window() == nullptr);
    QVERIFY(!QDir(data).exists());  // nothing written
    QCOMPARE(run.restricted, 0);
  }

  void ThreePairsShowTheWindowThenTheNotice() {
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/options"));
    WriteFile(data + QStringLiteral("/credentials.txt"), Pairs(3).toUtf8());
    WriteFile(data + QStringLiteral("/options/options.ini"), "[SAVE]\r\ntype=4\r\n");
    WriteFile(folder.path() + QStringLiteral("/list.txt"), "a||1||2.00||http://x/1\r\nb||2||||http://x/2\r\n");
    Run run;
    run.Start({"--data-dir", data, "--list", folder.path() + QStringLiteral("/list.txt")});
    QTRY_VERIFY(run.startup->Window() != nullptr && run.startup->Window()->isVisible());
    QTRY_COMPARE(run.dialogs.messages, QStringList{QStringLiteral("提示: 版本已升级，工具开始页右侧有下载链接！")});
    QVERIFY(!run.exitStatus.has_value());
    QCOMPARE(run.restricted, 1);
    QCOMPARE(run.splash, (QStringList{"正在连接服务器-- 0", "正在加载预定信息-- 65", "正在加载预定信息-- 85",
                                      "正在加载预定信息-- 100"}));
    gui::MainWindow& window = *run.startup->Window();
    QCOMPARE(window.height(), 700);
    QCOMPARE(window.Collect().countLabel->text(), QStringLiteral("2"));
    QCOMPARE(run.startup->State().credentials.size(), size_t{3});
    QCOMPARE(run.startup->State().settings.Get().mirrors.layout, package::PackageLayout::Version4);
  }

  void TwoPairsShowNoNotice() {
    QTemporaryDir folder;
    const QString credentials = folder.path() + QStringLiteral("/c.txt");
    WriteFile(credentials, Pairs(2).toUtf8());
    qputenv("VENDRAL_CREDENTIALS", credentials.toUtf8());
    Run run;
    run.Start({"--data-dir", folder.path()});
    QTRY_VERIFY(run.startup->Window() != nullptr && run.startup->Window()->isVisible());
    guitest::RunQueuedCalls();  // the notice is queued as the window is shown
    qunsetenv("VENDRAL_CREDENTIALS");
    QVERIFY(run.dialogs.messages.isEmpty());
  }

  void BadArgumentsEndWithStatusTwo() {
    Run run;
    run.Start({"--bogus"});
    QTRY_VERIFY(run.exitStatus.has_value());
    QCOMPARE(*run.exitStatus, 2);
    QVERIFY(run.dialogs.messages.constFirst().contains(QStringLiteral("unknown argument '--bogus'")));
  }
};

VENDRAL_GUI_TEST(StartupTest);
#include "startup_test.moc"
