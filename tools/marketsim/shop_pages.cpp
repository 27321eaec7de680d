/*
 * Builds the simulated shop's HTML pages in GBK: the home page with its category tree, paged item
 * listings in one of several markup shapes, category addresses in three forms, and fixed security,
 * login, login-done, 404 and service-error pages. The home and listing pages seed SimRandom from
 * the shop and request, and entries and decoration then draw from that one stream in page order.
 * Item ids come from Shop::ItemsIn and item details from Catalogue::FindItem, while bulk
 * decoration comes from AppendShopDecoration. Pagination combines Shop::PageCount, shop.perPage
 * and the request's page and linkBase.
 */
#include "marketsim/shop_pages.h"

#include <algorithm>

#include "marketsim/page_filler.h"
#include "marketsim/sim_random.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// Every page starts with this head, which declares charset gbk; the title is inserted as given,
// without escaping, so callers pass GBK text.
std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n<title>" + title + "</title>\n</head>\n";
}

// Renders "page/pages" in the shop's style; for example, page 2 of 5 under kBoldUnquoted gives <b
// class=ui-page-s-len>2/5</b>. Any other style, including kSpanQuoted-like defaults, uses the
// quoted span.
std::string PageInfo(PageInfoStyle style, int page, int pages) {
  const std::string text = std::to_string(page) + "/" + std::to_string(pages);
  switch (style) {
    case PageInfoStyle::kSpanUnquoted:
      return "<span class=page-info>" + text + "</span>";
    case PageInfoStyle::kBoldQuoted:
      return "<b class=\"ui-page-s-len\">" + text + "</b>";
    case PageInfoStyle::kBoldUnquoted:
      return "<b class=ui-page-s-len>" + text + "</b>";
    default:
      return "<span class=\"page-info\">" + text + "</span>";
  }
}

