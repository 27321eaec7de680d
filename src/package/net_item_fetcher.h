#pragma once

#include <memory>

#include "net/endpoint_settings.h"
#include "net/net_context.h"
#include "package/item_fetcher.h"

namespace vendral::package {

// The item worker's requests over the real request facilities; they block the worker's thread.
std::unique_ptr<ItemFetcher> MakeNetItemFetcher(net::NetContext context, const net::EndpointSettings& endpoints);

}  // namespace vendral::package
