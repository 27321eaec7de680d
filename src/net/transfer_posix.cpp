#include "net/transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "net/cancel_token.h"
#include "net/connection_pool.h"
#include "net/cookie_store.h"
#include "net/curl_global_posix.h"

namespace vendral::net {
namespace {

using Clock = std::chrono::steady_clock;

struct Collector {
  std::string headerBlock;
  std::string body;
  bool responded = false;
  bool tooLarge = false;
  size_t maxBodyBytes = 0;
};

size_t OnHeader(char* data, size_t size, size_t count, void* target) {
  auto& collector = *static_cast<Collector*>(target);
  const std::string_view line(data, size * count);
  // Every response of the exchange (interim 1xx, redirects, a proxy's CONNECT answer) starts a new
  // block; the last block is the one the caller sees.
  if (line.substr(0, 5) == "HTTP/") {
    collector.headerBlock.clear();
    collector.responded = true;
  }
  collector.headerBlock.append(line);
  return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* target) {
  auto& collector = *static_cast<Collector*>(target);
  const size_t bytes = size * count;
  if (collector.maxBodyBytes && collector.body.size() + bytes > collector.maxBodyBytes) {
    collector.tooLarge = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  collector.body.append(data, bytes);
  return bytes;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Registers a transfer's multi handle with the cancel token for as long as it waits.
class CancelWaiter {
 public:
  CancelWaiter(CancelToken* token, CURLM* multi) : token_(token), multi_(multi) {
    if (token_) token_->AddWaiter(multi_);
  }
  ~CancelWaiter() {
    if (token_) token_->RemoveWaiter(multi_);
  }
  CancelWaiter(const CancelWaiter&) = delete;
  CancelWaiter& operator=(const CancelWaiter&) = delete;

 private:
  CancelToken* token_;
  CURLM* multi_;
};

// Sets every option of one exchange on a new easy handle. False when the handle cannot be prepared.
bool SetUp(CURL* handle, const TransferRequest& request, Collector& collector, const std::string& proxy,
           curl_slist* headers, ConnectionPool& pool) {
  if (!pool.Prepare(handle, request.caFile)) return false;
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);  // the target goes out as written, dot segments included
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &collector);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collector);
  if (request.maxBodyBytes)
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());  // "" also ignores *_proxy variables
  if (!request.proxyUser.empty()) {
    curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  }
  if (!request.serverUser.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, request.serverUser.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, request.serverPassword.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
  }
  if (!request.userAgent.empty()) curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (request.followRedirects) {
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 20L);
  }
  if (request.limits.connect.count() > 0)
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect.count()));

  if (request.storedCookies) {
    // The transfer gets its own cookie engine filled from the store: it sends what matches, and what
    // replies set stays in the transfer; the callers decide what goes back into the store.
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
    for (const auto& line : request.storedCookies->Lines()) curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str());
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

  if (request.body) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    if (request.method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "HEAD") {
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  return true;
}

// Drives one easy handle on the session's multi handle until it ends, the deadline passes, it
// stalls or it is cancelled. Returns the transfer's CURLcode; `outcome` gets the stop reasons.
CURLcode Drive(CURLM* multi, CURL* handle, const TransferRequest& request, std::optional<Clock::time_point> deadline,
               TransferOutcome& outcome) {
  const TransferControl& control = request.control;
  const std::chrono::milliseconds stallLimit = request.limits.stall;
  curl_multi_add_handle(multi, handle);
  CancelWaiter waiter(control.cancel, multi);
  auto lastActivity = Clock::now();
  curl_off_t lastBytes = -1;
  int running = 1;
  while (running) {
    if (control.cancel && control.cancel->Cancelled()) {
      outcome.abandoned = true;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK || !running) break;
    curl_off_t down = 0, up = 0;
    long headerBytes = 0;
    curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &headerBytes);
    const auto now = Clock::now();
    if (down + up + headerBytes != lastBytes) {
      lastBytes = down + up + headerBytes;
      lastActivity = now;
    }
    long waitMs = 1000;
    long suggested = -1;
    curl_multi_timeout(multi, &suggested);
    if (suggested >= 0) waitMs = std::min(waitMs, suggested);
    if (stallLimit.count() > 0) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastActivity);
      if (idle >= stallLimit) {
        outcome.stalled = true;
        break;
      }
      waitMs = std::min<long>(waitMs, static_cast<long>((stallLimit - idle).count()) + 1);
    }
    if (deadline) {
      if (now >= *deadline) {
        outcome.timedOut = true;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now);
      waitMs = std::min<long>(waitMs, static_cast<long>(left.count()) + 1);
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
  }

  int pending = 0;
  CURLcode code = CURLE_ABORTED_BY_CALLBACK;
  while (CURLMsg* message = curl_multi_info_read(multi, &pending))
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) code = message->data.result;
  // A transfer removed before its end takes its connection down with it; a finished one leaves the
  // connection in the session's cache for the next request.
  curl_multi_remove_handle(multi, handle);
  return code;
}

