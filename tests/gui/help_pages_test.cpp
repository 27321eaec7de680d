/*
 * Checks where the help pages point and what the bundled ones hold. With no settings, each address
 * is a bundled page inside the Qt resources. The bundled HTML files must mention the features
 * users ask about, and their relative links must resolve to other resources. Configured addresses
 * replace the defaults. ReadResource is the shared reader that turns a resource path into text for
 * the string checks.
 */
#include "gui/help/help_pages.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "gui_test_registry.h"

namespace vendral::gui::testing {
namespace {

// Reads a file as UTF-8. A file that cannot be opened gives an empty string, so a missing page
// fails the caller's contains checks instead of stopping the test.
QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

class HelpPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Pages built with no settings must use the bundled addresses, and each bundled page must be a
  // qrc resource that declares UTF-8 and has a title.
  void defaultsAreTheBundledPages() {
    const HelpPages pages;
    const QList<QUrl> addresses = {pages.HelpPage(), pages.SidePanelPage(), pages.FailureHelpPage(),
                                   pages.UploadHelpPage()};
    QCOMPARE(addresses, (QList<QUrl>{HelpPages::BundledHelpPage(), HelpPages::BundledSidePanelPage(),
                                     HelpPages::BundledFailureHelpPage(), HelpPages::BundledUploadHelpPage()}));
    for (const QUrl& address : addresses) {
      QCOMPARE(address.scheme(), QStringLiteral("qrc"));
      // A qrc URL's path becomes a resource path by prefixing ':', so qrc:/help/x.html is read
      // from :/help/x.html.
      const QString page = ReadResource(QLatin1Char(':') + address.path());
      QVERIFY2(page.contains(QStringLiteral("<meta charset=\"utf-8\">")), qPrintable(address.toString()));
      QVERIFY2(page.contains(QStringLiteral("<title>")), qPrintable(address.toString()));
    }
  }

  void bundledPagesTellWhatUsersAsk_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("mentions");
    // Each row names a page under :/help/ and phrases that must appear in it word for word; a
    // failure reports the page and the missing phrase.
    QTest::newRow("collecting") << QStringLiteral("collect.html")
                                << QStringList{QStringLiteral("单个采集"),   QStringLiteral("列表采集"),
                                               QStringLiteral("店铺采集"),   QStringLiteral("添加到列表"),
                                               QStringLiteral("生成数据包"), QStringLiteral("导出列表")};
    QTest::newRow("settings") << QStringLiteral("settings.html") << QStringList{QStringLiteral("下载描述图片"),
                                                                                QStringLiteral("只下载淘宝空间图片"),
                                                                                QStringLiteral("重新下载 仍失败删除"),
                                                                                QStringLiteral("去除促销表格"),
                                                                                QStringLiteral("去除销售属性别名"),
                                                                                QStringLiteral("生成淘宝助理4.X数据"),
                                                                                QStringLiteral("保存配置")};
    QTest::newRow("import") << QStringLiteral("upload.html")
                            << QStringList{QStringLiteral("淘宝助理"), QStringLiteral("导入CSV"),
                                           QStringLiteral("图片")};
    QTest::newRow("failures") << QStringLiteral("failure.html")
                              << QStringList{QStringLiteral("下载失败"), QStringLiteral("登录")};
    QTest::newRow("command line") << QStringLiteral("cli.html")
                                  << QStringList{QStringLiteral("vendral-cli generate"), QStringLiteral("--list"),
                                                 QStringLiteral("vendral-cli add")};
  }

  void bundledPagesTellWhatUsersAsk() {
    QFETCH(QString, page);
    QFETCH(QStringList, mentions);
    const HelpPages pages;
    const QString text = ReadResource(QStringLiteral(":/help/") + page);
    for (const QString& mention : mentions)
      QVERIFY2(text.contains(mention), qPrintable(page + QLatin1Char(' ') + mention));
  }

  void linksBetweenBundledPagesResolve() {
    const HelpPages pages;
    // Matches href or src values with no ':' or '#' before any fragment, so links with a scheme
    // and fragment-only links are skipped; for page.html#part only page.html is captured and
    // checked.
    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)(#[^\"]*)?\""));
    int checked = 0;
    QDirIterator files(QStringLiteral(":/help"), {QStringLiteral("*.html")}, QDir::Files);
    while (files.hasNext()) {
      const QString path = files.next();
      const QString html = ReadResource(path);
      for (auto match = link.globalMatch(html); match.hasNext();) {
        const QString target = match.next().captured(1);
        QVERIFY2(QFile::exists(QStringLiteral(":/help/") + target), qPrintable(path + QStringLiteral(" -> ") + target));
        ++checked;
      }
      // Pages open in the program's browser and in outside ones: no outside host is needed.
      QVERIFY2(!html.contains(QStringLiteral("http://")) && !html.contains(QStringLiteral("https://")),
               qPrintable(path));
    }
    // Requiring at least ten checked links shows that the pattern still finds links; a pattern
    // that matched nothing would otherwise pass.
    QVERIFY(checked >= 10);
  }

  void configuredAddressesWin() {
    app::PageSettings settings;
    settings.helpPage = "http://127.0.0.1:8000/help/";
    settings.failureHelpPage = "127.0.0.1:8000/why.html";  // typed without a scheme
    settings.uploadHelpPage = "/opt/vendral/upload.html";  // a local file
    const HelpPages pages(settings);
    QCOMPARE(pages.HelpPage(), QUrl(QStringLiteral("http://127.0.0.1:8000/help/")));
    QCOMPARE(pages.SidePanelPage(), HelpPages::BundledSidePanelPage());
    QCOMPARE(pages.FailureHelpPage(), QUrl(QStringLiteral("http://127.0.0.1:8000/why.html")));
    QCOMPARE(pages.UploadHelpPage(), QUrl::fromLocalFile(QStringLiteral("/opt/vendral/upload.html")));
  }
};

}  // namespace

// Registers the class so the GUI test program can run it by name or with all the others.
VENDRAL_GUI_TEST(HelpPagesTest);

}  // namespace vendral::gui::testing

#include "help_pages_test.moc"
