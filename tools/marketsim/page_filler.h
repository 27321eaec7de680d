#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "marketsim/sim_random.h"

// Bulk page content: style sheets, script modules, shop decoration and reviews, so that pages have
// the size and texture of real ones. None of it contains a marker any client looks for (no
// "price:", no "b=\"", no "<p>", no "title\":\"", no item-id forms, no sales-property entries).
namespace vendral::marketsim {

// Appends about `bytes` bytes of minified style rules.
void AppendStyleSheet(std::string& out, SimRandom& random, size_t bytes);

// Appends about `bytes` bytes of minified script modules (one per line).
void AppendScriptModules(std::string& out, SimRandom& random, size_t bytes, std::string_view eol);

// Appends about `bytes` bytes of shop decoration: recommended items with pictures and links, menus
// and notices (GBK). Links point at item pages on `mainHost`.
void AppendShopDecoration(std::string& out, SimRandom& random, std::string_view mainHost, int64_t sellerId,
                          size_t bytes, std::string_view eol);

// Appends about `bytes` bytes of buyer reviews (GBK).
void AppendReviews(std::string& out, SimRandom& random, size_t bytes, std::string_view eol);

// A GBK sentence of shop talk, for descriptions and notices.
std::string ShopSentence(SimRandom& random);

}  // namespace vendral::marketsim
