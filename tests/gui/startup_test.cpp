// Start-up: the window shows whatever the key count (without two pairs, with the notice that leads
// to the key page, where a pair is entered; with exactly three, the upgrade notice); the settings page
// and a list file load on the way; a second start on the data folder hands its list to the first.
#include "gui/startup/startup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "desktop/key_texts.h"
#include "desktop/single_instance.h"
#include "gui/collect/collect_page.h"
#include "gui/main_window/key_page_widget.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/operation_log.h"
#include "gui/main_window/settings_page_widget.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"
#include "marketsim/marketsim.h"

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
    bool needsKeys = false;  // the run needs keys, as the real one does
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
        auto run = std::make_unique<guitest::FakeRun>(shell, clock, "/nonexistent", release);
        run->needsKeys = needsKeys;
        return run;
      };
      startup = std::make_unique<gui::Startup>(gui::ParseCommandLine(arguments), std::move(parts));
      startup->Begin();
    }
  };

 private slots:
  // Without two pairs the window opens as usual; the log's first line after the introduction and
  // the collection page's notice say so, and the notice's button opens the key page.
  void TooFewKeysShowTheWindowWithTheNotice_data() {
    QTest::addColumn<int>("pairs");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
  }
  void TooFewKeysShowTheWindowWithTheNotice() {
    QFETCH(int, pairs);
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    if (pairs > 0) WriteFile(data + QStringLiteral("/credentials.txt"), Pairs(pairs).toUtf8());
    Run run;
    run.Start({"--data-dir", data});
    QTRY_VERIFY(run.startup->Window() != nullptr && run.startup->Window()->isVisible());
    guitest::RunQueuedCalls();
    QVERIFY(!run.exitStatus.has_value());
    QVERIFY(run.dialogs.messages.isEmpty());
    QCOMPARE(run.splash.last(), QStringLiteral("正在加载预定信息-- 100"));
    gui::MainWindow& window = *run.startup->Window();
    QVERIFY(window.Collect().keysNotice->isVisible());
    QCOMPARE(window.Collect().keysNoticeText->text(),
             QString::fromStdString(desktop::KeysMissingNotice(static_cast<size_t>(pairs))));
    const QString log = window.Log().toPlainText();
    const QString intro = QString::fromStdString(desktop::OperationLog::IntroductionText());
    QVERIFY(log.startsWith(intro));
    const QString first = log.mid(intro.size()).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.contains(pairs == 0 ? QStringLiteral("  尚未设置应用密钥（至少需要2对），不能生成数据包")
                                       : QStringLiteral("  应用密钥只有1对（至少需要2对），不能生成数据包")),
             qPrintable(first));
    QVERIFY(first.endsWith(data + QStringLiteral("/credentials.txt")));

    QTest::mouseClick(window.Collect().keysButton, Qt::LeftButton);
    QCOMPARE(window.Tabs().currentWidget(), &window.Settings());
    QCOMPARE(window.Settings().pageTabs->currentWidget(), &window.Keys());
    QCOMPARE(window.Settings().pageTabs->tabText(1), QStringLiteral("应用密钥"));
    QVERIFY(window.Keys().status->text().startsWith(QStringLiteral("可用密钥：%1 对（").arg(pairs)));
  }

  // 生成数据包 without keys starts nothing and offers the key page; a pair entered there is saved
  // (owner-only), shown masked, and the notice goes; then the run starts.
  void AKeyEnteredOnTheKeyPageLetsTheRunStart() {
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    WriteFile(folder.path() + QStringLiteral("/list.txt"), "a||1||2.00||http://x/1\r\n");
    Run run;
    run.needsKeys = true;
    run.dialogs.confirmAnswer = true;
    run.Start({"--data-dir", data, "--list", folder.path() + QStringLiteral("/list.txt")});
    QTRY_VERIFY(run.startup->Window() != nullptr && run.startup->Window()->isVisible());
    gui::MainWindow& window = *run.startup->Window();
    window.SetMode(1);
    QTest::mouseClick(window.Collect().startButton, Qt::LeftButton);
    QVERIFY(!window.RunActive());
    QCOMPARE(run.dialogs.questions.size(), 1);
    QVERIFY(run.dialogs.questions.first().endsWith(QStringLiteral(" [打开密钥页面/取消]")));
    QCOMPARE(window.Settings().pageTabs->currentWidget(), &window.Keys());

    gui::KeyPageWidget& keys = window.Keys();
    QVERIFY(!keys.addButton->isEnabled());
    keys.pasteBox->setFocus();
    const QStringList typed = {QStringLiteral("11111111:") + QString(32, QLatin1Char('a')), QStringLiteral("2222222:x"),
                               QStringLiteral("33333333:") + QString(32, QLatin1Char('b'))};
    for (const QString& line : typed) {
      if (line != typed.first()) QTest::keyClick(keys.pasteBox, Qt::Key_Return);
      QTest::keyClicks(keys.pasteBox, line);
    }
    QCOMPARE(keys.checks->count(), 3);
    QCOMPARE(keys.checks->item(1)->text(), QStringLiteral("第2行：AppKey应为8个字符，这里是7个"));
    QVERIFY(keys.addButton->isEnabled());
    QTest::mouseClick(keys.addButton, Qt::LeftButton);
    QCOMPARE(keys.keyList->count(), 2);
    QCOMPARE(keys.keyList->item(0)->text(), QStringLiteral("1******1"));
    QCOMPARE(keys.pasteBox->toPlainText(), QStringLiteral("2222222:x\n"));
    QCOMPARE(keys.status->text(), QStringLiteral("可用密钥：2 对"));
    QVERIFY(!window.Collect().keysNotice->isVisible());
    QFile saved(data + QStringLiteral("/credentials.txt"));
    QCOMPARE(saved.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    QVERIFY(!window.Log().toPlainText().contains(QString(32, QLatin1Char('a'))));

    run.release = true;
    QTest::mouseClick(window.Collect().startButton, Qt::LeftButton);
    QCOMPARE(run.dialogs.questions.size(), 1);
    QTRY_COMPARE(window.Collect().countLabel->text(), QStringLiteral("0"));  // the run wrote the row
  }

  // A second start on the data folder hands its list to the running copy and ends with status 0;
  // the first appends the rows. Without an answer (a copy that holds the folder but does not listen)
  // it says that Vendral runs and ends with status 1.
  void ASecondStartHandsItsListToTheFirst() {
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    WriteFile(data + QStringLiteral("/credentials.txt"), Pairs(2).toUtf8());
    WriteFile(folder.path() + QStringLiteral("/list.txt"), "a||1||2.00||http://x/1\r\nb||2||||http://x/2\r\n");
    Run first;
    first.Start({"--data-dir", data});
    QTRY_VERIFY(first.startup->Window() != nullptr && first.startup->Window()->isVisible());
    first.startup->Window()->showMinimized();

    Run second;
    second.Start({"--data-dir", data, "--list", folder.path() + QStringLiteral("/list.txt")});
    QTRY_VERIFY(second.exitStatus.has_value());
    QCOMPARE(*second.exitStatus, 0);
    QVERIFY(second.startup->Window() == nullptr);
    QVERIFY(second.dialogs.messages.isEmpty());
    QTRY_COMPARE(first.startup->Window()->Collect().countLabel->text(), QStringLiteral("2"));
    QVERIFY(!first.startup->Window()->isMinimized());
    QVERIFY(
        first.startup->Window()->Log().toPlainText().contains(QStringLiteral("已把另一次启动带来的列表文件加入列表")));
  }

  void ASecondStartWithoutAnAnswerSaysThatVendralRuns() {
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    text::LockAttempt silent = desktop::ClaimInstance(data.toStdString());
    QVERIFY(silent.lock.Held());
    Run second;
    second.Start({"--data-dir", data});
    QTRY_VERIFY_WITH_TIMEOUT(second.exitStatus.has_value(), 15000);
    QCOMPARE(*second.exitStatus, 1);
    QCOMPARE(second.dialogs.messages,
             QStringList{QStringLiteral("提示: ") +
                         QString::fromStdString(desktop::RunningCopySilentText(data.toStdString()))});
  }

  // Three pairs answered by a configuration service announce an upgrade (the data folder's keys
  // file names the service's address).
  void ThreePairsFromTheServiceShowTheWindowThenTheNotice() {
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/options"));
    marketsim::SimOptions options;
    options.items = 3;
    options.credentials = {marketsim::CredentialMode::kGateway, marketsim::CredentialMode::kGateway,
                           marketsim::CredentialMode::kProxy};
    marketsim::MarketSim service(options);
    QVERIFY2(service.Start(), service.Error().c_str());
    WriteFile(data + QStringLiteral("/credentials.txt"), QByteArray::fromStdString(service.ConfigServiceAddress()));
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

  // Keys of the seller's own, three of them included, announce nothing.
  void KeysOfTheSellersOwnShowNoNotice_data() {
    QTest::addColumn<int>("pairs");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
  }
  void KeysOfTheSellersOwnShowNoNotice() {
    QFETCH(int, pairs);
    QTemporaryDir folder;
    const QString credentials = folder.path() + QStringLiteral("/c.txt");
    WriteFile(credentials, Pairs(pairs).toUtf8());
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
