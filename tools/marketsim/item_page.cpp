/*
 * Builds the HTML page of one item in one of two shapes, mall or non-mall, chosen by item.mall,
 * and the missing-item page. PageWriter collects CRLF-terminated lines, and the filler helpers
 * write straight into its buffer. SizesFor fixes byte budgets for the style, head scripts, shop
 * decoration and reviews, and FinishPage pads with script filler up to the target size. One
 * SimRandom on the item's contentSeed is passed through every filler call and draw in page order,
 * so the whole page is fixed by the item. Item.idMarker picks which spelling of the id marker a
 * page carries. The SKU entry builders are also used for the page's skuMap.
 */
#include "marketsim/item_page.h"

#include "marketsim/page_filler.h"
#include "marketsim/sim_random.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// Every line of the page ends in CRLF, and the filler helpers are given the same separator.
constexpr std::string_view kCrLf = "\r\n";

// How the page's bulk is shared out; the total lies between 100 and 280 KB.
struct PageSizes {
  // The whole page size in bytes that FinishPage pads up to.
  size_t target;
  size_t style;
  size_t headScripts;
  // Spent in two halves: one right after <body> opens, and one in FinishPage.
  size_t decoration;
  size_t reviews;
};

PageSizes SizesFor(const Item& item) {
  SimRandom random(item.contentSeed ^ 0x51E5ULL);
  // The target is at least 102400 bytes plus the draw. A draw of 97600 gives a target of 200000,
  // with style 30000, headScripts 40000, decoration 50000 and reviews 20000. That is 70%, and the
  // markup plus the final filler make up the rest.
  const size_t target = 100 * 1024 + static_cast<size_t>(random.Between(0, 180 * 1024));
  return {target, target * 15 / 100, target * 20 / 100, target * 25 / 100, target * 10 / 100};
}

class PageWriter {
 public:
  // The 64 KB above the target leaves room for markup and for helpers that overshoot their budget,
  // without regrowing the string.
  explicit PageWriter(size_t reserve) { page_.reserve(reserve); }
  void Line(std::string_view text) {
    page_ += text;
    page_ += kCrLf;
  }
  // Filler helpers append here directly, without the CRLF that Line adds, so callers end those
  // lines themselves.
  std::string& Raw() { return page_; }
  // The buffer is moved out and the writer is left empty, so this is called once, at the end.
  std::string Take() { return std::move(page_); }

 private:
  std::string page_;
};

// Returns an empty string when there are no main pictures. Callers still append their size suffix
// to it.
std::string PictureOrEmpty(const Item& item, const std::string& main) {
  return item.mainPictures.empty() ? std::string() : main + item.mainPictures.front();
}

void WriteScriptFiller(PageWriter& page, SimRandom& random, size_t bytes) {
  page.Line("<script>");
  AppendScriptModules(page.Raw(), random, bytes, kCrLf);
  page.Line("</script>");
}

void WriteStyleFiller(PageWriter& page, SimRandom& random, size_t bytes) {
  page.Line("<style>");
  AppendStyleSheet(page.Raw(), random, bytes);
  // Ends the stylesheet's last line so that </style> starts a line of its own.
  page.Raw() += kCrLf;
  page.Line("</style>");
}

// Both shapes open alike up to the charset; the lines after it differ.
void WriteHeadOpening(PageWriter& page) {
  page.Line("<!DOCTYPE html>");
  page.Line("<html>");
  page.Line("<head>");
  page.Line("<meta charset=\"gbk\" />");
}

// titleHtml is used as it is in both tags. Only the site suffix differs between the shapes.
void WriteTitleAndKeywords(PageWriter& page, const Item& item, const std::string& siteSuffix) {
  page.Line("<title>" + item.titleHtml + siteSuffix + "</title>");
  page.Line("<meta name=\"keywords\" content=\"" + item.titleHtml + "\" />");
}

// One value of a sale property: a swatch link when the value has a picture, a plain one otherwise.
void WriteSaleValueLink(PageWriter& page, const SaleValue& value, const std::string& main,
                        const std::string& swatchSuffix) {
  // The swatch suffix is passed in per shape: _30x30.jpg on non-mall pages and _40x40q90.jpg on
  // mall pages.
  if (!value.picture.empty()) {
    page.Line("<a href=\"#\" style=\"background:url(" + main + value.picture + swatchSuffix + ") center no-repeat;\">");
    page.Line("<span>" + value.text + "</span></a>");
  } else {
    page.Line("<a href=\"#\"><span>" + value.text + "</span></a>");
  }
}