// One item in the shop's listing shape. Each shape matches its own listing template and none of
// the templates tried before it.
std::string ListingEntry(ListingShape shape, const Item& item, const std::string& main, SimRandom& random) {
  // Item pages are built on the main host with a scheme-relative prefix, and the listing shape
  // decides only the markup around them.
  const std::string id = std::to_string(item.id);
  const std::string page = main + "/item.htm?id=" + id;
  // An item with no main pictures gets an empty picture address rather than a bare size suffix.
  const std::string picture =
      item.mainPictures.empty() ? std::string() : main + item.mainPictures.front() + "_240x240.jpg";
  const std::string& name = item.titleHtml;
  // spm and rn draw from the shared stream for each entry, whatever the shape, so changing the
  // number or order of draws here changes every later attribute and the decoration after the
  // listing.
  const std::string spm = "&spm=a1z10.3-c.w4002." + std::to_string(random.Between(1, 99));
  const std::string rn = "&rn=" + random.Hex(32) + "&abbucket=" + std::to_string(random.Between(1, 20));
  switch (shape) {
    case ListingShape::kPermalinkNewline:
      // The sales figure is item.id % 300, which is stable per item; for example, id 523 shows
      // 223.
      return "<div class=\"item\" data-id=\"" + id + "\">\n<div class=\"pic\"><a class=\"J_TGoldData\" href=\"" + page +
             "&amp;spm=a1z10.3\" target=\"_blank\"><img alt=\"" + name + "\" data-ks-lazyload=\"" + picture +
             "\" /></a></div>\n<div class=\"desc\">\n<a target=\"_blank\" href=\"" + page + spm +
             "\" class=\"permalink\" style=\"\">\n" + name +
             "\n        </a>\n</div>\n<div class=\"price\">\n<s>&yen;</s><strong>" + item.price +
             "</strong>\n</div>\n<div class=\"sales-amount\">" + "最近30天售出"_gbk + "<em>" +
             std::to_string(item.id % 300) + "</em>" + "件"_gbk + "</div>\n</div>\n";
    case ListingShape::kItemName:
      return "<dl class=\"item \" data-id=\"" + id + "\">\n<dt class=\"photo\"><a href=\"" + page +
             "\" target=\"_blank\"><img alt=\"" + name + "\" src=\"" + picture +
             "\"></a></dt>\n<dd class=\"detail\">\n<a class=\"item-name\" href=\"" + page + "\" target=\"_blank\">" +
             name +
             "</a>\n<div class=\"attribute\"><div class=\"cprice-area\"><span class=\"symbol\">&yen;</span><span "
             "class=\"c-price\">" +
             item.price + " </span></div>\n<div class=\"sale-area\">" + "已售："_gbk + "<span class=\"sale-num\">" +
             std::to_string(item.id % 300) + "</span></div></div>\n</dd>\n</dl>\n";
    case ListingShape::kTitleFirst:
      return "<div class=\"item-box\">\n<div class=\"photo\"><a href=\"" + page + "\" target=\"_blank\"><img src=\"" +
             picture + "\" alt=\"" + name + "\" /></a></div>\n<h3 class=\"summary\"><a title=\"" + name +
             "\"  href=\"" + page + "\" target=\"_blank\">" + name + "</a></h3>\n<div class=\"price\"><strong>" +
             item.price + " " + "元"_gbk + "</strong></div>\n</div>\n";
    case ListingShape::kItemNameSpread:
      return "<dl class=\"item \" data-id=\"" + id + "\">\n<dt class=\"photo\"><a href=\"" + page + rn +
             "\" target=\"_blank\"><img alt=\"" + name + "\" src=\"" + picture +
             "\"></a></dt>\n<dd class=\"detail\">\n<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3-b.w4011." +
             std::to_string(random.Between(1, 99)) + "\"\n   href=\"" + page + rn + "\" target=\"_blank\">" + name +
             "</a>\n<div class=\"attribute\"><div class=\"cprice-area\"><span class=\"symbol\">&yen;</span><span "
             "class=\"c-price\">" +
             item.price + " </span></div></div>\n</dd>\n</dl>\n";
    case ListingShape::kItemNameUnquoted:
      return "<dl class=item data-id=" + id + ">\n<dt class=photo><a href=\"" + page + rn +
             "\" target=_blank><img alt=\"" + name + "\" src=\"" + picture +
             "\"></a></dt>\n<dd class=detail>\n<a class=item-name data-spm-anchor-id=a1z10.3-b href=\"" + page + rn +
             "\" target=_blank>" + name + "</a>\n<div class=attribute><span class=c-price>" + item.price +
             "</span></div>\n</dd>\n</dl>\n";
    case ListingShape::kPermalinkClassFirst:
      return "<li class=\"item\">\n<div class=\"pic\"><a href=\"" + page + spm + "\" target=\"_blank\"><img src=\"" +
             picture + "\" /></a></div>\n<a class=\"permalink\" href=\"" + page + spm + "\" target=\"_blank\">" + name +
             "</a>\n<div class=\"price\"><strong>" + item.price + " " + "元"_gbk + "</strong></div>\n</li>\n";
    case ListingShape::kPermalinkUnquoted:
      return "<li class=item>\n<div class=pic><a href=\"" + page + spm + "\" target=_blank><img src=\"" + picture +
             "\"></a></div>\n<a class=permalink href=\"" + page + spm + "\" target=_blank>" + name +
             "</a>\n<div class=price><strong>" + item.price + " " + "元"_gbk + "</strong></div>\n</li>\n";
  }
  // A shape not handled above yields an empty entry.
  return {};
}

}  // namespace

// Builds a category link on the shop's own host, so shop.index must be a valid index into
// hosts.shops. For example, category 1000 in kCategoryPath gives
// ".../category-1000.htm?search=y&catName=9", since 1000 % 991 = 9, and in kScid its scname is
// 1000 % 977 = 23.
std::string ShopCategoryAddress(const Shop& shop, const ShopCategory& category, const SimHosts& hosts) {
  const std::string host = "http://" + hosts.shops[static_cast<size_t>(shop.index)];
  const std::string id = std::to_string(category.id);
  switch (category.kind) {
    case CategoryAddressKind::kScid:
      return host + "/search.htm?spm=a1z10.1-c.w4010." + std::to_string(shop.index + 1) + "&search=y&scid=" + id +
             "&scname=" + std::to_string(category.id % 977) + "&checkedRange=true";
    case CategoryAddressKind::kCategoryPath:
      return host + "/category-" + id + ".htm?search=y&catName=" + std::to_string(category.id % 991);
    case CategoryAddressKind::kWholeAddress:
      return host + "/category-" + id +
             ".htm?searcy_type=item&s_from=newHeader&source=&ssid=s5-e&search=y&initiative_id=shopz_20150301";
  }
  // Falls back to the bare host for a kind not handled above.
  return host;
}

