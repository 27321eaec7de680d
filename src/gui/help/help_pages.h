#pragma once

#include <QUrl>

#include "app/page_settings.h"

namespace vendral::gui {

// The addresses of the help tab, the side panel and the completion window's two help pages: the
// configured address where one is set, else the page bundled in the program (qrc:/help/...).
class HelpPages {
 public:
  explicit HelpPages(const app::PageSettings& settings = {});

  QUrl HelpPage() const { return help_; }
  QUrl SidePanelPage() const { return sidePanel_; }
  QUrl FailureHelpPage() const { return failureHelp_; }
  QUrl UploadHelpPage() const { return uploadHelp_; }

  // The bundled pages.
  static QUrl BundledHelpPage();
  static QUrl BundledSidePanelPage();
  static QUrl BundledFailureHelpPage();
  static QUrl BundledUploadHelpPage();

 private:
  QUrl help_;
  QUrl sidePanel_;
  QUrl failureHelp_;
  QUrl uploadHelp_;
};

}  // namespace vendral::gui