// The page's tail: reviews, the second half of the shop decoration, script filler up to the
// target size, and the closing tags.
std::string FinishPage(PageWriter& page, SimRandom& random, const PageSizes& sizes, const Shop& shop,
                       const SimHosts& hosts) {
  // Order matters: reviews, then the second decoration half, then filler sized from what is
  // already written. All of them continue the page's stream.
  AppendReviews(page.Raw(), random, sizes.reviews, kCrLf);
  AppendShopDecoration(page.Raw(), random, hosts.main, shop.sellerId, sizes.decoration / 2, kCrLf);
  const size_t used = page.Raw().size();
  // The subtraction happens only below the target, because size_t would wrap. A page already past
  // the target asks for zero bytes of filler.
  WriteScriptFiller(page, random, used < sizes.target ? sizes.target - used : 0);
  page.Line("</body>");
  page.Line("</html>");
  return page.Take();
}

// The attribute list as both shapes show it; clients take their property texts from the mobile
// detail instead, so this is only what a buyer would see.
void WriteAttributes(PageWriter& page, const Item& item, std::string_view listId) {
  // Both shapes pass "J_AttrUL" as the list id.
  page.Line("<div id=\"attributes\" class=\"attributes\"><ul class=\"attributes-list\" id=\"" + std::string(listId) +
            "\">");
  for (const auto& property : item.properties)
    page.Line("<li title=\"" + property.value + "\">" + property.name + ":&nbsp;" + property.value + "</li>");
  page.Line("</ul>");
}

void WriteFormInputs(PageWriter& page, const Item& item, const std::string& main, const Shop& shop) {
  const std::string id = std::to_string(item.id);
  page.Line("<form id=\"J_FrmBid\" action=\"" + main + "/buy.htm\" method=\"post\">");
  // kJItemIdInput puts the id in a single-quoted J_itemId input. Every other marker uses the
  // double-quoted item_id input.
  if (item.idMarker == IdMarker::kJItemIdInput)
    page.Line("<input type=\"hidden\" id=\"J_itemId\" value='" + id + "'/>");
  else
    page.Line("<input type=\"hidden\" name=\"item_id\" value=\"" + id + "\"/>");
  page.Line("<input type=\"hidden\" name=\"seller_num_id\" value=\"" + std::to_string(shop.sellerId) + "\"/>");
  // The region input is written only on mall pages.
  if (item.mall) page.Line("<input type=\"hidden\" name=\"region\" value=\"" + item.location + "\" />");
  page.Line("</form>");
}

