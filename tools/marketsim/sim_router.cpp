/*
 * Maps each request reaching a simulator listener to a reply plus a route name. Handle strips any
 * absolute-form authority, splits the path and query, and dispatches on the listener's role. Main
 * and TLS listeners share HandleMain, where TLS adds the stock and login paths, shop listeners go
 * to HandleShop, and the security listener always gets the security page. Built pages and answers
 * go through cache_ under keys made of a kind prefix and an id, so repeated requests share one
 * copy. Each RoutedReply also carries the fault key that faults are chosen by, which defaults to
 * the method, role, shop and target.
 */
#include "marketsim/sim_router.h"

#include <algorithm>

#include "marketsim/item_answers.h"
#include "marketsim/item_page.h"
#include "marketsim/pictures.h"
#include "marketsim/property_tool.h"
#include "marketsim/shop_pages.h"
#include "marketsim/sim_random.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

constexpr const char* kGbkHtml = "text/html;charset=GBK";
constexpr const char* kLoginCookie = "login_token";

// The reason phrase follows the status, and any status not listed, such as an unusual picture
// status, gets "Status". Headers start as just Server and Content-Type. Callers append Location or
// Set-Cookie afterwards.
loopback::Reply Answer(int status, std::string contentType, std::string body) {
  loopback::Reply reply;
  reply.status = status;
  switch (status) {
    case 200:
      reply.reason = "OK";
      break;
    case 302:
      reply.reason = "Found";
      break;
    case 403:
      reply.reason = "Forbidden";
      break;
    case 404:
      reply.reason = "Not Found";
      break;
    case 405:
      reply.reason = "Method Not Allowed";
      break;
    case 503:
      reply.reason = "Service Unavailable";
      break;
    default:
      reply.reason = "Status";
      break;
  }
  reply.headers = {{"Server", "Tengine"}, {"Content-Type", std::move(contentType)}};
  reply.body = std::move(body);
  return reply;
}

// Leaves faultKey empty so Handle can fill in its default unless a handler sets its own key.
RoutedReply Routed(std::string route, loopback::Reply reply) {
  RoutedReply routed;
  routed.reply = std::move(reply);
  routed.route = std::move(route);
  return routed;
}

RoutedReply NotFound() {
  return Routed("not-found", Answer(404, kGbkHtml, BuildNotFoundPage()));
}

// A missing parameter and an empty one both come back as "", so callers cannot tell them apart.
std::string Parameter(const QueryPairs& pairs, std::string_view name) {
  const std::string* value = FindParameter(pairs, name);
  return value ? *value : std::string();
}

// Only the characters an id may have, so echoing a request's id never breaks an answer.
std::string Shown(const std::string& text) {
  // Only ASCII letters and digits are kept, up to 24 of them. For example, "12<b>34" becomes
  // "12b34".
  std::string shown;
  for (char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) shown.push_back(c);
  return shown.substr(0, 24);
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Keeps only the unreserved characters letters, digits, "-", ".", "_" and "~". Every other byte
// becomes "%XX" with uppercase hex: a space becomes "%20", and a GBK byte 0xB0 becomes "%B0".
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// The shop category a listing address names: "scid=", "catId=", or a "category-NNN" / "categoryp-NNN" path.
int64_t ListingCategory(const std::string& path, const QueryPairs& query) {
  // Query parameters come first, "scid" before "catId". A parameter that does not parse as an id
  // falls through to the path. Without any match the result is 0, the whole shop.
  for (const char* key : {"scid", "catId"})
    if (auto id = ParseDecimalId(Parameter(query, key))) return *id;
  for (const char* marker : {"/category-", "/categoryp-"}) {
    const auto at = path.find(marker);
    if (at == std::string::npos) continue;
    // "/category-" cannot match inside "/categoryp-", because the "p" comes before the dash. The
    // digits stop at the first non-digit: "/category-123.htm" gives 123.
    const size_t start = at + std::char_traits<char>::length(marker);
    size_t end = start;
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
    if (auto id = ParseDecimalId(path.substr(start, end - start))) return *id;
  }
  return 0;
}

}  // namespace

