/*
 * Checks CleanPackageRows against a table of cases: each case sets GenerationSettings from its
 * flags, cleans a copy of its rows and compares the rows and the number of log lines. The cases
 * show the table pass running only on a normal end, links removed or replaced by the literal text
 * with its quotes doubled, and a tag that reaches past a "|*|" field edge left whole.
 */
#include "run/row_cleanup.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::run {
namespace {

struct CleanupCase {
  const char* name;
  // false is the stop path: no table pass, and only a lower-case href is matched.
  bool normalEnd;
  bool removeTables;
  int hyperlinkChoice;  // as stored: 1 leave, 2 remove, 3 replace
  const char* link;
  std::vector<std::string> before;
  std::vector<std::string> after;
  // How many times the log callback is called: 2 in these cases when a pass runs, 0 when none
  // does.
  int logLines;
};

TEST(CleanPackageRows, Cases) {
  const CleanupCase cases[] = {
      {"tables removed per row, greedy within the row",
       true,
       true,
       1,
       "",
       {"|*|a<table>1</table>b<TABLE x>2</TABLE>c|*|\r\n", "|*|d<table>3</table>e|*|\r\n"},
       {"|*|ac|*|\r\n", "|*|de|*|\r\n"},
       2},
      {"no table pass on the stop path",
       false,
       true,
       1,
       "",
       {"|*|a<table>1</table>|*|\r\n"},
       {"|*|a<table>1</table>|*|\r\n"},
       0},
      {"links removed, texts kept", true, false, 2, "", {"|*|<a href=\"\"u\"\">x</a>|*|\r\n"}, {"|*|x|*|\r\n"}, 2},
      {"links replaced literally",
       true,
       false,
       3,
       "http://mine/$1\\x",
       {"|*|<a href=\"\"u\"\">x</a><a HREF=\"\"v\"\">y</a>|*|\r\n"},
       {"|*|<a href=\"\"http://mine/$1\\x\"\">x</a><a href=\"\"http://mine/$1\\x\"\">y</a>|*|\r\n"},
       2},
      {"stop path looks for lower-case href only",
       false,
       false,
       2,
       "",
       {"|*|<a HREF=\"\"u\"\">x</a>|*|\r\n"},
       {"|*|<a HREF=\"\"u\"\">x</a>|*|\r\n"},
       0},
      {"a table reaching into the next field stays",
       true,
       true,
       1,
       "",
       {"|*|a<table>1|*|,7,|*|2</table>b|*|\r\n"},
       {"|*|a<table>1|*|,7,|*|2</table>b|*|\r\n"},
       2},
      {"a link tag reaching into the next field stays",
       true,
       false,
       2,
       "",
       {"|*|<a href x|*|,|*|y>z</a>|*|\r\n"},
       {"|*|<a href x|*|,|*|y>z|*|\r\n"},
       2},
      {"quotes in the replacement link are doubled",
       true,
       false,
       3,
       "http://x/\"q",
       {"|*|<a href=\"\"u\"\">x</a>|*|\r\n"},
       {"|*|<a href=\"\"http://x/\"\"q\"\">x</a>|*|\r\n"},
       2},
      {"leave links alone",
       true,
       false,
       1,
       "",
       {"|*|<a href=\"\"u\"\">x</a>|*|\r\n"},
       {"|*|<a href=\"\"u\"\">x</a>|*|\r\n"},
       0},
  };
  for (const auto& c : cases) {
    run::GenerationSettings page;
    page.removePromotionTables = c.removeTables;
    // The stored numbers 1 to 3 are cast straight to the enum, so they must match its values.
    page.linkHandling = static_cast<package::LinkHandling>(c.hyperlinkChoice);
    page.replacementLink = c.link;
    // A copy, since the cases are const and CleanPackageRows changes the rows in place.
    std::vector<std::string> rows = c.before;
    int logLines = 0;
    // Only the calls are counted, not what is logged.
    CleanPackageRows(rows, c.normalEnd, page, [&](const std::string&) { ++logLines; });
    EXPECT_EQ(rows, c.after) << c.name;
    EXPECT_EQ(logLines, c.logLines) << c.name;
  }
}

}  // namespace
}  // namespace vendral::run
