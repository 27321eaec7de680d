// The main window's modes, placeholders, close box, keyboard order and accessible names.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "desktop/run_flow.h"
#include "gui/collect/address_box.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/header_bar.h"
#include "gui/main_window/mode_banner.h"
#include "gui/main_window/operation_log.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

using namespace vendral;

class MainWindowTest : public QObject {
  Q_OBJECT

  static QString Mode(const guitest::WindowFixture& fixture) {
    switch (fixture.state.collectMode) {
      case collect::CollectMode::SingleItem:
        return QStringLiteral("单品");
      case collect::CollectMode::Category:
        return QStringLiteral("列表");
      case collect::CollectMode::Shop:
        break;
    }
    return QStringLiteral("店铺");
  }

 private slots:
  // Each row runs a sequence of actions, optionally typing into the address box before the last.
  void SetModeFollowsTheTable_data() {
    // "before" holds SetMode numbers that are applied first, and "typed" is text put into the
    // address box just before the last SetMode("action"). The remaining columns are the expected
    // results. Across the rows, "picture" always equals the action number, and actions 4 and 5
    // switch only the tab and banner.
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("picture");
    const QString single =
        QStringLiteral("【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个");
    const QString list = QStringLiteral("【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集");
    const QString shop = QStringLiteral("【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集");
    const QString typed = QStringLiteral("http://shop.example/x");
    // The window starts in single mode. Switching to list mode replaces the typed address with the
    // list placeholder, because the mode changed.
    QTest::newRow("list after single replaces the typed text")
        << QList<int>{} << typed << 2 << QStringLiteral("列表") << list << QStringLiteral("列表地址：") << 0
        << QStringLiteral("请输入列表地址") << 2;
    // The mode is already list because of before = {2}, so a second SetMode(2) is not a change and
    // the typed text survives.
    QTest::newRow("list twice keeps the typed text") << QList<int>{2} << typed << 2 << QStringLiteral("列表") << list
                                                     << QStringLiteral("列表地址：") << 0 << typed << 2;
    // A null QString means nothing is typed, so the box is expected to show the shop placeholder.
    QTest::newRow("shop") << QList<int>{} << QString() << 3 << QStringLiteral("店铺") << shop
                          << QStringLiteral("店铺地址：") << 0 << QStringLiteral("请输入店铺地址") << 3;
    // SetMode(1) in the starting single mode is not a change, so the typed text stays. The label
    // becomes "宝贝地址：", unlike the "商品地址：" the window starts with.
    QTest::newRow("single again keeps the typed text") << QList<int>{} << typed << 1 << QStringLiteral("单品") << single
                                                       << QStringLiteral("宝贝地址：") << 0 << typed << 1;
    // Action 4 opens tab 1 and shows the settings banner. It leaves the mode, label and box as
    // they were from SetMode(3).
    QTest::newRow("settings keeps mode and box")
        << QList<int>{3} << typed << 4 << QStringLiteral("店铺") << QStringLiteral("可以对采集的一些信息进行设置")
        << QStringLiteral("店铺地址：") << 1 << typed << 4;
    QTest::newRow("help says what the tab holds, keeps the mode")
        << QList<int>{2} << typed << 5 << QStringLiteral("列表")
        << QStringLiteral("【使用帮助】 查看三种采集模式的用法、数据包的上传方法和常见问题的解决办法")
        << QStringLiteral("列表地址：") << 2 << typed << 5;
    // After help (5), choosing list again returns to tab 0. The mode was never changed by help, so
    // the typed text is kept.
    QTest::newRow("back to collecting after help: the mode is still list")
        << QList<int>{2, 5} << typed << 2 << QStringLiteral("列表") << list << QStringLiteral("列表地址：") << 0
        << typed << 2;
  }
  void SetModeFollowsTheTable() {
    QFETCH(QList<int>, before);
    QFETCH(QString, typed);
    QFETCH(int, action);
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    for (int number : before) window.SetMode(number);
    // The check uses isNull rather than isEmpty, so a row could still type an empty string on
    // purpose. Only QString() skips typing.
    if (!typed.isNull()) window.Collect().addressBox->setText(typed);
    window.SetMode(action);
    QTEST(Mode(fixture), "mode");
    QTEST(window.Banner().Text(), "banner");
    QTEST(window.Collect().addressLabel->text(), "label");
    QTEST(window.Tabs().currentIndex(), "tab");
    QTEST(window.Collect().addressBox->text(), "box");
    QTEST(window.Banner().Picture(), "picture");
  }

