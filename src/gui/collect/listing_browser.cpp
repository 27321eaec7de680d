#include "gui/collect/listing_browser.h"

#include "collect/headless_browser.h"

namespace vendral::gui {

ListingBrowser::ListingBrowser(net::NetContext context, net::EndpointSettings endpoints,
                               std::chrono::milliseconds minimumPageTime)
    : engine_(std::make_unique<collect::HeadlessBrowser>(std::move(context), std::move(endpoints), minimumPageTime)) {}

ListingBrowser::~ListingBrowser() {
  Cancel();
  // The engine's thread may still be handing over a page; it is joined here, and what it posted to
  // this object goes with the object.
  engine_.reset();
}

void ListingBrowser::Load(const std::string& address, Callback done) {
  Cancel();  // one load at a time
  pending_ = std::move(done);
  const unsigned load = ++loadNumber_;
  engine_->Load(address, [this, load](collect::BrowserPage page) {
    QMetaObject::invokeMethod(
        this,
        [this, load, page = std::move(page)]() mutable {
          if (load == loadNumber_ && pending_) Deliver(std::move(page));
        },
        Qt::QueuedConnection);
  });
}

void ListingBrowser::Cancel() {
  if (!pending_) return;
  ++loadNumber_;  // the engine's page for this load, when it comes, belongs to no load any more
  engine_->Cancel();
  collect::BrowserPage page;
  page.cancelled = true;
  Deliver(std::move(page));
}

void ListingBrowser::Deliver(collect::BrowserPage page) {
  Callback done = std::move(*pending_);
  pending_.reset();
  done(std::move(page));
}

}  // namespace vendral::gui
