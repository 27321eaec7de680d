#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <optional>
#include <string>

#include "collect/browser_fetch.h"

class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace vendral::gui {

// The hidden listing browser `超文本浏览框3`: loads a listing page on the shared profile (so a
// login made in the login window applies), then waits in cycles of five timer steps, watching for
// the marketplace's security page, and hands over the document's HTML as GBK. A page takes at least
// 3 and at most 16 cycles; nothing waits in a nested event loop. Lives on the UI thread.
class ListingBrowser final : public QObject, public collect::BrowserFetch {
  Q_OBJECT
 public:
  // `page` is the profile's page (it decides which certificates to trust); the view shows it hidden
  // inside `window`. `step` is one fifth of a waiting cycle (200 ms; tests shorten it).
  ListingBrowser(QWebEnginePage* page, QWidget* window, std::string securityCheckHost,
                 std::chrono::milliseconds step = std::chrono::milliseconds(200));
  ~ListingBrowser() override;

  void Load(const std::string& address, Callback done) override;
  void Cancel() override;

  QWebEngineView* View() const { return view_; }

 private:
  void Step();
  void Deliver(collect::BrowserPage page);

  QWebEngineView* view_;
  std::string securityMarker_;  // "http://" + the security-check host
  QTimer timer_;
  std::optional<Callback> pending_;
  int steps_ = 0;
  int cycles_ = 0;
  int sightings_ = 0;
  bool loadFinished_ = false;
  bool readingHtml_ = false;
  unsigned loadNumber_ = 0;  // tells a late HTML answer of an ended load from the current one
  // Where this load stands: the requested address until the browser commits to another. The view's
  // own address still shows the previous page until then, which could be the security page.
  QUrl currentUrl_;
};

}  // namespace vendral::gui
