/*
 * Qt Test cases that drive the splash, exit-question and completion windows through their real
 * widgets, found by object name, and check what they show, return and open. The exit question
 * blocks in its own event loop, so a zero-delay timer answers it from inside that loop. The
 * completion window gets a URL callback that only records addresses, so no browser or file manager
 * starts. A package check is fed a one-item package written to a temporary folder. Bundled help
 * pages are exported to a folder that an outside browser can read.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gui/browser/url_opener.h"
#include "gui/common/qt_text.h"
#include "gui/secondary/completion_window.h"
#include "gui/secondary/exit_confirm_window.h"
#include "gui/secondary/splash_window.h"
#include "gui_test_registry.h"
#include "package/csv_layout.h"
#include "text/gbk_literal.h"

#include <fstream>
#include <sstream>

namespace vendral::gui::testing {
namespace {

// Looks the label up by object name. A missing label gives "<missing>", so a comparison fails with
// a readable value instead of dereferencing null.
QString LabelText(const QWidget& window, const char* name) {
  const auto* label = window.findChild<QLabel*>(QString::fromUtf8(name));
  return label ? label->text() : QStringLiteral("<missing>");
}

// findChild matches the object name, not the button's caption, despite the parameter name. It
// returns null when nothing matches.
QPushButton* Button(const QWidget& window, const char* text) {
  return window.findChild<QPushButton*>(QString::fromUtf8(text));
}

// Each private slot is one test function. A slot ending in _data supplies the rows for the slot of
// the same name, following the Qt Test convention.
class SecondaryWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void splashFollowsTheStartUpSteps() {
    SplashWindow splash;
    splash.show();
    QCOMPARE(splash.size(), QSize(460, 334));
    auto* label = splash.findChild<QLabel*>(QStringLiteral("透明标签1"));
    auto* bar = splash.findChild<QProgressBar*>(QStringLiteral("进度条1"));
    QVERIFY(label && bar);
    // The clamp checked below depends on this maximum of 100.
    QCOMPARE(bar->maximum(), 100);

    // Text without a value keeps the bar; a value alone keeps the text.
    splash.SetStatus(SplashWindow::ConnectingText());
    QCOMPARE(label->text(), QStringLiteral("正在连接服务器--"));
    QCOMPARE(bar->value(), 0);
    splash.SetStatus(SplashWindow::LoadingText(), 65);
    QCOMPARE(bar->value(), 65);
    // SetProgress touches only the bar, so the label still holds the loading text set just before.
    splash.SetProgress(85);
    QCOMPARE(label->text(), QStringLiteral("正在加载预定信息--"));
    QCOMPARE(bar->value(), 85);
    // 140 lies outside 0..100. A bare QProgressBar ignores an out-of-range value and would stay at
    // 85, so the expected 100 shows that the window clamps the value to the maximum itself.
    splash.SetStatus(SplashWindow::LoadFailedText(), 140);
    // The accessible name follows the status text as well, so screen readers hear the failure.
    QCOMPARE(label->accessibleName(), QStringLiteral("预定信息 加载失败，请重新启动--"));
    QCOMPARE(bar->value(), 100);
  }

  // Five ways of answering. Enter acts as 确 定, which shows it is the default button, and Escape
  // acts as 取 消.
  void exitQuestionAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("确 定 clicked") << QStringLiteral("confirm") << true;
    QTest::newRow("取 消 clicked") << QStringLiteral("cancel") << false;
    QTest::newRow("Enter takes the default") << QStringLiteral("enter") << true;
    QTest::newRow("Escape cancels") << QStringLiteral("escape") << false;
    QTest::newRow("Tab to 取 消, then Space") << QStringLiteral("tab-space") << false;
  }

  void exitQuestionAnswers() {
    QFETCH(QString, how);
    QFETCH(bool, confirmed);
    // The flag shows that the timer body really ran inside the modal loop. Without it, a Confirm
    // that returned early would pass unnoticed.
    bool answered = false;
    // The helper runs the window modally; the answer comes in from the event loop it spins.
    QTimer::singleShot(0, this, [&] {
      // The timer fires only once Confirm is spinning its loop, and by then the question is the
      // active modal widget.
      auto* window = qobject_cast<ExitConfirmWindow*>(QApplication::activeModalWidget());
      QVERIFY(window);
      QCOMPARE(window->windowTitle(), QStringLiteral("退出程序？"));
      QCOMPARE(window->size(), QSize(273, 163));
      // The label's object name is the question text itself.
      QCOMPARE(LabelText(*window, "你是否确定退出程序！"), QStringLiteral("你是否确定退出程序！"));
      answered = true;
      if (how == QLatin1String("confirm")) QTest::mouseClick(window->ConfirmButton(), Qt::LeftButton);
      if (how == QLatin1String("cancel")) QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
      if (how == QLatin1String("enter")) QTest::keyClick(window, Qt::Key_Return);
      if (how == QLatin1String("escape")) QTest::keyClick(window, Qt::Key_Escape);
      // Focus starts on 确 定 so that one Tab press shows the tab order leads next to 取 消.
      if (how == QLatin1String("tab-space")) {
        window->ConfirmButton()->setFocus();
        QTest::keyClick(window->ConfirmButton(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), window->CancelButton());
        QTest::keyClick(window->CancelButton(), Qt::Key_Space);
      }
      if (window->isVisible()) window->done(-1);  // never leave the loop hanging on a failed step
    });
    // The null parent runs the question on its own. The result must equal the table's expected
    // answer for this way of answering.
    QCOMPARE(ExitConfirmWindow::Confirm(nullptr), confirmed);
    QVERIFY(answered);
  }

  // While a run is going the window grows to say first what becomes of the run; the question and
  // its buttons keep their order below.
  void exitQuestionDuringARunNamesTheRun() {
    // Built with true, the window takes its during-a-run form: 72 pixels taller than the 273x163
    // plain question.
    ExitConfirmWindow window(nullptr, true);
    QCOMPARE(window.size(), QSize(273, 235));
    // The note text comes from the same desktop::ExitQuestionFor(true) value, so the window and
    // the run logic cannot drift apart.
    QCOMPARE(LabelText(window, "运行提示"), QString::fromStdString(desktop::ExitQuestionFor(true).runNote));
    QVERIFY(LabelText(window, "运行提示").contains(QStringLiteral("下次启动程序时可以继续生成")));
    const QLabel* note = window.findChild<QLabel*>(QStringLiteral("运行提示"));
    const QLabel* question = window.findChild<QLabel*>(QStringLiteral("你是否确定退出程序！"));
    // Comparing each bottom with the next top proves there is no overlap and the order is note,
    // then question, then buttons.
    QVERIFY(note->geometry().bottom() < question->geometry().top());
    QVERIFY(question->geometry().bottom() < window.ConfirmButton()->geometry().top());
    // The buttons were not pushed out of the taller window.
    QVERIFY(window.rect().contains(window.CancelButton()->geometry()));
  }

  void completionWindowShowsTheCounts_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("succeeded");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("incomplete");
    QTest::newRow("all copied") << 12 << 12 << 0 << 0;
    QTest::newRow("some failed") << 10 << 2 << 8 << 0;
    QTest::newRow("all failed") << 3 << 0 << 3 << 0;
    // The incomplete count has a label of its own, shown only when it is non-zero.
    QTest::newRow("some incomplete") << 10 << 9 << 1 << 2;
  }

  void completionWindowShowsTheCounts() {
    QFETCH(int, total);
    QFETCH(int, succeeded);
    QFETCH(int, failed);
    QFETCH(int, incomplete);
    // The fields are total, succeeded, failed, output folder and incomplete. With no package path
    // given, the check button must stay hidden.
    CompletionWindow window({total, succeeded, failed, "/tmp/out/", incomplete}, HelpPages(), [](const QUrl&) {});
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("复制完成！"));
    QCOMPARE(window.size(), QSize(390, 182));
    QVERIFY(!window.isModal());
    QCOMPARE(LabelText(window, "透明标签4"), QStringLiteral("下载总数： %1").arg(total));
    QCOMPARE(LabelText(window, "透明标签2"), QStringLiteral("成功下载： %1").arg(succeeded));
    QCOMPARE(LabelText(window, "透明标签3"), QStringLiteral("下载失败： %1").arg(failed));
    QCOMPARE(LabelText(window, "复制已经完成："), QStringLiteral("复制已经完成："));
    // isVisible is meaningful only because the window was shown above. Children of a hidden window
    // always report false.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("数据不完整"))->isVisible(), incomplete != 0);
    if (incomplete) QCOMPARE(LabelText(window, "数据不完整"), QStringLiteral("数据不完整： %1").arg(incomplete));
    QPushButton* why = Button(window, "点击查看为什么会失败！");
    QVERIFY(why);
    // The failure-help button appears only when at least one item failed.
    QCOMPARE(why->isVisible(), failed != 0);
    QCOMPARE(why->accessibleName(), why->text());
    QVERIFY(!Button(window, "检查数据包")->isVisible());  // no package written
  }

  // The check of the package just written: its findings in a list below the window's buttons.
  void completionWindowChecksThePackage_data() {
    QTest::addColumn<bool>("pictureStored");
    // An empty term writes an empty word list and leaves the title as the fixed text alone.
    QTest::addColumn<QString>("sellersTerm");  // written to the data folder's banned_words.txt and the title
    QTest::addColumn<QStringList>("lines");
    // With the picture on disk and no listed term, the check reports a single pass line.
    QTest::newRow("a sound package") << true << QString() << QStringList{QStringLiteral("数据包检查通过")};
    QTest::newRow("a picture missing") << false << QString()
                                       << QStringList{QStringLiteral("检查了1个宝贝：1个错误，0个提醒"),
                                                      QStringLiteral("第1行 宝贝42 错误：图片文件aaa.tbi不存在")};
    QTest::newRow("a term of the seller's list")
        << true << QStringLiteral("爆款")
        << QStringList{QStringLiteral("检查了1个宝贝：0个错误，1个提醒"),
                       QStringLiteral("第1行 宝贝42 提醒：标题含有广告法禁用的极限词“爆款”")};
  }
  void completionWindowChecksThePackage() {
    QFETCH(bool, pictureStored);
    QFETCH(QString, sellersTerm);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    using namespace text::literals;
    package::ItemRecord item;
    item.itemId = "42";
    // The title is the seller's term in GBK bytes, followed by fixed GBK text, so a listed term
    // appears inside the title.
    item.title = ToGbk(sellersTerm) + "短袖T恤"_gbk;
    item.price = "10.00";
    item.num = "3";
    item.skuProps = ";";
    item.picture = "aaa:1:0:|;";
    // The package is built in memory in the native version 5 layout and then written as 包.csv.
    std::ostringstream package;
    package::WritePackage(package, package::BuildPackageRow(item, package::PackageLayout::Version5Native, "h"),
                          package::PackageLayout::Version5Native);
    const std::string path = (folder.path() + QStringLiteral("/包.csv")).toStdString();
    // Binary mode keeps the GBK bytes and line ends exactly as written.
    std::ofstream(path, std::ios::binary) << package.str();
    QDir(folder.path()).mkdir(QStringLiteral("包"));
    // The check looks for the picture aaa.tbi in the folder 包, named after 包.csv. Four placeholder
    // bytes are enough for it to count as present.
    if (pictureStored) std::ofstream((folder.path() + QStringLiteral("/包/aaa.tbi")).toStdString()) << "jpeg";

    // The sixth field, the package path, is what makes the 检查数据包 button appear.
    CompletionWindow window({1, 1, 0, folder.path().toStdString() + "/", 0, path}, HelpPages(), [](const QUrl&) {});
    std::ofstream((folder.path() + QStringLiteral("/banned_words.txt")).toStdString()) << sellersTerm.toStdString();
    // The word list is read from the data folder set here. That is why banned_words.txt is written
    // into the same temporary folder.
    window.SetDataFolder(folder.path().toStdString());
    window.show();
    QPushButton* check = Button(window, "检查数据包");
    QVERIFY(check->isVisible());
    QCOMPARE(check->accessibleName(), check->text());
    auto* list = window.findChild<QListWidget*>(QStringLiteral("数据包检查结果"));
    QVERIFY(!list->isVisible());
    check->setFocus();
    // Space on the focused button presses it, covering the keyboard path rather than the mouse.
    QTest::keyClick(check, Qt::Key_Space);
    // QTRY waits, since the findings need not be in the list as soon as the key is handled.
    QTRY_VERIFY(list->isVisible());
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    QFETCH(QStringList, lines);
    QCOMPARE(shown, lines);
    // The window grows from 390x182 to 390x360 to make room for the findings list.
    QCOMPARE(window.size(), QSize(390, 360));
    // The button stays enabled so the check can be run again.
    QVERIFY(check->isEnabled());
  }

  void completionWindowOpensFolderAndPages() {
    app::PageSettings settings;
    settings.failureHelpPage = "http://127.0.0.1:9/why";
    QList<QUrl> opened;
    // A folder name with Chinese characters arrives as the file system's bytes (UTF-8 here).
    CompletionWindow window({5, 4, 1, "/tmp/数据包/"}, HelpPages(settings), [&](const QUrl& url) { opened << url; });
    window.show();

    QTest::mouseClick(Button(window, "打开生成数据包的文件夹"), Qt::LeftButton);
    QTest::mouseClick(Button(window, "点击查看为什么会失败！"), Qt::LeftButton);
    QPushButton* upload = Button(window, "查看上传教程及解决上传中的问题");
    upload->setFocus();
    QTest::keyClick(upload, Qt::Key_Space);
    QCOMPARE(opened.size(), 3);
    // The folder arrives as a local-file URL built from the UTF-8 path.
    QCOMPARE(opened[0], QUrl::fromLocalFile(QStringLiteral("/tmp/数据包/")));
    QCOMPARE(opened[1], QUrl(QStringLiteral("http://127.0.0.1:9/why")));
    QCOMPARE(opened[2], HelpPages::BundledUploadHelpPage());

    // The window is filled again for a later run: no failures hide the button.
    window.SetData({7, 7, 0, "/tmp/数据包/"});
    QVERIFY(!Button(window, "点击查看为什么会失败！")->isVisible());
    QCOMPARE(LabelText(window, "透明标签4"), QStringLiteral("下载总数： 7"));
  }

  void bundledPagesAreCopiedForOutsideBrowsers() {
    const HelpPages pages;  // registers the bundled pages
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QUrl page = HelpPages::BundledFailureHelpPage();
    page.setFragment(QStringLiteral("title"));
    // A bundled page is copied into the given folder, and a local-file URL to the copy comes back
    // with the fragment kept.
    const QUrl external = ExternalAddress(page, folder.path());
    QVERIFY(external.isLocalFile());
    QCOMPARE(external.fragment(), QStringLiteral("title"));
    QFile copy(external.toLocalFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll().contains("为什么"));
    // The style sheet beside the page comes along, and a second export replaces the first.
    QVERIFY(QFile::exists(QFileInfo(copy).dir().filePath(QStringLiteral("style.css"))));
    // A second export returns the same address.
    QCOMPARE(ExternalAddress(page, folder.path()), external);

    const QUrl web(QStringLiteral("http://127.0.0.1:9/x"));
    // A web address passes through unchanged, while a bundled address with no page behind it gives
    // an empty URL.
    QCOMPARE(ExternalAddress(web, folder.path()), web);
    QVERIFY(ExternalAddress(QUrl(QStringLiteral("qrc:/help/none.html")), folder.path()).isEmpty());
  }
};

}  // namespace

// Registers the class with the GUI test registry so the test runner picks it up.
VENDRAL_GUI_TEST(SecondaryWindowsTest);

}  // namespace vendral::gui::testing

#include "secondary_windows_test.moc"
