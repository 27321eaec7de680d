#include "app/page_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/scratch_folder.h"

namespace vendral::app {
namespace {

PageSettings Parse(const std::string& ini) {
  std::istringstream in(ini);
  return ParsePageSettings(in);
}

TEST(PageSettings, ReadsThePagesSectionOnly) {
  struct Case {
    const char* ini;
    PageSettings expected;
  };
  const Case cases[] = {
      {"", {}},
      {"[endpoints]\nhelpPage=http://127.0.0.1:1/wrong\n", {}},
      {"[endpoints]\nitemPageHost=127.0.0.1:8080\n[pages]\nhelpPage=http://127.0.0.1:9/help.html\n"
       "sidePanelPage=https://example.invalid/side\nfailureHelpPage=file:///opt/why.html\n"
       "uploadHelpPage=http://127.0.0.1:9/upload\n",
       {"http://127.0.0.1:9/help.html", "https://example.invalid/side", "file:///opt/why.html",
        "http://127.0.0.1:9/upload"}},
      // Blanks around an address are no part of it; a blank value falls back to the bundled page.
      {"[pages]\nhelpPage =   http://127.0.0.1:9/a  \nsidePanelPage=   \n", {"http://127.0.0.1:9/a", "", "", ""}},
      {"[PAGES]\r\nuploadHelpPage=http://127.0.0.1:9/u\r\n", {"", "", "", "http://127.0.0.1:9/u"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    const PageSettings pages = Parse(c.ini);
    EXPECT_EQ(pages.helpPage, c.expected.helpPage);
    EXPECT_EQ(pages.sidePanelPage, c.expected.sidePanelPage);
    EXPECT_EQ(pages.failureHelpPage, c.expected.failureHelpPage);
    EXPECT_EQ(pages.uploadHelpPage, c.expected.uploadHelpPage);
  }
}

TEST(PageSettings, ProgramFileIsTheGivenOneElseTheDataFolders) {
  const vendral::testing::ScratchFolder scratch;
  const std::string data = scratch.Path().string();
  std::ofstream(data + "/endpoints.ini") << "[pages]\nhelpPage=http://127.0.0.1:9/data\n";
  std::ofstream(data + "/given.ini") << "[pages]\nhelpPage=http://127.0.0.1:9/given\n";

  EXPECT_EQ(LoadProgramPages("", data).helpPage, "http://127.0.0.1:9/data");
  EXPECT_EQ(LoadProgramPages(data + "/given.ini", data).helpPage, "http://127.0.0.1:9/given");
  EXPECT_EQ(LoadProgramPages(data + "/missing.ini", data).helpPage, "");
  EXPECT_EQ(LoadProgramPages("", data + "/nowhere").helpPage, "");
}

}  // namespace
}  // namespace vendral::app