// The transport-neutral name of how a transfer ended.
TransferEnd EndOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return TransferEnd::kComplete;
    case CURLE_PARTIAL_FILE:
      return TransferEnd::kShortBody;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferEnd::kTimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
      return TransferEnd::kConnectionLost;
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
      return TransferEnd::kNotStarted;
    default:
      return TransferEnd::kFailed;
  }
}

// A kept connection the server had closed shows as a send or receive failure (or an empty reply)
// before any answer byte; the request then deserves one more try on a new connection.
bool DiedOnKeptConnection(CURLcode code, CURL* handle, const Collector& collector) {
  if (code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR && code != CURLE_GOT_NOTHING) return false;
  long newConnections = 0;
  curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &newConnections);
  return newConnections == 0 && !collector.responded && collector.body.empty();
}

}  // namespace

TransferOutcome PerformTransfer(const TransferRequest& request, ConnectionPool* pool) {
  EnsureCurlGlobal();
  const std::optional<Clock::time_point> deadline = TransferDeadline(request);
  TransferOutcome outcome;
  if (request.control.cancel && request.control.cancel->Cancelled()) {
    outcome.abandoned = true;
    outcome.end = TransferEnd::kFailed;
    return outcome;
  }
  std::optional<ConnectionPool> ownPool;
  if (!pool) pool = &ownPool.emplace();
  const ConnectionPool::Lease session = pool->Borrow();
  CURLM* multi = static_cast<CURLM*>(session.Multi());
  if (!multi) {
    outcome.end = TransferEnd::kNotStarted;
    return outcome;
  }

  // Lines libcurl would add on its own are suppressed (a name with an empty value removes it), so the
  // header block is the caller's.
  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto append = [&headers](const std::string& line) {
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  for (const auto& line : request.headerLines)
    if (!line.empty()) append(line);
  append("Accept:");
  if (request.body) {
    append("Expect:");
    append("Content-Type:");
  }
  const std::string proxy = request.proxy.empty() ? std::string() : "http://" + request.proxy;

  Collector collector;
  CURLcode code = CURLE_FAILED_INIT;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    collector = Collector{};
    collector.maxBodyBytes = request.maxBodyBytes;
    if (!easy || !SetUp(easy.get(), request, collector, proxy, headers.get(), *pool)) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (attempt > 0) curl_easy_setopt(easy.get(), CURLOPT_FRESH_CONNECT, 1L);
    outcome.abandoned = outcome.timedOut = outcome.stalled = false;
    code = Drive(multi, easy.get(), request, deadline, outcome);
    if (outcome.abandoned || outcome.timedOut || outcome.stalled || !DiedOnKeptConnection(code, easy.get(), collector))
      break;
  }

  if (code == CURLE_OPERATION_TIMEDOUT) outcome.stalled = true;
  if (code == CURLE_FILESIZE_EXCEEDED) collector.tooLarge = true;
  outcome.end = EndOf(code);
  outcome.responded = collector.responded;
  outcome.bodyTooLarge = collector.tooLarge;
  outcome.headerBlock = std::move(collector.headerBlock);
  outcome.body = std::move(collector.body);
  return outcome;
}

}  // namespace vendral::net
