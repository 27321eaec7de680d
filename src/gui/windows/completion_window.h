#pragma once

#include <QUrl>
#include <QWidget>

#include <string>
#include <thread>

#include "gui/windows/help_pages.h"
#include "gui/windows/url_opener.h"
#include "package/package_check.h"
#include "package/run_shell.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vendral::gui {

// "复制完成！", 390 x 182: the counts of a finished run, the way to the package's folder and two
// help pages, and the check of the package just written, whose findings open a list below. Not
// modal: it stays open beside the main window, also during the next run.
class CompletionWindow : public QWidget {
  Q_OBJECT

 public:
  // `open` receives the folder and page addresses; by default the system's programs open them.
  CompletionWindow(const package::CompletionData& counts, const HelpPages& pages, UrlOpener open = OpenWithSystem,
                   QWidget* parent = nullptr);
  ~CompletionWindow() override;

  // Fills the three count labels and shows the failure button only when something failed, the
  // check button only when a package was written.
  void SetData(const package::CompletionData& counts);
  // The data folder whose banned_words.txt amends the check's list of banned terms.
  void SetDataFolder(const std::string& dataFolder) { dataFolder_ = dataFolder; }

 private:
  void OpenFolder();
  // "检查数据包": reads the package on a thread of its own; the findings come back to this window.
  void CheckPackage();
  void ShowCheck(const package::PackageCheckReport& report);

  UrlOpener open_;
  QUrl failureHelp_;
  QUrl uploadHelp_;
  QString folder_;
  QLabel* total_;
  QLabel* succeeded_;
  QLabel* failed_;
  QLabel* incomplete_;  // successes with parts missing; shown only when there are any
  QPushButton* whyFailed_;
  QPushButton* check_;
  QListWidget* findings_;
  std::string packagePath_;  // file-name bytes; empty when no package was written
  std::string dataFolder_;   // empty: the program's own list of banned terms
  std::thread checker_;      // the last check; joined before the next one and when the window goes
};

}  // namespace vendral::gui
