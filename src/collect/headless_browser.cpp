/*
 * Runs BrowserFetch loads on one worker thread. Load stores a single job and wakes the thread,
 * which fetches the page hop by hop, pads the load out to the minimum page time, and hands the
 * page to the job's callback outside the lock. Cancel and destruction reach a running transfer
 * through the CancelToken pointer that Fetch publishes under the mutex, and they also wake the
 * pacing wait. A cancelled or stopped job still gets its callback, with an empty cancelled page.
 */
#include "collect/headless_browser.h"

#include <utility>

#include "net/page_client.h"
#include "net/transfer.h"

namespace vendral::collect {
namespace {

// Only `text` is lowered, so `prefix` must be given in lower case; "Location:" matches
// "location:".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The target of a redirect answer ("HTTP/1.1 3xx" with a Location line); empty for any other answer.
std::string RedirectTarget(const std::string& headerBlock) {
  // The status is judged by the first character after the first space: "HTTP/1.1 302 Found" counts
  // as a redirect, "HTTP/1.1 200 OK" does not.
  const size_t space = headerBlock.find(' ');
  if (space == std::string::npos || headerBlock.compare(space + 1, 1, "3") != 0) return {};
  size_t at = 0;
  while (at < headerBlock.size()) {
    size_t end = headerBlock.find('\n', at);
    if (end == std::string::npos) end = headerBlock.size();
    std::string_view line(headerBlock.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first Location line wins; 9 is the length of "location:", and blanks around the value
    // are stripped.
    if (StartsWithNoCase(line, "location:")) {
      line.remove_prefix(9);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      return std::string(line);
    }
    at = end + 1;
  }
  return {};
}

// Resolves a Location value against the address that answered with it.
std::string ResolveAddress(const std::string& base, const std::string& location) {
  // Absolute http or https locations are returned as they are.
  if (StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://")) return location;
  const size_t schemeEnd = base.find("://");
  const std::string scheme = schemeEnd == std::string::npos ? "http" : base.substr(0, schemeEnd);
  if (location.starts_with("//")) return scheme + ":" + location;
  const size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
  const size_t pathStart = base.find('/', hostStart);
  const std::string origin = base.substr(0, pathStart);
  if (location.starts_with("/")) return origin + location;
  const std::string path =
      pathStart == std::string::npos ? "/" : base.substr(pathStart, base.find('?', pathStart) - pathStart);
  return origin + path.substr(0, path.rfind('/') + 1) + location;
}

}  // namespace

HeadlessBrowser::HeadlessBrowser(net::NetContext context, net::EndpointSettings endpoints,
                                 std::chrono::milliseconds minimumPageTime)
    : context_(std::move(context)), endpoints_(std::move(endpoints)), minimumPageTime_(minimumPageTime) {
  // Started in the body, once every member the thread reads is initialized.
  thread_ = std::thread([this] { Run(); });
}

HeadlessBrowser::~HeadlessBrowser() {
  {
    std::lock_guard lock(mutex_);
    // Run sees this at its next check: a job still queued is delivered as cancelled, and the
    // thread then exits.
    stopping_ = true;
    if (cancel_) cancel_->Cancel();
  }
  wake_.notify_all();
  // Joining keeps `this` alive until the last callback has returned.
  thread_.join();
}

void HeadlessBrowser::Load(const std::string& address, Callback done) {
  {
    std::lock_guard lock(mutex_);
    // A Cancel that came while nothing was pending must not stop this new load.
    cancelled_ = false;
    job_ = Job{address, std::move(done)};
  }
  wake_.notify_all();
}

void HeadlessBrowser::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (cancel_) cancel_->Cancel();
  }
  wake_.notify_all();
}

void HeadlessBrowser::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Wakes for a new job or for stopping; with stopping set and no job left, the thread exits.
    wake_.wait(lock, [&] { return stopping_ || job_.has_value(); });
    if (!job_) return;
    Job job = std::move(*job_);
    job_.reset();
    BrowserPage page;
    if (!cancelled_ && !stopping_) {
      const auto started = std::chrono::steady_clock::now();
      // Unlocked during the request, so Load, Cancel and the destructor are never held up by the
      // network.
      lock.unlock();
      page = Fetch(job.address);
      lock.lock();
      // Pacing: with the default 3000 ms, a fetch that took 1.2 s waits about 1.8 s more, but a
      // cancel or stop cuts the wait short.
      wake_.wait_until(lock, started + minimumPageTime_, [&] { return cancelled_ || stopping_; });
    }
    // A cancel during the fetch or the wait discards what was fetched; the page keeps the
    // requested address and zero sightings.
    if (cancelled_ || stopping_) page = BrowserPage{{}, job.address, 0, true};
    // Reset per job so that a cancel ends only the load it came for.
    cancelled_ = false;
    // The callback runs unlocked because it may call Load for the next page, which takes the
    // mutex.
    lock.unlock();
    job.done(std::move(page));
    lock.lock();
  }
}

BrowserPage HeadlessBrowser::Fetch(const std::string& address) {
  net::CancelToken cancel;
  {
    std::lock_guard lock(mutex_);
    // Published so Cancel can stop this transfer; a cancel that came before publishing is applied
    // at once.
    cancel_ = &cancel;
    if (cancelled_ || stopping_) cancel.Cancel();
  }
  net::TransferControl control;
  control.cancel = &cancel;
  // One deadline covers the whole redirect chain, not each hop.
  control.deadline = std::chrono::steady_clock::now() + kPageRequestLimit;
  BrowserPage page;
  page.finalAddress = address;
  net::PageExchange exchange;
  exchange.address = address;
  exchange.followRedirects = false;
  // At most kMaxRedirects + 1 requests are made; on the last hop even a redirect answer's body
  // becomes the page. A request without an answer leaves html empty and finalAddress at the last
  // address tried.
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    std::optional<net::PageAnswer> answer = net::RunPageRequest(exchange, context_, control).answer;
    if (!answer) break;
    const std::string target = RedirectTarget(answer->headerText);
    if (target.empty() || hop == kMaxRedirects) {
      page.html = std::move(answer->body);
      break;
    }
    exchange.address = ResolveAddress(exchange.address, target);
    page.finalAddress = exchange.address;
  }
  {
    std::lock_guard lock(mutex_);
    // Cleared before the token goes out of scope, so Cancel never reaches a destroyed token.
    cancel_ = nullptr;
  }
  if (SecurityPage(page.finalAddress)) page.securitySightings = 1;
  return page;
}

bool HeadlessBrowser::SecurityPage(const std::string& address) const {
  return !endpoints_.securityCheckHost.empty() &&
         address.find("http://" + endpoints_.securityCheckHost) != std::string::npos;
}

}  // namespace vendral::collect