std::string NonMallPage(const Item& item, const Shop& shop, const SimHosts& hosts) {
  // SizesFor builds its own SimRandom, so drawing the sizes takes nothing from this stream.
  SimRandom random(item.contentSeed);
  const PageSizes sizes = SizesFor(item);
  const std::string id = std::to_string(item.id);
  const std::string seller = std::to_string(shop.sellerId);
  const std::string main = "//" + hosts.main;
  PageWriter page(sizes.target + 64 * 1024);

  WriteHeadOpening(page);
  page.Line("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge,chrome=1\" />");
  WriteTitleAndKeywords(page, item, "-淘宝网"_gbk);
  // Head links are scheme-less, like every page address built from main.
  page.Line("<link rel=\"shortcut icon\" href=\"" + main + "/favicon.ico\" type=\"image/x-icon\" />");
  page.Line("<link rel=\"stylesheet\" href=\"" + main +
            "/static/tb/??global/3.5.35/global-min.css,item-detail/7.18.1/index-min.css\" />");
  // A site-wide title member before byte 5000: a client that searches the title from the start
  // of the page finds this one instead of the item's.
  page.Line("<script>window.g_site = {\"title\":\"" + "淘宝网 - 淘！我喜欢"_gbk +
            "\",\"lang\":\"zh-CN\",\"online\":true};</script>");
  // The stock address: the first b="..." of the page, without a scheme.
  page.Line("<link id=\"J_StockApi\" rel=\"prefetch\" b=\"//" + hosts.tls + "/stock/sib.htm?itemId=" + id +
            "&sellerId=" + seller +
            "&modules=dynStock,qrcode,viewer,price,contract,duty,xmpPromotion,delivery,activity,fqg,zjys,"
            "couponActivity,soldQuantity\" />");
  // The style filler comes after the head links, so the g_site title and the J_StockApi line stay
  // near the top.
  WriteStyleFiller(page, random, sizes.style);

  page.Line("<script>");
  page.Line("var g_config = {");
  page.Line("    startTime:+new Date,");
  page.Line("    ver:'7.18.1',");
  page.Line("    online:true,");
  page.Line("    shopVer:2,");
  page.Line("    appId:1,");
  // kSingleQuoted gives itemId:'id', and any other marker gives the spaced form "itemId
  // : 'id'".
  if (item.idMarker == IdMarker::kSingleQuoted)
    page.Line("    itemId:'" + id + "',");
  else
    page.Line("    itemId           : '" + id + "',");
  page.Line("    shopId:'" + std::to_string(shop.shopId) + "',");
  page.Line("    sellerId:'" + seller + "',");
  page.Line("    sellerNick:'" + shop.nick + "',");
  page.Line("    counterApi:'" + main + "/counter3?inc=ICVT_7_" + id + "&keys=DFX_200_1_" + id + ",ICVT_7_" + id +
            "',");
  page.Line("    rateCounterApi:'" + main + "/detailCount.do?itemId=" + id + "',");
  page.Line("    lazyload:'#J_DivItemDesc',");
  page.Line("    price:" + item.price + ",");
  page.Line("    idata:{");
  page.Line("        item:{");
  page.Line("            id:'" + id + "',");
  page.Line("            pic:'" + PictureOrEmpty(item, main) + "',");
  page.Line("            status:0");
  page.Line("        }");
  page.Line("    }");
  page.Line("};");
  page.Line("</script>");
  page.Line("<script>");
  // The "&amp;" in catUrl is written literally inside the JSON text.
  page.Line("TB.Detail.data = {\"item\":{\"id\":\"" + id + "\",\"title\":\"" + item.titleHtml + "\",\"shopName\":\"" +
            shop.name + "\",\"catUrl\":\"" + main + "/list.htm?cat=item%5f" + std::to_string(item.cid) +
            "&amp;ppath=\"}};");
  page.Line("</script>");
  WriteScriptFiller(page, random, sizes.headScripts);
  page.Line("</head>");
  page.Line("<body class=\"tb-detail\">");
  // The first decoration half sits between <body> and the form. FinishPage writes the second.
  AppendShopDecoration(page.Raw(), random, hosts.main, shop.sellerId, sizes.decoration / 2, kCrLf);
  WriteFormInputs(page, item, main, shop);

  page.Line("<div id=\"J_DetailMeta\" class=\"tb-detail-bd tb-clear\">");
  page.Line("<div class=\"tb-item-info-l\"><div class=\"tb-gallery\">");
  page.Line("<div class=\"tb-booth tb-pic tb-s310\"><a href=\"javascript:;\"><img id=\"J_ImgBooth\" src=\"" +
            PictureOrEmpty(item, main) + "_400x400.jpg\" /></a></div>");
  page.Line("<ul id=\"J_UlThumb\" class=\"tb-thumb tb-clearfix\">");
  // data-index counts from 0. data-src holds the _50x50.jpg address, and src adds "_.webp" after
  // it.
  for (size_t k = 0; k < item.mainPictures.size(); ++k) {
    const std::string picture = main + item.mainPictures[k];
    page.Line("<li data-index=\"" + std::to_string(k) +
              "\"><div class=\"tb-pic tb-s50\"><a href=\"#\"><img data-src=\"" + picture + "_50x50.jpg\" src=\"" +
              picture + "_50x50.jpg_.webp\"></a></div></li>");
  }
  page.Line("</ul>");
  page.Line("</div></div>");
  page.Line("<div class=\"tb-item-info-r\">");
  page.Line("<div id=\"J_Title\" class=\"tb-title\"><h3 class=\"tb-main-title\" data-title=\"" + item.titleHtml +
            "\">" + item.titleHtml + "</h3>");
  page.Line("<p class=\"tb-subtitle\">" + item.subtitle + "</p></div>");
  page.Line("<ul class=\"tb-meta\">");
  page.Line("<li id=\"J_StrPriceModBox\" class=\"tb-detail-price tb-clear\"><span class=\"tb-property-type\">" +
            "价格"_gbk +
            "</span><div class=\"tb-property-cont\"><strong id=\"J_StrPrice\"><em class=\"tb-rmb\">&yen;</em>"
            "<em class=\"tb-rmb-num\">" +
            item.price + "</em></strong></div></li>");
  page.Line("<li class=\"tb-detail-hd-location\"><span class=\"tb-property-type\">" + "配送"_gbk +
            "</span><div class=\"tb-property-cont\"><span id=\"J_WlAreaInfo\">" + item.location + "</span></div></li>");
  page.Line("</ul>");

  // The skin block appears only when there are sale properties. A property's list gets tb-img when
  // any of its values has a picture.
  if (!item.saleProperties.empty()) {
    page.Line("<div class=\"tb-skin\">");
    for (const auto& property : item.saleProperties) {
      bool pictures = false;
      for (const auto& value : property.values) pictures = pictures || !value.picture.empty();
      page.Line("<dl class=\"J_Prop tb-prop tb-clear\">");
      page.Line("<dt class=\"tb-property-type\">" + property.name + "</dt>");
      page.Line("<dd><ul data-property=\"" + property.name + "\" class=\"J_TSaleProp tb-clearfix" +
                (pictures ? " tb-img" : "") + "\">");
      for (const auto& value : property.values) {
        // data-value is "pid:vid", the same pair that keys propertyMemoMap below.
        page.Line("<li data-value=\"" + std::to_string(property.pid) + ":" + std::to_string(value.vid) + "\">");
        WriteSaleValueLink(page, value, main, "_30x30.jpg");
        page.Line("<i>" + "已选中"_gbk + "</i>");
        page.Line("</li>");
      }
      page.Line("</ul></dd></dl>");
    }
    page.Line("</div>");
  }
  page.Line("<div class=\"tb-amount\"><span class=\"tb-property-type\">" + "数量"_gbk +
            "</span><em id=\"J_SpanStock\" class=\"tb-count\">" + std::to_string(item.TotalStock()) + "</em></div>");
  page.Line("</div>");
  page.Line("</div>");

  WriteAttributes(page, item, "J_AttrUL");
  // The non-mall shape writes the production period on one line with single spaces.
  if (item.food)
    page.Line("<div class=\"tb-food-info\"><div class=\"tb-food-date\">" + "生产日期: "_gbk + item.food->start + " " +
              "至"_gbk + " " + item.food->end + " </div></div>");
  page.Line("</div>");
  page.Line(
      "<div id=\"description\" class=\"J_DetailSection tshop-psm ke-post\"><div id=\"J_DivItemDesc\" "
      "class=\"content\"></div></div>");

  page.Line("<script>");
  page.Line("Hub.config.set('sku', {");
  page.Line("    valCartInfo      : {");
  page.Line("        itemId : '" + id + "',");
  page.Line("        cartUrl: '" + main + "/cart.htm'");
  page.Line("    },");
  page.Line("    apiAddCart       : '" + main + "/add_cart_item.htm?item_id=" + id + "',");
  page.Line("    valItemInfo      : {");
  page.Line("        defSelected: -1,");
  page.Line("        skuMap     : {");
  // Each Line already ended in CRLF, so the separating comma starts the next entry's line.
  for (size_t i = 0; i < item.skus.size(); ++i) {
    if (i > 0) page.Raw() += ",";
    page.Line(NonMallSkuEntry(item.skus[i]));
  }
  page.Line("        },");
  // Maps "pid:vid" to the value text for every value of every sale property, in page order.
  std::string memo;
  for (const auto& property : item.saleProperties)
    for (const auto& value : property.values) {
      if (!memo.empty()) memo += ",";
      memo += "\"" + std::to_string(property.pid) + ":" + std::to_string(value.vid) + "\":\"" + value.text + "\"";
    }
  page.Line("        propertyMemoMap: {" + memo + "}");
  page.Line("    }");
  page.Line("});");
  page.Line("</script>");

  return FinishPage(page, random, sizes, shop, hosts);
}

