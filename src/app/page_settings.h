#pragma once

#include <istream>
#include <string>

namespace vendral::app {

// Addresses of the pages the desktop program shows: the help tab, the side panel, and the two help
// pages of the completion window. An empty address means the page bundled with the program.
struct PageSettings {
  std::string helpPage;
  std::string sidePanelPage;
  std::string failureHelpPage;
  std::string uploadHelpPage;
};

// Reads the "[pages]" section (keys helpPage, sidePanelPage, failureHelpPage, uploadHelpPage) from
// INI text. Values are UTF-8 addresses with blanks trimmed; missing keys and text that is no INI
// leave the address empty.
PageSettings ParsePageSettings(std::istream& ini);

// The "[pages]" section of the program's endpoints file: the given file, else DATA/endpoints.ini;
// no readable file gives the bundled pages.
PageSettings LoadProgramPages(const std::string& givenEndpoints, const std::string& dataFolder);

}  // namespace vendral::app