// securityCheck_ is copied from the settings once here, and the cache is given the configured byte
// budget.
SimRouter::SimRouter(const Catalogue& catalogue, SimHosts hosts, std::vector<Credential> credentials,
                     RouterSettings settings)
    : catalogue_(catalogue),
      hosts_(std::move(hosts)),
      credentials_(std::move(credentials)),
      settings_(std::move(settings)),
      securityCheck_(settings_.securityCheck),
      cache_(settings_.cacheBytes) {}

// The kind prefix keeps an item page apart from other cached answers that use the same number.
std::shared_ptr<const std::string> SimRouter::ItemPage(const Item& item) {
  return cache_.Get("page:" + std::to_string(item.id), [&] { return BuildItemPage(item, ShopOf(item), hosts_); });
}

std::shared_ptr<const std::string> SimRouter::PropertyToolAnswer(const Category& category) {
  return cache_.Get("props:" + std::to_string(category.cid), [&] { return BuildPropertyToolAnswer(category); });
}

std::shared_ptr<const std::string> SimRouter::MobileDetail(const Item& item) {
  return cache_.Get("wdetail:" + std::to_string(item.id), [&] {
    // The category is dereferenced unchecked, so item.cid has to name a catalogue category.
    const Category* category = catalogue_.FindCategory(item.cid);
    return BuildMobileDetailAnswer(item, ShopOf(item), *category, hosts_);
  });
}

const Shop& SimRouter::ShopOf(const Item& item) const {
  // item.shop is used as a position in the shop list and has to be a valid shop index.
  return catalogue_.Shops()[static_cast<size_t>(item.shop)];
}

// idText receives the sanitized id even when no item matches, so a missing-item page can echo it
// safely.
const Item* SimRouter::ItemOf(const std::string& query, const char* key, std::string* idText) const {
  const std::string id = Parameter(ParseQuery(query), key);
  if (idText) *idText = Shown(id);
  const auto number = ParseDecimalId(id);
  return number ? catalogue_.FindItem(*number) : nullptr;
}

RoutedReply SimRouter::Handle(const Listener& listener, const loopback::RecordedRequest& request) {
  std::string target = request.target;
  // A request through a proxy carries the absolute form; the path starts after the authority.
  if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) {
    const auto slash = target.find('/', target.find("//") + 2);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  const auto question = target.find('?');
  // With no "?", substr(0, npos) keeps the whole target and the query is empty.
  const std::string path = target.substr(0, question);
  const std::string query = question == std::string::npos ? std::string() : target.substr(question + 1);

  RoutedReply routed;
  switch (listener.role) {
    case ListenerRole::kMain:
      routed = HandleMain(request, path, query, false);
      break;
    case ListenerRole::kTls:
      routed = HandleMain(request, path, query, true);
      break;
    case ListenerRole::kShop:
      routed = HandleShop(listener.shop, request, path, query);
      break;
    case ListenerRole::kSecurity:
      routed = Routed("security", Answer(200, kGbkHtml, BuildSecurityPage()));
      break;
  }
  // The default key includes the full target with its query, so requests for different ids can be
  // faulted independently. A key a handler already set, as the gateway does, is kept.
  if (routed.faultKey.empty())
    routed.faultKey = request.method + " " + std::to_string(static_cast<int>(listener.role)) + ":" +
                      std::to_string(listener.shop) + " " + target;
  return routed;
}