// Same seeds and sizes as the non-mall shape, but with no stock link, no g_config, a header logo
// and its own sale-property markup.
std::string MallPage(const Item& item, const Shop& shop, const SimHosts& hosts) {
  SimRandom random(item.contentSeed);
  const PageSizes sizes = SizesFor(item);
  const std::string id = std::to_string(item.id);
  const std::string main = "//" + hosts.main;
  PageWriter page(sizes.target + 64 * 1024);

  WriteHeadOpening(page);
  WriteTitleAndKeywords(page, item, "-tmall.com天猫"_gbk);
  page.Line("<link rel=\"stylesheet\" href=\"" + main + "/static/tm/detail/1.9.2/??index-min.css\" />");
  page.Line("<script>window.g_site = {\"title\":\"" + "天猫tmall.com--理想生活上天猫"_gbk +
            "\",\"lang\":\"zh-CN\"};</script>");
  WriteStyleFiller(page, random, sizes.style);
  page.Line("<script>");
  page.Line("var _itemConfig = {");
  // kDoubleQuoted gives itemId:"id", and any other marker gives itemId : "id".
  if (item.idMarker == IdMarker::kDoubleQuoted)
    page.Line("    itemId:\"" + id + "\",");
  else
    page.Line("    itemId : \"" + id + "\",");
  page.Line("    sellerId:\"" + std::to_string(shop.sellerId) + "\",");
  page.Line("    shopId:\"" + std::to_string(shop.shopId) + "\",");
  page.Line("    pageType:\"default\"");
  page.Line("};");
  page.Line("</script>");
  WriteScriptFiller(page, random, sizes.headScripts);
  page.Line("</head>");
  page.Line("<body class=\"tm-detail\">");
  page.Line("<div id=\"header\"><div class=\"tm-header\"><a class=\"tm-logo\" href=\"" + main + "/\" title=\"" +
            "天猫Tmall.com"_gbk + "\">" + "天猫Tmall.com"_gbk + "</a></div></div>");
  AppendShopDecoration(page.Raw(), random, hosts.main, shop.sellerId, sizes.decoration / 2, kCrLf);
  WriteFormInputs(page, item, main, shop);

  page.Line("<div id=\"J_DetailMeta\" class=\"tm-detail-meta tm-clear\">");
  page.Line("<div class=\"tb-gallery\"><div class=\"tb-booth\"><a href=\"javascript:;\"><img id=\"J_ImgBooth\" src=\"" +
            PictureOrEmpty(item, main) + "_430x430q90.jpg\" /></a></div>");
  page.Line("<ul id=\"J_UlThumb\" class=\"tb-thumb tm-clear\">");
  for (const auto& picture : item.mainPictures)
    page.Line("<li><a href=\"#\"><img src=\"" + main + picture + "_60x60q90.jpg\" /></a></li>");
  page.Line("</ul></div>");
  page.Line("<div class=\"tb-property\">");
  page.Line("<div class=\"tb-detail-hd\">");
  page.Line("<h1 data-spm=\"1000983\">" + item.titleHtml + "</h1>");
  page.Line("<p>" + item.subtitle + "</p>");
  page.Line("</div>");
  page.Line("<div class=\"tm-fcs-panel\"><dl class=\"tm-price-panel\"><dt class=\"tb-metatit\">" + "价格"_gbk +
            "</dt><dd><span class=\"tm-price\">" + item.price + "</span></dd></dl></div>");
  page.Line("<div class=\"tb-key\"><div class=\"tb-skin\">");
  // Unlike the non-mall shape, the skin wrapper is written even when there are no sale properties.
  for (const auto& property : item.saleProperties) {
    page.Line("<dl class=\"tb-prop tm-sale-prop tm-clear tm-img-prop\">");
    page.Line("<dt class=\"tb-metatit\">" + property.name + "</dt>");
    page.Line("<dd><ul data-property=\"" + property.name + "\" class=\"tm-clear J_TSaleProp tb-img\">");
    for (const auto& value : property.values) {
      page.Line("<li data-value=\"" + std::to_string(property.pid) + ":" + std::to_string(value.vid) + "\" title=\"" +
                value.text + "\">");
      WriteSaleValueLink(page, value, main, "_40x40q90.jpg");
      page.Line("</li>");
    }
    page.Line("</ul></dd></dl>");
  }
  page.Line("<dl class=\"tb-amount tm-clear\"><dt class=\"tb-metatit\">" + "数量"_gbk +
            "</dt><dd><em id=\"J_EmStock\" class=\"tb-hidden\">" + "库存"_gbk + std::to_string(item.TotalStock()) +
            "件"_gbk + "</em></dd></dl>");
  page.Line("</div></div>");
  if (item.food) {
    // The mall writes the production period across lines padded with tabs; clients match it exactly.
    page.Line("<div class=\"tm-food-date\">" + "生产日期: "_gbk + "\r\n\t\t\t\t\t\t\t\t\t\t    " + item.food->start +
              " \t\t\t\t\t\t\t\t\t\t     " + "至 "_gbk + item.food->end + "\t\t\t\t\t\t\t\t\t</div>");
  }
  page.Line("</div>");
  page.Line("</div>");
  WriteAttributes(page, item, "J_AttrUL");
  page.Line("</div>");

  std::string skuMap;
  for (const auto& sku : item.skus) {
    if (!skuMap.empty()) skuMap += ",";
    skuMap += MallSkuEntry(sku);
  }
  // Compared against the GBK literal. If several properties carry that name, the last one wins.
  // With none, brand stays empty.
  std::string brand;
  for (const auto& property : item.properties)
    if (property.name == "品牌"_gbk) brand = property.value;
  page.Line("<script>");
  // StorageName(20) draws from the page stream after the decoration and the head filler, so
  // descUrl changes if anything drawn earlier changes.
  page.Line("TShop.Setup({\"api\":{\"descUrl\":\"" + main + "/desc/" + id + "/TB1" + random.StorageName(20) +
            ".desc%7Cvar%5Edesc%3Blang%5Egbk\",\"fetchDcUrl\":\"" + main + "/fetchDc.htm?itemId=" + id +
            "\"},\"itemDO\":{\"itemId\":\"" + id + "\",\"title\":\"" + item.titleHtml + "\",\"reservePrice\":\"" +
            item.price + "\",\"quantity\":" + std::to_string(item.TotalStock()) + ",\"categoryId\":\"" +
            std::to_string(item.cid) + "\",\"sellerNickName\":\"" + shop.nick + "\",\"brand\":\"" + brand +
            "\"},\"valItemInfo\":{\"skuMap\":{" + skuMap + "}},\"detail\":{\"catUrl\":\"" + main +
            "/list.htm?cat=item%5f" + std::to_string(item.cid) + "&amp;from=tmall\"}});");
  page.Line("</script>");
  page.Line("<div id=\"description\" class=\"J_DetailSection\"><div class=\"content ke-post\">" + "描述加载中"_gbk +
            "</div></div>");
  return FinishPage(page, random, sizes, shop, hosts);
}

}  // namespace

