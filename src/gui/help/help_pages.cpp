#include "gui/help/help_pages.h"

#include <QString>

// The pages are compiled into whichever target lists help_pages.qrc; in a static library nothing
// else refers to them, so the linker would drop them unless they are registered by name.
static void RegisterBundledPages() {
  Q_INIT_RESOURCE(help_pages);
}

namespace vendral::gui {
namespace {

QUrl Bundled(const char* page) {
  return QUrl(QStringLiteral("qrc:/help/") + QLatin1String(page));
}

// A configured address, or the bundled page when none (or no usable one) is set. Bare host names
// and local paths are accepted as a user would type them.
QUrl Choose(const std::string& configured, const QUrl& bundled) {
  if (configured.empty()) return bundled;
  const QUrl address =
      QUrl::fromUserInput(QString::fromUtf8(configured.data(), static_cast<qsizetype>(configured.size())));
  return address.isValid() ? address : bundled;
}

}  // namespace

HelpPages::HelpPages(const app::PageSettings& settings)
    : help_(Choose(settings.helpPage, BundledHelpPage())),
      sidePanel_(Choose(settings.sidePanelPage, BundledSidePanelPage())),
      failureHelp_(Choose(settings.failureHelpPage, BundledFailureHelpPage())),
      uploadHelp_(Choose(settings.uploadHelpPage, BundledUploadHelpPage())) {
  RegisterBundledPages();
}

QUrl HelpPages::BundledHelpPage() {
  return Bundled("index.html");
}
QUrl HelpPages::BundledSidePanelPage() {
  return Bundled("side.html");
}
QUrl HelpPages::BundledFailureHelpPage() {
  return Bundled("failure.html");
}
QUrl HelpPages::BundledUploadHelpPage() {
  return Bundled("upload.html");
}

}  // namespace vendral::gui