RoutedReply SimRouter::HandleMain(const loopback::RecordedRequest& request, const std::string& path,
                                  const std::string& query, bool tls) {
  // Answered on both the main and TLS listeners, and marked not faultable.
  if (path == "/config/credentials") {
    RoutedReply routed = Routed("config", Answer(200, "text/plain;charset=us-ascii", CredentialsText(credentials_)));
    routed.faultable = false;
    return routed;
  }
  // These paths exist only on the TLS listener. The same path on the main listener ends in
  // NotFound.
  if (tls) {
    if (path == "/stock/sib.htm") return HandleStock(request, query);
    if (path == "/") return Routed("login", Answer(200, kGbkHtml, BuildLoginPage(hosts_)));
    if (path == "/member/login.jhtml") {
      RoutedReply routed = Routed("login", Answer(200, kGbkHtml, BuildLoginDonePage()));
      // The token is derived from the raw request bytes, so an identical request gets the same
      // token. HandleShop later checks only for the cookie name, not its value.
      SimRandom random(HashText(request.raw));
      routed.reply.headers.emplace_back("Set-Cookie", std::string(kLoginCookie) + "=" + random.Hex(24) + "; Path=/");
      return routed;
    }
  }
  // An unknown or non-numeric id still gets a 200 answer, carrying the missing-item page.
  if (path == "/item.htm" || path == "/prefix/item") {
    const std::string route = path == "/item.htm" ? "item" : "prefix";
    std::string id;
    const Item* item = ItemOf(query, "id", &id);
    if (!item) return Routed(route, Answer(200, kGbkHtml, BuildMissingItemPage(id)));
    return Routed(route, Answer(200, kGbkHtml, *ItemPage(*item)));
  }
  if (path.rfind("/img/", 0) == 0) {
    PictureAnswer picture = BuildPicture(path);
    return Routed("picture", Answer(picture.status, picture.contentType, std::move(picture.body)));
  }
  // Both the trailing-slash and the bare form are accepted here, and likewise for the two
  // description paths below.
  if (path == "/cache/wdetail/5.0/" || path == "/cache/wdetail/5.0") {
    std::string id;
    const Item* item = ItemOf(query, "id", &id);
    const std::string json = "application/json;charset=UTF-8";
    if (!item) return Routed("wdetail", Answer(200, json, BuildMobileDetailMissing(id)));
    return Routed("wdetail", Answer(200, json, *MobileDetail(*item)));
  }
  if (path == "/cache/wdesc/5.0" || path == "/cache/wdesc/5.0/") {
    const Item* item = ItemOf(query, "id", nullptr);
    if (!item) return Routed("wdesc", Answer(200, "application/javascript;charset=GBK", "wdescCallback({})"));
    auto answer = cache_.Get("wdesc:" + std::to_string(item->id),
                             [&] { return BuildMobileDescriptionAnswer(*item, ShopOf(*item), hosts_); });
    return Routed("wdesc", Answer(200, "application/javascript;charset=GBK", *answer));
  }
  if (path == "/cache/mdesc/5.0" || path == "/cache/mdesc/5.0/") {
    const Item* item = ItemOf(query, "id", nullptr);
    if (!item) return Routed("mdesc", Answer(200, "application/json;charset=GBK", "{\"data\":{}}"));
    return Routed("mdesc", Answer(200, "application/json;charset=GBK", BuildWirelessDescriptionAnswer(*item, hosts_)));
  }
  if (path.rfind("/desc/", 0) == 0) {
    // The id runs from after "/desc/" to the next slash or the end: "/desc/123/x" and "/desc/123"
    // both give 123. An unknown id gets a 404 here, unlike item pages.
    const auto end = path.find('/', 6);
    const auto id = ParseDecimalId(path.substr(6, end == std::string::npos ? std::string::npos : end - 6));
    const Item* item = id ? catalogue_.FindItem(*id) : nullptr;
    if (!item) return Routed("desc", Answer(404, kGbkHtml, BuildNotFoundPage()));
    auto answer = cache_.Get("desc:" + std::to_string(item->id),
                             [&] { return BuildMallDescriptionAnswer(*item, ShopOf(*item), hosts_); });
    return Routed("desc", Answer(200, "application/javascript;charset=GBK", *answer));
  }
  if (path == "/apitools/ajax_props.do") {
    const QueryPairs pairs = ParseQuery(query);
    const std::string cid = Parameter(pairs, "cid");
    const auto number = ParseDecimalId(cid);
    const Category* category = number ? catalogue_.FindCategory(*number) : nullptr;
    const std::string script = "text/html;charset=UTF-8";
    // An unknown cid or an "act" other than "props" gives the tool's error body, still with status
    // 200.
    if (!category || Parameter(pairs, "act") != "props")
      return Routed("props", Answer(200, script, BuildPropertyToolError(cid)));
    return Routed("props", Answer(200, script, *PropertyToolAnswer(*category)));
  }
  if (path == "/router/rest") return HandleGateway(request, query);
  if (path == "/item_get") return HandleProxy(request);
  return NotFound();
}

