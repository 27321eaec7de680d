#pragma once

#include <QUrl>
#include <QWidget>

#include "gui/windows/help_pages.h"
#include "gui/windows/url_opener.h"
#include "package/run_shell.h"

class QLabel;
class QPushButton;

namespace vendral::gui {

// "复制完成！", 390 x 182: the counts of a finished run, the way to the package's folder and two
// help pages. Not modal: it stays open beside the main window, also during the next run.
class CompletionWindow : public QWidget {
  Q_OBJECT

 public:
  // `open` receives the folder and page addresses; by default the system's programs open them.
  CompletionWindow(const package::CompletionData& counts, const HelpPages& pages, UrlOpener open = OpenWithSystem,
                   QWidget* parent = nullptr);

  // Fills the three count labels and shows the failure button only when something failed.
  void SetData(const package::CompletionData& counts);

 private:
  void OpenFolder();

  UrlOpener open_;
  QUrl failureHelp_;
  QUrl uploadHelp_;
  QString folder_;
  QLabel* total_;
  QLabel* succeeded_;
  QLabel* failed_;
  QLabel* incomplete_;  // successes with parts missing; shown only when there are any
  QPushButton* whyFailed_;
};

}  // namespace vendral::gui