// The odd line breaks and spacing are part of the entry's text. Callers supply the commas between
// entries.
std::string NonMallSkuEntry(const Sku& sku) {
  std::string entry;
  entry += "\";" + sku.Key() + ";\":\r\n";
  entry += " {\r\n";
  entry += " \"skuId\" : \"" + sku.skuId + "\",\r\n";
  entry += " \"oversold\":\r\n";
  entry += "     \"false\"\r\n";
  entry += " ,\r\n";
  entry += "     \"price\" : \"" + sku.price + "\",\r\n";
  entry += "     \"stock\" :\r\n";
  entry += "       \"" + std::to_string(sku.stock) + "\"\r\n";
  entry += "       }";
  return entry;
}

std::string MallSkuEntry(const Sku& sku) {
  // The price is turned into cents by dropping the dot: "12.50" gives 1250, and "12" gives "1200".
  // Only the characters are moved, so "12.5" gives 125.
  const auto dot = sku.price.find('.');
  std::string cents =
      dot == std::string::npos ? sku.price + "00" : sku.price.substr(0, dot) + sku.price.substr(dot + 1);
  while (cents.size() > 1 && cents.front() == '0') cents.erase(0, 1);
  return "\";" + sku.Key() + ";\":{\"price\":\"" + sku.price + "\",\"priceCent\":" + cents + ",\"skuId\":\"" +
         sku.skuId + "\",\"stock\":" + std::to_string(sku.stock) + "}";
}

std::string BuildItemPage(const Item& item, const Shop& shop, const SimHosts& hosts) {
  // Both shapes take the same sizes and seeds, so switching item.mall keeps the target size but
  // changes the markup.
  return item.mall ? MallPage(item, shop, hosts) : NonMallPage(item, shop, hosts);
}

std::string BuildMissingItemPage(const std::string& itemId) {
  // A short fixed page with no filler, scripts, form or size budget. The item id appears only in
  // the tips paragraph.
  std::string page = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"gbk\" />\r\n<title>" +
                     "淘宝网 - 宝贝不存在"_gbk + "</title>\r\n</head>\r\n<body>\r\n<div class=\"error-notice\"><h2>" +
                     "很抱歉，您查看的宝贝不存在，可能已下架或者被转移。"_gbk + "</h2><p class=\"tips\">" +
                     "宝贝编号："_gbk + itemId + "</p></div>\r\n</body>\r\n</html>\r\n";
  // The missing-item page must not carry any of the id markers, so the id is shown only as text.
  return page;
}

}  // namespace vendral::marketsim
