#pragma once

#include <chrono>
#include <memory>

#include "item/item_fetcher.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"

namespace vendral::item {

// How a request of the item worker is tried again after a transient fault (a reset or refused
// connection, a 5xx answer, a body shorter than announced, a time-out). An answer that arrived
// whole is never tried again.
struct RetryPolicy {
  int tries = 3;                              // the first and up to two more
  std::chrono::milliseconds firstPause{400};  // before the second try; doubled for each later one
  double jitter = 0.5;                        // each pause grows by up to this share, at random
};

// The item worker's requests over the real request facilities, tried again after transient faults;
// they block the worker's thread. A request that still fails after its tries gives an empty answer
// and is counted in FailedRequests().
std::unique_ptr<ItemFetcher> MakeNetItemFetcher(net::NetContext context, const net::EndpointSettings& endpoints,
                                                RetryPolicy policy = {});

}  // namespace vendral::item
