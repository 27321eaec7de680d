/*
 * Checks ParseCommandLine against a table of argument lists. Each row gives the arguments and five
 * expected strings: the data folder, the endpoints file, the credentials address, the list file
 * and the error text. Parses runs every row through the parser and compares the error first.
 */
#include "gui/startup/command_line.h"

#include <QTest>

#include "gui_test_registry.h"

using vendral::gui::CommandLine;
using vendral::gui::ParseCommandLine;

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void Parses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");  // data dir, endpoints, credentials, list, error part
    const auto row = [](const char* name, QStringList arguments, QStringList expected) {
      QTest::newRow(name) << arguments << expected;
    };
    row("none", {}, {"", "", "", "", ""});
    row("all four",
        {"--data-dir", "/d", "--endpoints", "/e.ini", "--credentials", "http://127.0.0.1:1/c", "--list", "l.txt"},
        {"/d", "/e.ini", "http://127.0.0.1:1/c", "l.txt", ""});
    // In the equals form only the first '=' separates name from value, so --list=a=b.txt gives the
    // list file a=b.txt.
    row("equals form", {"--data-dir=/d", "--list=a=b.txt"}, {"/d", "", "", "a=b.txt", ""});
    row("last one wins", {"--list", "a.txt", "--list", "b.txt"}, {"", "", "", "b.txt", ""});
    row("missing value", {"--data-dir"}, {"", "", "", "", "--data-dir needs a value"});
    row("empty value", {"--credentials="}, {"", "", "", "", "--credentials needs a value"});
    row("unknown option", {"--format", "4"}, {"", "", "", "", "unknown argument '--format'"});
    row("stray word", {"list.txt"}, {"", "", "", "", "unknown argument 'list.txt'"});
  }
  void Parses() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    const CommandLine parsed = ParseCommandLine(arguments);
    QCOMPARE(parsed.error, expected[4]);
    // Rows that expect an error stop here, so the other fields are left unchecked whenever parsing
    // fails.
    if (!parsed.error.isEmpty()) return;
    QCOMPARE(parsed.dataDir, expected[0]);
    QCOMPARE(parsed.endpoints, expected[1]);
    QCOMPARE(parsed.credentials, expected[2]);
    QCOMPARE(parsed.listFile, expected[3]);
  }
};

VENDRAL_GUI_TEST(CommandLineTest);
#include "command_line_test.moc"