RoutedReply SimRouter::HandleGateway(const loopback::RecordedRequest& request, const std::string& query) {
  // Form parameters from a urlencoded POST body are appended after the query's, so both sources
  // feed the check.
  QueryPairs parameters = ParseQuery(query);
  const auto contentType = request.Header("Content-Type");
  if (request.method == "POST" && contentType && contentType->find("x-www-form-urlencoded") != std::string::npos)
    for (auto& pair : ParseQuery(request.body)) parameters.push_back(std::move(pair));

  // Faults are keyed by key and item, not by the time stamp and signature that change each second.
  const std::string faultKey =
      request.method + " /router/rest " + Parameter(parameters, "app_key") + " " + Parameter(parameters, "num_iid");
  // A clock supplied in the settings replaces the system time for the time-stamp check.
  const std::time_t now = settings_.now ? settings_.now() : std::time(nullptr);
  GatewayVerdict verdict = CheckGatewayRequest(parameters, credentials_, now, settings_.timestampSkewSeconds);
  const Item* item = verdict.accepted ? catalogue_.FindItem(verdict.itemId) : nullptr;
  // A request that passes the signature check but names an unknown item becomes a refusal with
  // code 15 and an item-not-exist sub code.
  if (verdict.accepted && !item) {
    verdict.accepted = false;
    verdict.code = 15;
    verdict.message = "Remote service error";
    verdict.subCode = "isv.item-not-exist:invalid-numIid";
    verdict.subMessage = "item not found";
  }
  RoutedReply routed;
  if (verdict.accepted) {
    routed = Routed("gateway", Answer(200, kGbkHtml, *ItemPage(*item)));
  } else {
    // Refusals are JSON only when format is "json", and XML otherwise, always with status 200.
    const bool json = Parameter(parameters, "format") == "json";
    routed = Routed("gateway-refused", Answer(200, json ? "application/json;charset=UTF-8" : "text/xml;charset=UTF-8",
                                              GatewayErrorAnswer(verdict, json)));
  }
  routed.faultKey = faultKey;
  return routed;
}

RoutedReply SimRouter::HandleProxy(const loopback::RecordedRequest& request) {
  // Only a POST is checked: other methods get 405, a failed check gets 403, and an unknown item
  // gets 200 with the missing-item page.
  if (request.method != "POST")
    return Routed("proxy-refused",
                  Answer(405, "application/json;charset=UTF-8", "{\"code\":405,\"msg\":\"POST only\"}"));
  const auto itemId = CheckProxyRequest(ParseQuery(request.body), credentials_);
  if (!itemId)
    return Routed("proxy-refused",
                  Answer(403, "application/json;charset=UTF-8", "{\"code\":403,\"msg\":\"check failed\"}"));
  const Item* item = catalogue_.FindItem(*itemId);
  if (!item) return Routed("proxy", Answer(200, kGbkHtml, BuildMissingItemPage(std::to_string(*itemId))));
  return Routed("proxy", Answer(200, kGbkHtml, *ItemPage(*item)));
}

