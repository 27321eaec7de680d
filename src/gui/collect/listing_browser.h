#pragma once

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "collect/browser_fetch.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"

namespace vendral::collect {
class HeadlessBrowser;
}  // namespace vendral::collect

namespace vendral::gui {

// The window's listing browser: the engine `vendral-cli add` uses (collect::HeadlessBrowser: the page
// client on the program's cookie jar, redirects followed one by one, the minimum time per page, the
// security check), with every page handed over on the UI thread, where the pager and the window
// take it. So the same address gives the same requests, rows and log lines in both front ends, and
// a login made in the login window applies through the jar the profile's cookies are mirrored into.
class ListingBrowser final : public QObject, public collect::BrowserFetch {
  Q_OBJECT
 public:
  ListingBrowser(net::NetContext context, net::EndpointSettings endpoints, std::chrono::milliseconds minimumPageTime);
  // Cancels a pending load (its callback comes before this returns) and ends the engine's thread.
  ~ListingBrowser() override;

  // `done` comes on the UI thread, from the event loop.
  void Load(const std::string& address, Callback done) override;
  // The pending load's `done` comes, cancelled, before this returns.
  void Cancel() override;

 private:
  void Deliver(collect::BrowserPage page);

  std::optional<Callback> pending_;
  unsigned loadNumber_ = 0;                           // tells a page of an ended load from the current one
  std::unique_ptr<collect::HeadlessBrowser> engine_;  // declared last: its thread ends first
};

}  // namespace vendral::gui