// Seeded from the shop id alone, so the home page's decoration depends only on the shop.
std::string BuildShopHomePage(const Catalogue& catalogue, const Shop& shop, const SimHosts& hosts) {
  SimRandom random(static_cast<uint64_t>(shop.shopId));
  std::string page = Head("首页-"_gbk + shop.name + "-淘宝网"_gbk);
  page += "<body>\n<div id=\"hd\"><div class=\"shop-name\"><a href=\"http://" +
          hosts.shops[static_cast<size_t>(shop.index)] + "/\">" + shop.name + "</a></div></div>\n";
  page += "<div class=\"J_TModule\"><ul class=\"cats-tree\">\n";
  page += "<li class=\"cat\"><a class=\"cat-name\" href=\"http://" + hosts.shops[static_cast<size_t>(shop.index)] +
          "/" + hosts.shops[static_cast<size_t>(shop.index)] + "/search.htm?search=y\">" + "所有宝贝"_gbk +
          "</a></li>\n";
  // Each category shows its item count from Shop::ItemsIn, so the counts follow the catalogue.
  for (const auto& category : shop.categories)
    page += "<li class=\"cat\"><a class=\"cat-name\" href=\"" + ShopCategoryAddress(shop, category, hosts) + "\">" +
            category.name + " (" + std::to_string(shop.ItemsIn(catalogue, category.id).size()) + ")</a></li>\n";
  page += "</ul></div>\n";
  // 24 KiB of decoration follows the category tree.
  AppendShopDecoration(page, random, hosts.main, shop.sellerId, 24 * 1024, "\n");
  page += "</body>\n</html>\n";
  return page;
}

std::string BuildListingPage(const Catalogue& catalogue, const Shop& shop, const SimHosts& hosts,
                             const ListingRequest& request) {
  // The seed mixes shop id, page and shop category; for example, shop 5, page 2 and category 3
  // give 5*131 + 2*7 + 3 = 672.
  SimRandom random(static_cast<uint64_t>(shop.shopId) * 131 + static_cast<uint64_t>(request.page) * 7 +
                   static_cast<uint64_t>(request.shopCategory));
  const std::vector<int64_t> ids = shop.ItemsIn(catalogue, request.shopCategory);
  // The total page count is derived from the number of ids by Shop::PageCount and drives both the
  // page info and the next link.
  const int pages = shop.PageCount(ids.size());
  const std::string main = "//" + hosts.main;
  std::string page = Head(shop.name + "-淘宝网"_gbk);
  page += "<body>\n";
  // The first 16 KiB of decoration is drawn before the entries, so it depends only on the seed.
  AppendShopDecoration(page, random, hosts.main, shop.sellerId, 16 * 1024, "\n");
  page += "<div class=\"shop-search-result\">\n<div class=\"search-result\">" + "共搜索到<span> "_gbk +
          std::to_string(ids.size()) + " </span>个符合条件的商品。"_gbk + "</div>\n";
  page += "<div class=\"filter clearfix J_TFilter\"><a class=\"sort\" href=\"" + request.linkBase +
          "&orderType=coefp\">" + "综合排序"_gbk + "</a><a class=\"sort\" href=\"" + request.linkBase +
          "&orderType=hotsell_desc\">" + "销量"_gbk + "</a><a class=\"sort\" href=\"" + request.linkBase +
          "&orderType=newOn_desc\">" + "新品"_gbk + "</a><a class=\"sort\" href=\"" + request.linkBase +
          "&orderType=price_asc\">" + "价格"_gbk + "</a>";
  page += "<div class=\"pagination-mini\">" + PageInfo(shop.pageInfo, request.page, pages) + "</div></div>\n";
  page += "<div class=\"J_TItems\">\n";
  // Pages are 1-based: with 20 per page, page 1 starts at index 0 and page 3 at index 40. A page
  // of 0 or below is sliced like page 1 but still shown as given, and a page past the end lists no
  // entries.
  const size_t first = static_cast<size_t>(std::max(0, request.page - 1)) * static_cast<size_t>(shop.perPage);
  for (size_t i = first; i < ids.size() && i < first + static_cast<size_t>(shop.perPage); ++i)
    if (const Item* item = catalogue.FindItem(ids[i])) page += ListingEntry(shop.shape, *item, main, random);
  page += "</div>\n";
  page += "<div class=\"pagination\">";
  // The previous link appears only after page 1 and the next link only before the last page;
  // linkBase must already carry a query, because parameters are appended with "&".
  if (request.page > 1)
    page += "<a class=\"J_SearchAsync prev\" href=\"" + request.linkBase +
            "&pageNum=" + std::to_string(request.page - 1) + "\">" + "上一页"_gbk + "</a>";
  page += "<a class=\"page-cur\">" + std::to_string(request.page) + "</a>";
  if (request.page < pages)
    page += "<a class=\"J_SearchAsync next\" href=\"" + request.linkBase +
            "&pageNum=" + std::to_string(request.page + 1) + "\">" + "下一页"_gbk + "</a>";
  page += "<form action=\"" + request.linkBase + "\" method=\"get\"><span class=\"page-skip\">" + "共"_gbk +
          std::to_string(pages) + "页，到第"_gbk + "<input type=\"text\" name=\"pageNum\" value=\"" +
          std::to_string(request.page) + "\" size=\"3\" />" + "页"_gbk + "</span><button type=\"submit\">" +
          "确定"_gbk + "</button></form></div>\n</div>\n";
  // The closing 12 KiB of decoration draws from the stream after the entries, so it shifts with
  // any change in how many entries were listed.
  AppendShopDecoration(page, random, hosts.main, shop.sellerId, 12 * 1024, "\n");
  page += "</body>\n</html>\n";
  return page;
}

