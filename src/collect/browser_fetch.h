#pragma once

#include <functional>
#include <string>

namespace vendral::collect {

// A page as the listing browser holds it once loading has ended.
struct BrowserPage {
  std::string html;          // the document's HTML as GBK bytes; empty when nothing loaded
  std::string finalAddress;  // where the browser stands after redirects
  // How often the browser was seen on the marketplace's security-check page while loading; the
  // listing logs the lock line that many times.
  int securitySightings = 0;
  bool cancelled = false;  // Cancel() ended the load; html holds nothing to use
};

// Loads listing pages the way a browser does: with the program's shared cookies (a login made in
// the login window applies), following redirects, paced so the marketplace does not lock the
// user's address.
//
// Contract for every implementation:
// - Load() returns at once; `done` is called exactly once per Load, later, on the implementation's
//   thread (a window implementation calls it on its UI thread, never inside Load itself). At most
//   one load is pending; a Load from inside `done` starts the next page.
// - Cancel() ends the pending load soon; its `done` still comes, with `cancelled` set, either before
//   Cancel returns or from a thread of the implementation's own, never needing the caller's event
//   loop (a caller may wait for it). A Cancel while nothing is pending does not affect later loads.
// - Destruction cancels a pending load and delivers its `done` before returning.
//
// The window's implementation (src/gui, over the shared WebEngine profile of the login window)
// must: navigate the hidden listing browser `超文本浏览框3` to the address; then wait in cycles of
// one second made of five 200 ms steps driven by a timer (never a nested event loop), counting the
// cycles from 0; after each counted cycle stop when more than 15 have passed, and otherwise check
// whether the browser's current address contains "http://" followed by the security-check host,
// counting a sighting each time it does; end the waiting when loading has finished and more than
// 2 cycles have passed (so a page takes at least 3 and at most 16 seconds, and one still loading at
// 16 seconds is taken as it stands); then take the outer HTML of the document's root element,
// convert it to GBK, and call `done` with it, the browser's current address and the sightings.
class BrowserFetch {
 public:
  using Callback = std::function<void(BrowserPage)>;

  virtual ~BrowserFetch() = default;
  virtual void Load(const std::string& address, Callback done) = 0;
  virtual void Cancel() = 0;
};

}  // namespace vendral::collect
