#pragma once

#include <functional>
#include <string>

namespace vendral::collect {

// A page as the listing browser holds it once loading has ended.
struct BrowserPage {
  std::string html;          // the document's HTML as GBK bytes; empty when nothing loaded
  std::string finalAddress;  // where the browser stands after redirects
  // How often the browser was seen on the marketplace's security-check page while loading (once
  // when the page ended there); the listing logs the lock line that many times.
  int securitySightings = 0;
  bool cancelled = false;  // Cancel() ended the load; html holds nothing to use
};

// Loads listing pages the way a browser does: with the program's shared cookies (a login made in
// the login window applies), following redirects, paced so the marketplace does not lock the
// user's address. HeadlessBrowser is the one engine both front ends list with; the window hands its
// pages over to its UI thread.
//
// Contract for every implementation:
// - Load() returns at once; `done` is called exactly once per Load, later, on the implementation's
//   thread (a window implementation calls it on its UI thread, never inside Load itself). At most
//   one load is pending; a Load from inside `done` starts the next page.
// - Cancel() ends the pending load soon; its `done` still comes, with `cancelled` set, either before
//   Cancel returns or from a thread of the implementation's own, never needing the caller's event
//   loop (a caller may wait for it). A Cancel while nothing is pending does not affect later loads.
// - Destruction cancels a pending load and delivers its `done` before returning.
class BrowserFetch {
 public:
  using Callback = std::function<void(BrowserPage)>;

  virtual ~BrowserFetch() = default;
  virtual void Load(const std::string& address, Callback done) = 0;
  virtual void Cancel() = 0;
};

}  // namespace vendral::collect