RoutedReply SimRouter::HandleStock(const loopback::RecordedRequest& request, const std::string& query) {
  const std::string json = "application/json;charset=GBK";
  const Item* item = ItemOf(query, "itemId", nullptr);
  // Like the real service, stock is only given to a request that comes from the item's own page.
  const auto referer = request.Header("Referer");
  // Refused when the item is unknown or a mall item, or when the Referer is absent or lacks
  // "/item.htm?id=" followed by the item's id.
  if (!item || item->mall || !referer || referer->find("/item.htm?id=" + std::to_string(item->id)) == std::string::npos)
    return Routed("stock-refused", Answer(200, json, BuildStockRefusal()));
  auto answer = cache_.Get("stock:" + std::to_string(item->id), [&] { return BuildStockAnswer(*item); });
  return Routed("stock", Answer(200, json, *answer));
}

RoutedReply SimRouter::HandleShop(int shopIndex, const loopback::RecordedRequest& request, const std::string& path,
                                  const std::string& query) {
  // shopIndex comes from the listener and indexes both the catalogue's shops and hosts_.shops.
  const Shop& shop = catalogue_.Shops()[static_cast<size_t>(shopIndex)];
  const std::string host = hosts_.shops[static_cast<size_t>(shopIndex)];
  if (securityCheck_) {
    const auto cookie = request.Header("Cookie");
    // Any Cookie header containing "login_token=" passes, whatever the value. Otherwise the reply
    // is a 302 whose Location carries the original address, built from the shop host and the
    // untouched request target and then percent-encoded.
    if (!cookie || cookie->find(std::string(kLoginCookie) + "=") == std::string::npos) {
      RoutedReply routed = Routed("security-redirect", Answer(302, kGbkHtml, BuildSecurityPage()));
      routed.reply.headers.emplace_back("Location", "http://" + hosts_.security +
                                                        "/query.htm?smApp=shop&smPolicy=shop-anti_Spider-checklogin"
                                                        "&smReturn=" +
                                                        PercentEncode("http://" + host + request.target));
      return routed;
    }
  }
  if (path == "/") return Routed("shop-home", Answer(200, kGbkHtml, BuildShopHomePage(catalogue_, shop, hosts_)));
  if (EndsWith(path, "/search.htm") || path.find("/category-") != std::string::npos ||
      path.find("/categoryp-") != std::string::npos) {
    const QueryPairs pairs = ParseQuery(query);
    ListingRequest listing;
    listing.shopCategory = ListingCategory(path, pairs);
    // A missing or unparsable pageNum means page 1, and the clamp keeps pages within 1 to 100000:
    // pageNum=999999 becomes 100000.
    listing.page =
        static_cast<int>(std::clamp<int64_t>(ParseDecimalId(Parameter(pairs, "pageNum")).value_or(1), 1, 100000));
    // The base repeats every query pair except pageNum, re-encoded. With no other pairs it ends in
    // "?", so page links come out as "search.htm?&pageNum=2".
    std::string base = "http://" + host + path + "?";
    bool first = true;
    for (const auto& [key, value] : pairs) {
      if (key == "pageNum") continue;
      base += (first ? "" : "&") + PercentEncode(key) + "=" + PercentEncode(value);
      first = false;
    }
    listing.linkBase = base;
    // The key includes the link base, so listings that differ in any other parameter are cached
    // separately.
    const std::string cacheKey = "listing:" + std::to_string(shopIndex) + ":" + std::to_string(listing.shopCategory) +
                                 ":" + std::to_string(listing.page) + ":" + base;
    auto page = cache_.Get(cacheKey, [&] { return BuildListingPage(catalogue_, shop, hosts_, listing); });
    return Routed("listing", Answer(200, kGbkHtml, *page));
  }
  // Any other path on a shop host, including one under the security check only after the cookie
  // passed, gets the 404 page.
  return NotFound();
}

}  // namespace vendral::marketsim
