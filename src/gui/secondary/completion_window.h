#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>

#include "desktop/completion.h"
#include "gui/browser/url_opener.h"
#include "gui/help/help_pages.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vendral::gui {

// "复制完成！", 390 x 182: the counts of a finished run, the way to the package's folder and two
// help pages, and the check of the package just written, whose findings open a list below. Not
// modal: it stays open beside the main window, also during the next run. Its texts, and which of
// its parts show, are desktop::CompletionTextsFor's; the check is desktop::PackageCheckRun's.
class CompletionWindow : public QWidget {
  Q_OBJECT

 public:
  // `open` receives the folder and page addresses; by default the system's programs open them.
  CompletionWindow(const desktop::Completion& completion, const HelpPages& pages, UrlOpener open = OpenWithSystem,
                   QWidget* parent = nullptr);
  ~CompletionWindow() override;

  // Shows `completion`'s counts and the parts that apply to it.
  void SetData(const desktop::Completion& completion);
  // The data folder whose banned_words.txt amends the check's list of banned terms.
  void SetDataFolder(const std::string& dataFolder) { checker_->SetDataFolder(dataFolder); }

 private:
  void OpenFolder();
  // "检查数据包": the findings come back to this window.
  void CheckPackage();
  void ShowCheck(const std::vector<std::string>& lines);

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
  std::unique_ptr<desktop::PackageCheckRun> checker_;
};

}  // namespace vendral::gui
