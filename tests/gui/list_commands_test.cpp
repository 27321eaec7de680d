// The list commands: delete by selection, clear, import and export with their dialogs, the pop-up
// menu's open and copy entries, the list's keys.
#include "gui/collect/list_commands.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/common/qt_text.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

using namespace vendral;

namespace {

QStringList Names(gui::MainWindow& window) {
  QStringList names;
  for (const auto& row : window.Session().List().List().Rows()) names << gui::FromGbk(row.name);
  return names;
}

void Fill(gui::MainWindow& window, const QStringList& names) {
  for (const QString& name : names)
    window.Session().List().Append(
        {gui::ToGbk(name), "9.50", "http://127.0.0.1:9/item.htm?id=" + name.toStdString(), "1"});
}

void Select(gui::MainWindow& window, std::initializer_list<int> rows) {
  QTableView* view = window.Collect().listView;
  view->selectionModel()->setCurrentIndex(window.Model().index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
  view->clearSelection();
  for (int row : rows)
    view->selectionModel()->select(window.Model().index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

class ListCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Two rows share a name; the selected one is removed, not the first of its name.
  void DeleteRemovesExactlyTheSelectedRows() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    Fill(window, {"a", "b", "a", "c"});
    Select(window, {2, 3});
    window.Collect().deleteButton->click();
    QCOMPARE(Names(window), (QStringList{"a", "b"}));
    QCOMPARE(window.Session().List().List().KeyAt(0), window.Session().List().List().Keys()[0]);
    QCOMPARE(window.Collect().countLabel->text(), QStringLiteral("2"));
    window.Collect().clearButton->click();
    QCOMPARE(window.Collect().countLabel->text(), QStringLiteral("0"));
  }

  void ExportThenImportKeepsTheRows() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    const QString file = fixture.Path(QStringLiteral("list.txt"));
    window.Collect().exportButton->click();  // empty list: no dialog
    QVERIFY(fixture.dialogs.filters.isEmpty());
    window.Session().List().Append({gui::ToGbk(QStringLiteral("  连衣裙")), "", "http://x/1", "11"});
    window.Session().List().Append({gui::ToGbk(QStringLiteral("衬衫")), "18.00", "http://x/2", "22"});
    fixture.dialogs.files = {file};
    window.Collect().exportButton->click();
    QCOMPARE(fixture.dialogs.filters, QStringList{QStringLiteral("宝贝列表文件(*.txt)")});
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("提示: 宝贝列表已经成功导出！")});
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(gui::FromGbk(written.readAll().toStdString()),
             QStringLiteral("连衣裙||11||||http://x/1\r\n衬衫||22||18.00||http://x/2\r\n"));
    QVERIFY(QDir(fixture.folder->path()).entryList(QDir::Files) == QStringList{QStringLiteral("list.txt")});

    window.Collect().clearButton->click();
    fixture.dialogs.files = {file};
    window.Collect().importButton->click();
    QCOMPARE(Names(window), (QStringList{"连衣裙", "衬衫"}));
    QCOMPARE(window.Session().List().List().Rows()[1].price, std::string("18.00"));
    QCOMPARE(window.Collect().countLabel->text(), QStringLiteral("2"));
    QCOMPARE(fixture.dialogs.messages.last(), QStringLiteral("温馨提示：: 已经成功导入宝贝列表！"));
  }

  // Cancelled dialogs change nothing; an unreadable file keeps the list and says why, as does an
  // export that cannot be written.
  void CancelAndUnreadableFile() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    Fill(window, {"a"});
    fixture.dialogs.files = {QString(), QString()};
    window.Collect().importButton->click();
    window.Collect().exportButton->click();
    QCOMPARE(Names(window), QStringList{"a"});
    QVERIFY(fixture.dialogs.messages.isEmpty());
    fixture.dialogs.files = {fixture.Path(QStringLiteral("missing.txt"))};
    window.Collect().importButton->click();
    QCOMPARE(Names(window), QStringList{"a"});
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages[0].startsWith(QStringLiteral("提示: 无法读取列表文件：")));
    // A file that cannot be written is reported, not announced as exported.
    fixture.dialogs.files = {fixture.Path(QStringLiteral("no/such/folder/list.txt"))};
    window.Collect().exportButton->click();
    QCOMPARE(fixture.dialogs.messages.size(), 2);
    QVERIFY(fixture.dialogs.messages[1].startsWith(QStringLiteral("提示: 无法写入列表文件：")));
    QVERIFY(!QDir(fixture.Path(QStringLiteral("no"))).exists());
  }

  void MenuOpensAndCopiesTheCurrentRow() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    QMenu* menu = window.Commands().Menu();
    QStringList entries;
    for (QAction* action : menu->actions()) entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, (QStringList{"导出宝贝列表", "用IE打开宝贝链接", "用EXCEL打开宝贝列表", "-", "复制宝贝地址",
                                   "复制宝贝名称", "删除选中宝贝", "-"}));
    const auto trigger = [&](int index) { menu->actions()[index]->trigger(); };

    trigger(4);  // no current row: an empty text
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    Fill(window, {"a", "b"});
    window.Session().List().Append({"c", "", "file:///etc/passwd", "3"});
    Select(window, {1});
    trigger(1);
    trigger(4);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:9/item.htm?id=b"));
    trigger(5);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b"));
    Select(window, {2});
    trigger(1);  // only web addresses are opened
    QCOMPARE(fixture.opened, QStringList{QStringLiteral("http://127.0.0.1:9/item.htm?id=b")});
    trigger(6);
    QCOMPARE(Names(window), (QStringList{"a", "b"}));
  }

  // The list's own keys, as the program gives them to both windows: Enter and a double click open
  // the row's item, Delete removes the selected rows.
  void KeysOpenAndDelete() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Fill(window, {"a", "b", "c"});
    Select(window, {1});
    QTableView* view = window.Collect().listView;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(fixture.opened, QStringList{QStringLiteral("http://127.0.0.1:9/item.htm?id=b")});
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(Names(window), (QStringList{"a", "c"}));
    QCoreApplication::processEvents();  // the view lays out its rows again
    const QPoint cell = view->visualRect(window.Model().index(1, 0)).center();
    // A double click is a click and a second press within the double-click time.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(fixture.opened.size(), 2);
    QCOMPARE(fixture.opened.last(), QStringLiteral("http://127.0.0.1:9/item.htm?id=c"));
  }
};

VENDRAL_GUI_TEST(ListCommandsTest);
#include "list_commands_test.moc"
