#include "gui/collect/listing_browser.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "text/gbk_codec.h"

namespace vendral::gui {
namespace {

constexpr int kStepsPerCycle = 5;
constexpr int kLastCycle = 15;   // past this the page is taken as it stands (16 seconds)
constexpr int kFirstCycles = 2;  // a page is taken only after more cycles than this (3 seconds)

}  // namespace

ListingBrowser::ListingBrowser(QWebEnginePage* page, QWidget* window, std::string securityCheckHost,
                               std::chrono::milliseconds step)
    : view_(new QWebEngineView(window)), securityMarker_("http://" + securityCheckHost) {
  view_->setObjectName(QStringLiteral("超文本浏览框3"));
  view_->setAccessibleName(QStringLiteral("列表浏览器"));
  // Only the page's HTML is read: pictures would cost the marketplace and the user traffic for nothing.
  page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
  view_->setPage(page);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->hide();
  timer_.setInterval(step);
  connect(&timer_, &QTimer::timeout, this, &ListingBrowser::Step);
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool) { loadFinished_ = true; });
  connect(view_, &QWebEngineView::loadStarted, this, [this] { loadFinished_ = false; });
  connect(view_, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
    if (pending_) currentUrl_ = url;
  });
}

ListingBrowser::~ListingBrowser() { Cancel(); }

void ListingBrowser::Load(const std::string& address, Callback done) {
  Cancel();  // one load at a time
  pending_ = std::move(done);
  ++loadNumber_;
  steps_ = 0;
  cycles_ = 0;
  sightings_ = 0;
  loadFinished_ = false;
  readingHtml_ = false;
  currentUrl_ = QUrl(QString::fromStdString(text::GbkToUtf8(address)));
  view_->load(currentUrl_);
  timer_.start();
}

void ListingBrowser::Cancel() {
  if (!pending_) return;
  timer_.stop();
  view_->stop();
  ++loadNumber_;  // an HTML answer still on its way belongs to no load any more
  collect::BrowserPage page;
  page.finalAddress = text::Utf8ToGbk(view_->url().toString().toStdString());
  page.cancelled = true;
  Deliver(std::move(page));
}

void ListingBrowser::Step() {
  if (readingHtml_ || ++steps_ % kStepsPerCycle != 0) return;
  ++cycles_;
  const bool lastCycle = cycles_ > kLastCycle;
  if (!lastCycle && currentUrl_.toString().toStdString().find(securityMarker_) != std::string::npos) ++sightings_;
  if (!lastCycle && !(loadFinished_ && cycles_ > kFirstCycles)) return;

  timer_.stop();
  readingHtml_ = true;
  const unsigned load = loadNumber_;
  view_->page()->runJavaScript(QStringLiteral("document.documentElement.outerHTML"), [this, load](const QVariant& html) {
    if (load != loadNumber_ || !pending_) return;
    collect::BrowserPage page;
    page.html = text::Utf8ToGbk(html.toString().toStdString());
    page.finalAddress = text::Utf8ToGbk(currentUrl_.toString().toStdString());
    page.securitySightings = sightings_;
    Deliver(std::move(page));
  });
}

void ListingBrowser::Deliver(collect::BrowserPage page) {
  Callback done = std::move(*pending_);
  pending_.reset();
  readingHtml_ = false;
  done(std::move(page));
}

}  // namespace vendral::gui
