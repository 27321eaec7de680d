#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "collect/browser_fetch.h"
#include "net/cancel_token.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"

namespace vendral::collect {

// The marketplace's lock defence: no listing page is taken sooner than this after it was asked for.
inline constexpr std::chrono::milliseconds kDefaultMinimumPageTime{3000};

// Redirects followed per page before the page is taken as it stands.
inline constexpr int kMaxRedirects = 10;

// The longest one page request may take: a page is given at most 16 s.
inline constexpr std::chrono::seconds kPageRequestLimit{16};

// The listing engine of both front ends: a GET through the page client with the context's cookie
// store, redirects followed one by one so the final address is known, each page taking at least
// `minimumPageTime`, a page ending on the security-check host counted as one sighting. Runs its
// loads on one thread of its own.
class HeadlessBrowser final : public BrowserFetch {
 public:
  HeadlessBrowser(net::NetContext context, net::EndpointSettings endpoints,
                  std::chrono::milliseconds minimumPageTime = kDefaultMinimumPageTime);
  ~HeadlessBrowser() override;
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  void Load(const std::string& address, Callback done) override;
  void Cancel() override;

 private:
  struct Job {
    std::string address;
    Callback done;
  };
  void Run();
  BrowserPage Fetch(const std::string& address);
  bool SecurityPage(const std::string& address) const;

  net::NetContext context_;
  net::EndpointSettings endpoints_;
  std::chrono::milliseconds minimumPageTime_;

  std::mutex mutex_;  // guards job_, cancelled_, stopping_ and cancel_
  std::condition_variable wake_;
  std::optional<Job> job_;
  bool cancelled_ = false;  // the current or pending load is to end at once
  bool stopping_ = false;
  net::CancelToken* cancel_ = nullptr;  // ends the running transfer, while one runs
  std::thread thread_;
};

}  // namespace vendral::collect
