// The settings page loads the options file into its real widgets and saves them back through them.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <tuple>

#include "desktop/settings_page.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/settings_page_widget.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"

using namespace vendral;

namespace {

// What the page shows, as one comparable line.
QString Shown(const gui::SettingsPageWidget& page) {
  // Draws each control as "x" for checked or "-" for unchecked, with "(off)" added when disabled.
  // A checked but disabled box shows as "x(off)".
  const auto mark = [](const QAbstractButton* button) {
    return QString::fromLatin1(button->isChecked() ? "x" : "-") + (button->isEnabled() ? "" : "(off)");
  };
  // The order of the pieces must match the expected strings in Loads_data. The failure choice is
  // shown as index + 1 to line up with the file's fall numbers 1..3, so an empty combo (index -1)
  // shows 0. The price rounding is shown as its raw index, so an unread value shows -1.
  return QStringList{
      mark(page.downloadPictures),
      mark(page.taobaoSpaceOnly),
      QString::number(page.failureChoice->currentIndex() + 1),
      mark(page.keepLinks),
      mark(page.removeLinks),
      mark(page.replaceLinks),
      QStringLiteral("[%1]").arg(page.replacementLink->text()),
      mark(page.customSalesProperties),
      mark(page.removeSalesProperties),
      mark(page.removeAliases),
      mark(page.removePromotionTables),
      mark(page.version4),
      mark(page.version5),
      mark(page.versionNative),
      QStringLiteral("[%1|%2|%3|%4|%5|%6|%7|%8]")
          .arg(page.priceFactor->text(), page.priceAdd->text(), QString::number(page.priceRound->currentIndex()),
               page.titleReplace->text(), page.titlePrefix->text(), page.titleSuffix->text(),
               page.titleMaxBytes->text(), page.stockFixed->text())}
      .join(QLatin1Char(' '));
}

// Creates the options subfolder first and writes the text as GBK bytes, with CR LF exactly as
// given in the content. A QVERIFY failure here returns from this helper only.
void WriteGbkFile(const QString& path, const QString& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  const std::string bytes = gui::ToGbk(content);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A missing file reads as an empty string, which the fresh-install and refused-save checks depend
// on.
QString ReadGbkFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // The INI writer puts blanks around "="; the tests look for "key=value".
  return gui::FromGbk(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
      .replace(QStringLiteral(" = "), QStringLiteral("="));
}

// The mirrors as the options file's numbers: picture download 0 none, 1 all, 2 picture space only;
// picture failure 1..3; layout 4, 5 or 6.
QList<int> MirrorNumbers(const run::SettingsMirrors& mirrors) {
  return {static_cast<int>(mirrors.pictureDownload), static_cast<int>(mirrors.pictureFailure),
          static_cast<int>(mirrors.layout)};
}

}  // namespace

// Each test makes its own WindowFixture and keeps the options file at options/options.ini inside
// the fixture's folder.
class SettingsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void Loads_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("mirrors");  // picture download, picture failure, version
    // With no options file, the defaults show: pictures on, failure choice 3, links removed,
    // version 5, and an empty rule box with rounding index 0.
    QTest::newRow("fresh install") << QString() << "x - 3 - x - [] - - - - - x - [||0|||||]" << QList<int>{1, 3, 5};
    // fall=7 lies outside 1..3, so the combo is left empty (shown as 0) while the mirror reads 1.
    // qcl=9 checks none of the three link buttons. type=7 falls back to version 5.
    // price_round=half selects no rounding entry (-1). Pictures on with taobao_only on makes the
    // download mirror 2.
    QTest::newRow("odd values") << QStringLiteral(
                                       "[DL_PIC]\r\ndownload=真\r\ntaobao_only=真\r\nfall=7\r\nqcl=9\r\n"
                                       "qcllr=http://a/b\r\nzly=0\r\nxsby=yes\r\nbmby=2\r\nqccx=\r\n"
                                       "[SAVE]\r\ntype=7\r\n[RULES]\r\nprice_round=half\r\n")
                                << "x x 0 - - - [http://a/b] x x - - - x - [||-1|||||]"
                                << QList<int>{2, 1, 5};  // failure: as keep
    // With download off, the taobao-only box keeps its stored tick but is disabled, and the
    // download mirror is 0. type=4 selects version 4.
    QTest::newRow("pictures off, space-only kept but disabled")
        << QStringLiteral("[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\nfall=1\r\nqcl=3\r\n[SAVE]\r\ntype=4\r\n")
        << "- x(off) 1 - - x [] - - - - x - - [||0|||||]" << QList<int>{0, 1, 4};
    // price_round=nine selects rounding index 2. The replacement text with "=" and "||" inside it
    // is shown as stored.
    QTest::newRow("native layout and the seller's rules")
        << QStringLiteral(
               "[SAVE]\r\ntype=6\r\n[RULES]\r\nprice_factor=1.15\r\nprice_add=-2\r\nprice_round=nine\r\n"
               "title_replace=夏季=||2015=2024\r\ntitle_prefix=【包邮】\r\ntitle_suffix=现货\r\n"
               "title_max_bytes=60\r\nstock_fixed=20\r\n")
        << "x - 3 - x - [] - - - - - - x [1.15|-2|2|夏季=||2015=2024|【包邮】|现货|60|20]" << QList<int>{1, 3, 6};
  }
  void Loads() {
    QFETCH(QString, ini);
    QFETCH(QList<int>, mirrors);
    guitest::WindowFixture fixture;
    const QString options = fixture.Path(QStringLiteral("options/options.ini"));
    // An empty row writes no file at all, which gives the fresh-install case.
    if (!ini.isEmpty()) WriteGbkFile(options, ini);
    gui::MainWindow& window = fixture.Make();
    // The file is read only by this explicit Load, after the window exists.
    window.Session().Settings().Load();
    QTEST(Shown(window.Settings()), "shown");
    QCOMPARE(MirrorNumbers(fixture.state.settings.Get().mirrors), mirrors);
    // The page is live: what the run reads is what the widgets show.
    const run::GenerationSettings live = fixture.state.settings.Get().page;
    // SettingsOf rebuilds settings from the widget fields, starting from the live values.
    // Comparing the two std::tie tuples requires every listed field to match.
    const run::GenerationSettings shown = desktop::SettingsPage::SettingsOf(window.Settings().Fields(), live);
    QVERIFY(std::tie(live.downloadDescriptionPictures, live.taobaoSpaceOnly, live.taobaoSpaceOnlyEnabled,
                     live.pictureFailure, live.linkHandling, live.replacementLink, live.customSalesProperties,
                     live.removeSalesProperties, live.removeSalesPropertyAliases, live.removePromotionTables,
                     live.layout, live.incompleteAsFailed, live.rules) ==
            std::tie(shown.downloadDescriptionPictures, shown.taobaoSpaceOnly, shown.taobaoSpaceOnlyEnabled,
                     shown.pictureFailure, shown.linkHandling, shown.replacementLink, shown.customSalesProperties,
                     shown.removeSalesProperties, shown.removeSalesPropertyAliases, shown.removePromotionTables,
                     shown.layout, shown.incompleteAsFailed, shown.rules));
  }

  // Saving writes the widgets as the user left them, and a second window loads the same page.
  void SavesWhatTheWidgetsShow() {
    guitest::WindowFixture fixture;
    // A setting without a control on the page keeps its stored value through a save.
    WriteGbkFile(fixture.Path(QStringLiteral("options/options.ini")), QStringLiteral("[DL_PIC]\r\nstrict=1\r\n"));
    gui::MainWindow& window = fixture.Make();
    gui::SettingsPageWidget& page = window.Settings();
    window.Session().Settings().Load();
    page.downloadPictures->setChecked(true);
    page.taobaoSpaceOnly->setChecked(true);
    page.failureChoice->setCurrentIndex(1);
    page.replaceLinks->setChecked(true);
    page.replacementLink->setText(QStringLiteral("http://我的店/"));
    page.removeAliases->setChecked(true);
    page.versionNative->setChecked(true);
    page.priceFactor->setText(QStringLiteral("0.9"));
    page.priceRound->setCurrentIndex(1);
    page.titleReplace->setText(QStringLiteral("旧款="));
    page.stockFixed->setText(QStringLiteral("8"));
    // The layout in the live page settings follows the radio button at once, before any save.
    QCOMPARE(fixture.state.settings.Get().page.layout, package::PackageLayout::Version5Native);
    QVERIFY(!fixture.state.settings.Get().mirrors.rules.RepricesItems());  // applied once saved
    page.saveButton->click();
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("提示: 已经保存！")});
    const QString written = ReadGbkFile(fixture.Path(QStringLiteral("options/options.ini")));
    // Combo index 1 is written as fall=2 and price_round=yuan. The empty title prefix is still
    // written as a key, and strict=1 is kept from the loaded file.
    for (const char* line : {"download=真", "taobao_only=真", "fall=2", "qcl=3", "qcllr=http://我的店/", "zly=2",
                             "xsby=2", "bmby=1", "qccx=2", "strict=1", "type=6", "price_factor=0.9", "price_round=yuan",
                             "title_replace=旧款=", "stock_fixed=8", "title_prefix="})
      QVERIFY2(written.contains(QString::fromUtf8(line)), line);
    // Pictures on with taobao-only on give 2, the failure choice gives 2, and the native layout
    // gives 6.
    QCOMPARE(MirrorNumbers(fixture.state.settings.Get().mirrors), (QList<int>{2, 2, 6}));
    QVERIFY(fixture.state.settings.Get().mirrors.rules.RepricesItems());

    guitest::WindowFixture again;
    // Swapping gives the second fixture the first one's folder, so it loads the file just saved.
    // The swap after the comparison hands each fixture back the folder it made.
    again.folder.swap(fixture.folder);
    gui::MainWindow& second = again.Make();
    second.Session().Settings().Load();
    QCOMPARE(Shown(second.Settings()), Shown(page));
    again.folder.swap(fixture.folder);
  }

  // At the window's size "保存配置" stands in view, outside the scrolled controls, where the
  // accessibility tree places it: a click there reaches it without scrolling.
  void SaveButtonIsInViewAtTheWindowsSize() {
    guitest::WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    // The size the page must fit without scrolling to reach the button.
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SetMode(4);
    QPushButton* save = window.Settings().saveButton;
    QTRY_VERIFY(save->isVisible());
    QVERIFY(!save->visibleRegion().isEmpty());
    // A visible region whose bounds equal the whole rect means no part of the button is clipped.
    QCOMPARE(save->visibleRegion().boundingRect(), save->rect());
    const QRect inWindow(save->mapTo(&window, QPoint()), save->size());
    QVERIFY(window.rect().contains(inWindow));
    // No ancestor is a scroll area, so scrolling can never move the button out of view.
    for (QWidget* parent = save->parentWidget(); parent != nullptr; parent = parent->parentWidget())
      QVERIFY2(qobject_cast<QScrollArea*>(parent) == nullptr, qPrintable(parent->objectName()));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(save);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("保存配置"));
    // The accessibility rect is in screen coordinates, so the window's rect is mapped to the
    // screen before comparing.
    QVERIFY(QRect(window.mapToGlobal(QPoint()), window.size()).contains(reader->rect()));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("提示: 已经保存！")});
  }

  // The two early stops: the keys before them are written, the ones after are not.
  void StopsEarly_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("notWritten");
    // fall=9 stops the save at the failure choice. taobao_only is already written, but the link
    // key qcl is not.
    QTest::newRow("no failure choice") << QStringLiteral("[DL_PIC]\r\nfall=9\r\n")
                                       << QStringLiteral("提示: 请设置图片下载失败处理方式") << "taobao_only=假"
                                       << "qcl=";
    // qcl=3 with no link passes the failure check, so fall=3 is written, but the save stops before
    // zly.
    QTest::newRow("replacement without a link")
        << QStringLiteral("[DL_PIC]\r\nqcl=3\r\n") << QStringLiteral("提示: 请填写待替换链接！") << "fall=3"
        << "zly=";
  }
  void StopsEarly() {
    QFETCH(QString, ini);
    guitest::WindowFixture fixture;
    const QString options = fixture.Path(QStringLiteral("options/options.ini"));
    WriteGbkFile(options, ini);
    gui::MainWindow& window = fixture.Make();
    window.Session().Settings().Load();
    window.Settings().saveButton->click();
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QTEST(fixture.dialogs.messages.constFirst(), "message");
    const QString file = ReadGbkFile(options);
    QFETCH(QString, written);
    QFETCH(QString, notWritten);
    // qPrintable(file) shows the whole file in the failure message.
    QVERIFY2(file.contains(written), qPrintable(file));
    QVERIFY2(!file.contains(notWritten), qPrintable(file));
  }

  // A rule that cannot be read is named, and nothing at all is saved.
  void RefusesAnUnreadableRule_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Each row names a line edit by its object name, for findChild below, and gives it a value
    // that cannot be read.
    QTest::newRow("factor") << "priceFactor"
                            << "abc" << QStringLiteral("提示: “价格倍数”填写有误，请修改！（配置没有保存）");
    QTest::newRow("replacement") << "titleReplace"
                                 << "=x" << QStringLiteral("提示: “标题替换”填写有误，请修改！（配置没有保存）");
    QTest::newRow("stock") << "stockFixed"
                           << "-1" << QStringLiteral("提示: “统一库存”填写有误，请修改！（配置没有保存）");
  }
  void RefusesAnUnreadableRule() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    guitest::WindowFixture fixture;
    const QString options = fixture.Path(QStringLiteral("options/options.ini"));
    // The file starts as version 4 and the page is switched to version 5. After the refused save,
    // the file is byte for byte unchanged and the layout mirror is still Version4, so nothing was
    // applied.
    WriteGbkFile(options, QStringLiteral("[SAVE]\r\ntype=4\r\n"));
    gui::MainWindow& window = fixture.Make();
    gui::SettingsPageWidget& page = window.Settings();
    window.Session().Settings().Load();
    page.version5->setChecked(true);
    page.findChild<QLineEdit*>(box)->setText(value);
    page.saveButton->click();
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QTEST(fixture.dialogs.messages.constFirst(), "message");
    QCOMPARE(ReadGbkFile(options), QStringLiteral("[SAVE]\r\ntype=4\r\n"));
    QCOMPARE(fixture.state.settings.Get().mirrors.layout, package::PackageLayout::Version4);
  }

  // The term switch: loaded, shown, changed and saved; an unreadable value is named on saving.
  void TitleDropTermsBox() {
    guitest::WindowFixture fixture;
    const QString options = fixture.Path(QStringLiteral("options/options.ini"));
    WriteGbkFile(options, QStringLiteral("[RULES]\r\ntitle_drop_terms=1\r\n"));
    gui::MainWindow& window = fixture.Make();
    gui::SettingsPageWidget& page = window.Settings();
    window.Session().Settings().Load();
    // title_drop_terms=1 loads as a ticked box and reaches the rules mirror as well.
    QVERIFY(page.titleDropTerms->isChecked());
    QVERIFY(fixture.state.settings.Get().mirrors.rules.titleDropTerms);
    page.titleDropTerms->setChecked(false);
    page.saveButton->click();
    QVERIFY2(ReadGbkFile(options).contains(QStringLiteral("title_drop_terms=0")), qPrintable(ReadGbkFile(options)));
    QVERIFY(!fixture.state.settings.Get().mirrors.rules.titleDropTerms);

    // The unreadable "yes" loads as an unticked box, and saving names the setting. Ticking the box
    // gives a value that saves as 1.
    WriteGbkFile(options, QStringLiteral("[RULES]\r\ntitle_drop_terms=yes\r\n"));
    window.Session().Settings().Load();
    QVERIFY(!page.titleDropTerms->isChecked());
    fixture.dialogs.messages.clear();
    page.saveButton->click();
    QCOMPARE(fixture.dialogs.messages,
             QStringList{QStringLiteral("提示: “标题去掉极限词”填写有误，请修改！（配置没有保存）")});
    page.titleDropTerms->setChecked(true);
    fixture.dialogs.messages.clear();
    page.saveButton->click();
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("提示: 已经保存！")});
    QVERIFY(ReadGbkFile(options).contains(QStringLiteral("title_drop_terms=1")));
  }
};

// Registers the class with the GUI test registry so the test runner picks it up.
VENDRAL_GUI_TEST(SettingsPageTest);
#include "settings_page_test.moc"