  void StartsInSingleItemModeWithDesignTexts() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vendral V3.51"));
    QCOMPARE(Mode(fixture), QStringLiteral("单品"));
    // The starting label differs from the "宝贝地址：" that SetMode(1) sets, so this checks the design
    // text and not the mode's label.
    QCOMPARE(window.Collect().addressLabel->text(), QStringLiteral("商品地址："));
    QCOMPARE(window.Collect().addressBox->text(), QStringLiteral("请输入宝贝地址"));
    QCOMPARE(window.Collect().countLabel->text(), QStringLiteral("0"));
    QCOMPARE(window.Collect().pathBox->text(), QString::fromStdString(desktop::PathHint()));
    QVERIFY(window.Log().toPlainText().startsWith(QStringLiteral("1、Vendral能批量复制淘宝")));
    QCOMPARE(window.Tabs().tabText(0), QStringLiteral("采集"));
    QCOMPARE(window.Tabs().tabText(1), QStringLiteral("配置"));
    QCOMPARE(window.Tabs().tabText(2), QStringLiteral("帮助"));
    auto* menu = window.findChild<QMenu*>(QStringLiteral("功能菜单"));
    QVERIFY(menu);
    QStringList items;
    for (QAction* item : menu->actions()) items << item->text();
    QCOMPARE(items, QStringList({"单个采集", "列表采集", "店铺采集", "下载配置", "帮助", "退出"}));
    QStringList header;
    // Header buttons are numbered 1 to 6. Entries 5 and 6 carry different texts from the menu's
    // "帮助" and "退出".
    for (int number = 1; number <= 6; ++number) header << window.Header().Button(number)->text();
    QCOMPARE(header, QStringList({"单个采集", "列表采集", "店铺采集", "下载配置", "使用帮助", "退出系统"}));
  }

  // A mouse press clears any of the three placeholders, whatever the mode; leaving the emptied box
  // brings back the current mode's placeholder.
  void PlaceholderRules() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    // The window has to be shown and active so that clicks and focus changes reach the box as real
    // focus events.
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    gui::AddressBox* box = window.Collect().addressBox;
    window.SetMode(3);
    // The single-mode placeholder is put into the box while in shop mode. The click still clears
    // it, because every one of the three placeholders is cleared regardless of the mode.
    box->setText(QStringLiteral("请输入宝贝地址"));
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), QString());
    // Moving focus away from the emptied box restores the placeholder of the current mode, which
    // is shop, and not the text that was cleared.
    window.Collect().addButton->setFocus();
    QCOMPARE(box->text(), QStringLiteral("请输入店铺地址"));
    box->setText(QStringLiteral("http://item/1"));
    // A real address is not a placeholder, so clicking leaves it alone.
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), QStringLiteral("http://item/1"));
    window.SetMode(1);
    box->setFocus();
    box->clear();
    window.Collect().addButton->setFocus();
    QCOMPARE(box->text(), QStringLiteral("请输入宝贝地址"));
  }

  void ReturnInTheAddressBoxAdds() {
    // This replaces the collect commands so the test can see what Return hands over. It also
    // appends a row through the target, so the count label has something to show.
    struct RecordingActions : desktop::CollectCommands {
      QStringList added;
      void AddAddress(const std::string& text, const desktop::CollectTarget& target) override {
        added << QString::fromStdString(text);
        target.appendRow({"n", "", text, "1"});
      }
    };
    guitest::WindowFixture fixture;
    RecordingActions actions;
    // The window is built by hand instead of with fixture.Make so that these recording actions can
    // be passed in. The other dependencies are taken from the fixture.
    gui::MainWindow& window = [&]() -> gui::MainWindow& {
      fixture.window = std::make_unique<gui::MainWindow>(gui::MainWindowDeps{
          fixture.state, fixture.dialogs, actions,
          [&](run::RunShell& shell) {
            return std::make_unique<guitest::FakeRun>(shell, fixture.clock, "/nonexistent", fixture.release);
          },
          fixture.parts, fixture.Path(QStringLiteral("options.ini")).toStdString(), fixture.clock});
      return *fixture.window;
    }();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The address box must be the first focused widget, so Return goes to it without any explicit
    // setFocus.
    QCOMPARE(QApplication::focusWidget(), window.Collect().addressBox);
    window.Collect().addressBox->setText(QStringLiteral("http://item/7"));
    QTest::keyClick(window.Collect().addressBox, Qt::Key_Return);
    // QTRY_COMPARE polls until the list matches or a timeout expires, so an add that happens after
    // the key event returns still passes.
    QTRY_COMPARE(actions.added, QStringList{QStringLiteral("http://item/7")});
    QCOMPARE(window.Collect().countLabel->text(), QStringLiteral("1"));
  }

  void CloseBoxHidesOrMinimises_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("with a tray: hidden") << true;
    QTest::newRow("without a tray: minimised") << false;
  }
  void CloseBoxHidesOrMinimises() {
    QFETCH(bool, tray);
    guitest::WindowFixture fixture;
    fixture.trayAvailable = tray;
    gui::MainWindow& window = fixture.Make();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Session().List().Append({"a", "", "http://a", "1"});
    // close() returns false in both rows, which means the window is never really closed. The added
    // row is there to show that the list survives hiding or minimising.
    QVERIFY(!window.close());
    QCOMPARE(window.isVisible(), !tray);
    QCOMPARE(window.isMinimized(), !tray);
    window.showNormal();
    QCOMPARE(window.Model().rowCount(), 1);
  }

  // "取 消" keeps everything; "确 定" lets the close through and says so, from the header and the menu.
  void ExitConfirmation() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    window.show();
    QSignalSpy exits(&window, &gui::MainWindow::exitConfirmed);
    // With the answer set to "取 消", the question is asked and recorded, but the window stays
    // visible and no exitConfirmed is emitted.
    fixture.dialogs.confirmAnswer = false;
    window.Header().Button(6)->click();
    QCOMPARE(fixture.dialogs.questions, QStringList{QStringLiteral("退出程序？: 你是否确定退出程序！ [确 定/取 消]")});
    QVERIFY(window.isVisible());
    QCOMPARE(exits.count(), 0);
    fixture.dialogs.confirmAnswer = true;
    // The menu's last action is "退出". Triggering it with a confirmed answer emits exitConfirmed
    // once and hides the window.
    window.findChild<QMenu*>(QStringLiteral("功能菜单"))->actions().last()->trigger();
    QCOMPARE(exits.count(), 1);
    QVERIFY(!window.isVisible());
  }

  void TabOrderAndAccessibleNames() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Session().List().Append({"a", "", "http://a", "1"});
    // Pause and stop take part once a run is going; enable them to walk the whole order.
    window.Collect().pauseButton->setEnabled(true);
    window.Collect().stopButton->setEnabled(true);
    const QStringList order = {"编辑框1", "添加到列表",  "编辑框3",  "添加到列表2", "超级列表框1", "按钮6",
                               "按钮7",   "添加到列表1", "导出列表", "开始",        "暂停按钮",    "停止按钮"};
    const QStringList names = {"商品地址", "添加到列表", "保存路径", "更改",       "宝贝列表", "删除",
                               "清空",     "导入列表",   "导出列表", "生成数据包", "暂停",     "停止"};
    QCOMPARE(QApplication::focusWidget()->objectName(), order[0]);
    // Each step checks the focused widget's object name and accessible name, then presses Tab. The
    // Tab after "停止按钮" is not checked.
    for (int i = 0; i < order.size(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused);
      QCOMPARE(focused->objectName(), order[i]);
      QCOMPARE(focused->accessibleName(), names[i]);
      QTest::keyClick(focused, Qt::Key_Tab);
    }
  }

  // The count beside "宝贝数：" is read as the number it shows, the caption by its own text.
  void CountIsReadAloud() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    window.Session().List().Append({"a", "", "http://a", "1"});
    window.Session().List().Append({"b", "", "http://b", "2"});
    QAccessibleInterface* count = QAccessible::queryAccessibleInterface(window.Collect().countLabel);
    QVERIFY(count);
    // The accessible name is the number shown, which is 2 after two rows. The caption goes into
    // the description.
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("2"));
    QCOMPARE(count->text(QAccessible::Description), QStringLiteral("宝贝数"));
  }

  // The close box reaches the program, and its answer reaches the window: hidden with a tray,
  // minimised without one, closed for good only after a confirmed exit.
  void CloseBoxIsBound_data() {
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("exitConfirmed");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<int>("exits");
    // Without confirmation, the tray decides between hidden and minimised. A confirmed exit hides
    // the window and emits exitConfirmed exactly once.
    QTest::newRow("tray: hidden") << true << false << true << false << 0;
    QTest::newRow("no tray: minimised") << false << false << false << true << 0;
    QTest::newRow("confirmed exit: closes") << true << true << true << false << 1;
  }
  void CloseBoxIsBound() {
    QFETCH(bool, trayAvailable);
    QFETCH(bool, exitConfirmed);
    guitest::WindowFixture fixture;
    fixture.trayAvailable = trayAvailable;
    gui::MainWindow& window = fixture.Make();
    QSignalSpy exits(&window, &gui::MainWindow::exitConfirmed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (exitConfirmed) {
      fixture.dialogs.confirmAnswer = true;
      // RequestExit asks the question. Because the answer is set to confirm, it goes straight to
      // the exit path.
      window.RequestExit();
    } else {
      // The result of close() is ignored here. Only the window's state after the call is compared.
      window.close();
    }
    QTEST(window.isHidden(), "hidden");
    QTEST(window.isMinimized(), "minimised");
    QTEST(static_cast<int>(exits.count()), "exits");
  }

  // The window shows the log's last lines only; every line goes to the day's file in the log
  // folder, which "功能菜单" opens.
  void LogIsBoundedAndKeptInADailyFile() {
    guitest::WindowFixture fixture;
    fixture.logFolder = fixture.Path(QStringLiteral("logs")).toStdString();
    gui::MainWindow& window = fixture.Make();
    // Writing 50 lines more than can be shown means at least the 50 oldest lines must drop out of
    // view, along with the starting help text.
    const int lines = desktop::kLogShownLines + 50;
    for (int i = 1; i <= lines; ++i) window.Session().Log().AppendMessage("  line " + std::to_string(i));
    QVERIFY(window.Log().document()->blockCount() <= desktop::kLogShownLines);
    const QString shown = window.Log().toPlainText();
    QVERIFY(shown.contains(QStringLiteral("  line %1\n").arg(lines)));
    QVERIFY(!shown.contains(QStringLiteral("  line 50\n")));
    QVERIFY(!shown.contains(QStringLiteral("1、Vendral")));

    const QStringList files = QDir(fixture.Path(QStringLiteral("logs"))).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // There is exactly one file, named as a year-month-day date with the .log extension.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.log$")).match(files.first()).hasMatch());
    QFile file(fixture.Path(QStringLiteral("logs/")) + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every appended line is kept in the file, even those dropped from view. endsWith is used
    // because something may come before each message on its line.
    const QStringList kept = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(kept.size(), lines);
    QVERIFY(kept.first().endsWith(QStringLiteral("  line 1")));
    QVERIFY(kept.last().endsWith(QStringLiteral("  line %1").arg(lines)));

    QMenu* menu = window.findChild<QMenu*>(QStringLiteral("功能菜单"));
    // The action is looked up by object name. The next check makes sure "退出" is still the last
    // entry after this action was added.
    QAction* openFolder = menu->findChild<QAction*>(QStringLiteral("打开操作记录文件夹"));
    QVERIFY(openFolder);
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("退出"));
    openFolder->trigger();
    // Triggering the action records the log folder as a local file URL in fixture.opened.
    QCOMPARE(fixture.opened, QStringList{QUrl::fromLocalFile(fixture.Path(QStringLiteral("logs"))).toString()});
  }

  void NamedControls_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("accessible");
    // Each row is tagged with its object name, so a failing row names the control directly.
    const auto row = [](const char* object, const char* accessible) {
      QTest::newRow(object) << QString::fromUtf8(object) << QString::fromUtf8(accessible);
    };
    row("编辑框2", "操作记录");
    row("透明标签2", "宝贝数：");
    row("按钮3", "登录淘宝");
    row("选择框6", "下载描述图片");
    row("选择框7", "只下载淘宝空间图片");
    row("组合框1", "描述图片下载失败处理方式");
    row("单选框5", "不处理描述中的超链接");
    row("单选框4", "自动去除描述中超链接");
    row("单选框3", "将描述中超链接替换为：");
    row("编辑框4", "将描述中超链接替换为");
    row("选择框1", "采集自定义销售属性（默认不勾选）");
    row("单选框1", "生成淘宝助理4.X数据");
    row("单选框2", "生成淘宝助理5.X数据");
    row("versionNative", "生成淘宝助理5.X原生格式数据");
    row("priceFactor", "价格倍数");
    row("priceAdd", "价格加减");
    row("priceRound", "价格取整");
    row("titleReplace", "标题替换");
    row("titlePrefix", "标题前缀");
    row("titleSuffix", "标题后缀");
    row("titleMaxBytes", "标题最多字节");
    row("stockFixed", "统一库存");
    row("保存配置", "保存配置");
    row("设置应用密钥", "设置应用密钥");
    row("密钥列表", "已保存的密钥");
    row("删除", "删除");
    row("粘贴密钥", "粘贴密钥");
    row("添加", "添加");
    row("从文件导入…", "从文件导入…");
    row("密钥地址", "密钥地址");
    row("使用此地址", "使用此地址");
  }
  void NamedControls() {
    QFETCH(QString, object);
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    auto* control = window.findChild<QWidget*>(object);
    QVERIFY2(control, qPrintable(object));
    QTEST(control->accessibleName(), "accessible");
    // Every control that is not a label must be reachable with Tab. Labels are only read and are
    // exempt.
    if (qobject_cast<QLabel*>(control) == nullptr) QVERIFY(control->focusPolicy() & Qt::TabFocus);
  }
};

VENDRAL_GUI_TEST(MainWindowTest);
#include "main_window_test.moc"
