// The real boxes and file dialogs in the program's language, and what the window says when the
// system cannot open a file, folder or address.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "gui/browser/url_opener.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/common/dialogs.h"
#include "gui/main_window/operation_log.h"
#include "gui/secondary/completion_window.h"
#include "gui/startup/translations.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

namespace vendral::guitest {
namespace {

// The visible texts of a dialog's buttons, in their order on screen (without "&" accelerators).
QStringList ButtonTexts(QWidget& dialog) {
  QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
  std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
    return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
  });
  QStringList texts;
  for (QAbstractButton* button : buttons)
    if (button->isVisible() && !button->text().isEmpty()) texts << QString(button->text()).remove(QLatin1Char('&'));
  return texts;
}

// Runs `inspect` on the modal dialog that `open` shows, then closes it.
template <typename Open>
void WhileModal(Open open, const std::function<void(QWidget&)>& inspect) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    seen = true;
    inspect(*dialog);
    if (dialog->isVisible()) QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
  });
  open();
  QTRY_VERIFY(seen);
}

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(gui::InstallChineseTranslations(*qApp)); }

  // 停止 asks with 是, 否 and 取消 as its text says, and the workers hold while it is open; 取消
  // lets the run go on to its end.
  void stopQuestionSpeaksChinese() {
    WindowFixture fixture;
    gui::QtDialogs dialogs;
    fixture.realDialogs = &dialogs;
    gui::MainWindow& window = fixture.Make();
    window.show();
    window.Session().List().Append({"name", "", "http://x/w1", "w1"});
    window.Collect().startButton->click();
    QTRY_VERIFY(window.Collect().stopButton->isEnabled());
    QStringList texts;
    WhileModal([&] { window.Collect().stopButton->click(); },
               [&](QWidget& box) {
                 QCOMPARE(box.windowTitle(), QStringLiteral("是否将已完成的宝贝生成数据包！"));
                 texts = ButtonTexts(box);
                 // Released while the question is open, the item still waits for the answer.
                 fixture.release = true;
                 QTest::qWait(50);
                 QVERIFY(fixture.completions.empty());
                 QVERIFY(window.RunActive());
                 auto* message = qobject_cast<QMessageBox*>(&box);
                 QVERIFY(message);
                 message->button(QMessageBox::Cancel)->click();
               });
    QTRY_COMPARE(fixture.completions.size(), size_t{1});
    QCOMPARE(texts, (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}));
  }

  // A message box's button and the file dialogs of 更改, 导入列表 and 导出列表 read Chinese.
  void boxesAndFileDialogsSpeakChinese() {
    gui::QtDialogs dialogs;
    WhileModal([&] { dialogs.ShowMessage(nullptr, QStringLiteral("宝贝列表已经成功导出！"), QStringLiteral("提示")); },
               [](QWidget& box) { QCOMPARE(ButtonTexts(box), QStringList{QStringLiteral("确定")}); });
    for (bool save : {false, true}) {
      WhileModal(
          [&] {
            if (save)
              dialogs.SaveFileName(nullptr, QStringLiteral("宝贝列表文件(*.txt)"), QStringLiteral("txt"),
                                   [](const QString&) {});
            else
              dialogs.OpenFileName(nullptr, QStringLiteral("宝贝列表文件(*.txt)"), [](const QString&) {});
          },
          [&](QWidget& dialog) {
            QVERIFY(qobject_cast<QFileDialog*>(&dialog));
            // Qt's catalogue writes the accelerator after the word: "打开(&O)".
            const QStringList texts = ButtonTexts(dialog);
            QCOMPARE(texts.size(), 2);
            QVERIFY2(texts[0].startsWith(save ? QStringLiteral("保存") : QStringLiteral("打开")),
                     qPrintable(texts.join(QLatin1Char('/'))));
            QCOMPARE(texts[1], QStringLiteral("取消"));
            QVERIFY(!dialog.windowTitle().contains(QLatin1String("Open")) &&
                    !dialog.windowTitle().contains(QLatin1String("Save")));
          });
    }
  }

  // A question opens and returns at once; its answer comes from the event loop when it closes, as
  // the button pressed (Escape: 取消).
  void questionsDoNotWait() {
    gui::QtDialogs dialogs;
    std::optional<gui::Answer> answer;
    dialogs.AskYesNoCancel(nullptr, QStringLiteral("?"), QStringLiteral("提示"),
                           [&answer](gui::Answer given) { answer = given; });
    QVERIFY(!answer);
    QWidget* box = QApplication::activeModalWidget();
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, gui::Answer::Cancel);

    std::optional<bool> confirmed;
    dialogs.Confirm(nullptr, QStringLiteral("?"), QStringLiteral("退出程序？"), QStringLiteral("确 定"),
                    QStringLiteral("取 消"), [&confirmed](bool given) { confirmed = given; });
    QVERIFY(!confirmed);
    box = QApplication::activeModalWidget();
    QVERIFY(box);
    const auto buttons = box->findChildren<QPushButton*>();
    const auto accept = std::find_if(buttons.begin(), buttons.end(),
                                     [](QPushButton* button) { return button->text() == QStringLiteral("确 定"); });
    QVERIFY(accept != buttons.end());
    (*accept)->click();
    QTRY_VERIFY(confirmed);
    QVERIFY(*confirmed);
  }

  // When nothing can open a folder, a file or a web address, a box names it so the seller can open
  // it by hand; an open that works says nothing.
  void failedOpensAreTold() {
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    const gui::UrlOpener failing = gui::TellingOpener([](const QUrl&) { return false; }, dialogs);
    failing(QUrl::fromLocalFile(folder.path()));
    failing(QUrl::fromLocalFile(folder.filePath(QStringLiteral("temp.xlsx"))));
    failing(QUrl(QStringLiteral("http://item.example/item.htm?id=41000000001")));
    QCOMPARE(dialogs.messages,
             (QStringList{QStringLiteral("提示: 系统无法打开这个文件夹，请手动打开：\n") + folder.path(),
                          QStringLiteral("提示: 系统无法打开这个文件，请手动打开：\n") +
                              folder.filePath(QStringLiteral("temp.xlsx")),
                          QStringLiteral("提示: 系统无法打开网页，请把下面的地址复制到浏览器中打开：\n"
                                         "http://item.example/item.htm?id=41000000001")}));
    gui::TellingOpener([](const QUrl&) { return true; }, dialogs)(QUrl::fromLocalFile(folder.path()));
    QCOMPARE(dialogs.messages.size(), 3);

    // "打开生成数据包的文件夹" of the completion window, through the program's opener.
    dialogs.messages.clear();
    desktop::Completion counts;
    counts.outputFolder = folder.path().toStdString();
    gui::CompletionWindow completion(counts, gui::HelpPages(), failing);
    completion.findChild<QPushButton*>(QStringLiteral("打开生成数据包的文件夹"))->click();
    QCOMPARE(dialogs.messages,
             QStringList{QStringLiteral("提示: 系统无法打开这个文件夹，请手动打开：\n") + folder.path()});
  }

  // 生成数据包 on an empty list says so in one log line and starts nothing.
  void emptyListGetsOneLine() {
    WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    const QString before = window.Log().toPlainText();
    window.Collect().startButton->click();
    const QString added = window.Log().toPlainText().mid(before.size());
    QCOMPARE(added.count(QLatin1Char('\n')), 1);
    QVERIFY2(added.endsWith(QStringLiteral("  宝贝列表是空的，请先添加宝贝，再生成数据包！\n")), qPrintable(added));
    QVERIFY(!window.RunActive());
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }
};

VENDRAL_GUI_TEST(DialogsTest);

}  // namespace
}  // namespace vendral::guitest

#include "dialogs_test.moc"