// Fixed page that asks for a check code posted to /query.htm; it takes no input and draws nothing
// from a random stream.
std::string BuildSecurityPage() {
  return Head("安全验证"_gbk) + "<body>\n<div class=\"warnning-text\">" + "亲，访问受限了"_gbk +
         "</div>\n<div class=\"tips\">" + "您的访问过于频繁，请输入验证码后继续。"_gbk +
         "</div>\n<form action=\"/query.htm\" method=\"post\"><input type=\"text\" name=\"checkcode\" /><button>" +
         "提交"_gbk + "</button></form>\n</body>\n</html>\n";
}

// The login form posts over https to hosts.tls, so the page depends only on that host name.
std::string BuildLoginPage(const SimHosts& hosts) {
  return Head("淘宝网 - 淘！我喜欢"_gbk) + "<body>\n<div class=\"login-box\"><h2>" + "密码登录"_gbk +
         "</h2>\n<form id=\"J_Form\" action=\"https://" + hosts.tls +
         "/member/login.jhtml\" method=\"post\">\n<input type=\"text\" name=\"TPL_username\" placeholder=\"" +
         "手机号/会员名/邮箱"_gbk +
         "\" />\n<input type=\"password\" name=\"TPL_password\" />\n<button type=\"submit\">" + "登录"_gbk +
         "</button>\n</form></div>\n</body>\n</html>\n";
}

std::string BuildLoginDonePage() {
  return Head("登录成功"_gbk) + "<body>\n<div class=\"login-ok\">" + "登录成功，请关闭本窗口。"_gbk +
         "</div>\n</body>\n</html>\n";
}

// Also served by BuildPicture for paths in a "notfound" folder, with status 404.
std::string BuildNotFoundPage() {
  return Head("404 Not Found") + "<body>\n<h1>404 Not Found</h1>\n<p>" + "很抱歉，您查看的页面找不到了！"_gbk +
         "</p>\n</body>\n</html>\n";
}

// Also served by BuildPicture for paths in an "error" folder, with status 503.
std::string BuildServerErrorPage() {
  return Head("Service Unavailable") + "<body>\n<h1>Service Unavailable</h1>\n<p>" + "系统繁忙，请稍后再试。"_gbk +
         "</p>\n<hr/><address>Tengine</address>\n</body>\n</html>\n";
}

}  // namespace vendral::marketsim
