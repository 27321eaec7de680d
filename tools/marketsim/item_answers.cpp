/*
 * Builds the text answers about one item apart from its page: the HTML description in three
 * wrappers, the wireless description, the mobile detail JSON, the stock JSON, and the answers for
 * a missing item or a refused stock request. Each builder that needs random text makes its own
 * SimRandom from the item's contentSeed, XORed with a constant of its own, so its output depends
 * only on the item. The text is assembled with GBK literals and item fields as they are. Only the
 * two mobile detail answers convert the finished text to UTF-8. The stock answer keys its SKUs as
 * ";key;", the same form the page's skuMap uses.
 */
#include "marketsim/item_answers.h"

#include "marketsim/json_text.h"
#include "marketsim/page_filler.h"
#include "marketsim/sim_random.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// Points at a neighbouring item by adding a multiple of 1009 to the id, taking one draw from the
// caller's stream. With id 5000 and a draw of 3, the link ends in id=8027.
std::string OtherItemLink(const Item& item, const SimHosts& hosts, SimRandom& random) {
  return "http://" + hosts.main + "/item.htm?id=" + std::to_string(item.id + random.Between(1, 99) * 1009);
}

}  // namespace

std::string BuildDescriptionHtml(const Item& item, const Shop& shop, const SimHosts& hosts) {
  // The XOR constant differs from the ones used by the wireless answer and the page sizes, so this
  // builder's seed differs from theirs while still depending only on the item.
  SimRandom random(item.contentSeed ^ 0xDE5CULL);
  const auto& plan = item.description;
  // Picture and background paths are appended to this scheme-less prefix. The https pictures below
  // put "https:" in front of the same prefix.
  const std::string main = "//" + hosts.main;
  std::string html;
  html +=
      "<p style=\"text-align:center;\"><span style=\"font-size:18px;color:#ff0000;\">" + item.subtitle + "</span></p>";
  if (plan.promotionTable) {
    html += "<table width=\"750\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"";
    // Only the first background is used here, and only when there is a promotion table. The loop
    // further down starts at index 1, so without a table the first background never appears.
    if (!plan.backgrounds.empty()) html += " background=\"" + main + plan.backgrounds.front() + "\"";
    html += "><tbody><tr><td><a href=\"http://" + hosts.shops[static_cast<size_t>(shop.index)] +
            "/\" target=\"_blank\">" + "进店看看"_gbk + "</a></td><td>" + "满99元包邮 限时特惠"_gbk +
            "</td></tr></tbody></table>";
  }
  // Indexes with i % 3 == 1 get the upper-case IMG tag with align, and the others get the
  // lower-case tag with max-width. A sentence follows each even index. With four pictures, index 1
  // is upper case, and sentences follow indexes 0 and 2.
  for (size_t i = 0; i < plan.pictures.size(); ++i) {
    const std::string& picture = plan.pictures[i];
    if (i % 3 == 1)
      html += "<p><IMG src=\"" + main + picture + "\" align=\"absmiddle\"></p>";
    else
      html += "<p><img style=\"max-width:750.0px;\" src=\"" + main + picture + "\" /></p>";
    if (i % 2 == 0) html += "<p>" + ShopSentence(random) + "</p>";
  }
  for (const auto& picture : plan.httpsPictures) html += "<p><img src=\"https:" + main + picture + "\" /></p>";
  for (size_t i = 1; i < plan.backgrounds.size(); ++i)
    html += "<table width=\"750\"><tr><td background=\"" + main + plan.backgrounds[i] + "\" height=\"120\">" +
            ShopSentence(random) + "</td></tr></table>";
  // This repeats the first picture with an "&amp;"-escaped query. It needs at least one picture,
  // hence the emptiness check.
  if (plan.escapedAmpersand && !plan.pictures.empty())
    html += "<p><img src=\"" + main + plan.pictures.front() + "?w=750&amp;h=1000\" /></p>";
  // The item link takes a draw from the same stream, after every sentence written so far, so
  // inserting a block above changes it.
  if (plan.links)
    html += "<p><a href=\"" + OtherItemLink(item, hosts, random) + "\" target=\"_blank\">" + "搭配购买"_gbk +
            "</a>&nbsp;<a href=\"//" + hosts.shops[static_cast<size_t>(shop.index)] + "/\" target=\"_blank\">" +
            "收藏店铺"_gbk + "</a></p>";
  // After C++ unescaping, the text reads S\M\L with single backslashes, and two backslashes stand
  // before the size table's name.
  if (plan.backslashes) html += "<p>" + "尺码说明：S\\M\\L 三个尺码，详见\\\\尺码表"_gbk + "</p>";
  // The closing promotion table appears only together with the opening one. Its link takes another
  // draw after the ones above.
  if (plan.promotionTable)
    html += "<table class=\"promo\" width=\"750\"><tr><td>" + "关联推荐"_gbk + "</td><td><a href=\"" +
            OtherItemLink(item, hosts, random) + "\">" + "同款热卖"_gbk + "</a></td></tr></table>";
  // There is always a final sentence, so even a plan with nothing set yields the subtitle
  // paragraph plus one sentence.
  html += "<p>" + ShopSentence(random) + "</p>";
  return html;
}

std::string BuildMallDescriptionAnswer(const Item& item, const Shop& shop, const SimHosts& hosts) {
  // The HTML is placed between the single quotes exactly as built, with nothing escaped.
  return "var desc='" + BuildDescriptionHtml(item, shop, hosts) + "';";
}

std::string BuildMobileDescriptionAnswer(const Item& item, const Shop& shop, const SimHosts& hosts) {
  // Laid out as a JavaScript callback with CRLF line breaks and four-space indents. itemId and
  // version are quoted strings, and pages stays an empty list.
  return "wdescCallback({\r\n    itemId : '" + std::to_string(item.id) +
         "',\r\n    wdescContent : {\r\n        pages : [],\r\n        tfsContent : '" +
         BuildDescriptionHtml(item, shop, hosts) + "',\r\n        version : '5.0'\r\n    }\r\n})";
}

std::string BuildWirelessDescriptionAnswer(const Item& item, const SimHosts& hosts) {
  // This is a separate XOR constant from the description's, so the pixel heights and sentence here
  // come from a stream of their own.
  SimRandom random(item.contentSeed ^ 0x3D5CULL);
  std::string pages;
  // Entries are joined by "\",\"" so that, once wrapped in the "[\"" and "\"]" below, each becomes
  // its own JSON string. With no wireless pictures the list comes out as one empty string.
  auto add = [&](const std::string& entry) {
    if (!pages.empty()) pages += "\",\"";
    pages += entry;
  };
  for (size_t i = 0; i < item.description.wirelessPictures.size(); ++i) {
    const std::string& picture = item.description.wirelessPictures[i];
    if (item.description.wirelessImgSize)
      add("<img size=750x" + std::to_string(random.Between(400, 1200)) + ">//" + hosts.main + picture + "</img>");
    else
      add("<img>" + std::string(i % 2 == 0 ? "//" : "https://") + hosts.main + picture + "</img>");
    // Exactly one text entry is written, right after the first picture.
    if (i == 0) add("<txt>" + ShopSentence(random) + "</txt>");
  }
  return "{\"api\":\"mdesc\",\"v\":\"5.0\",\"ret\":[\"" + "SUCCESS::调用成功"_gbk + "\"],\"data\":{\"itemId\":\"" +
         std::to_string(item.id) + "\",\"pages\":[\"" + pages + "\"],\"version\":\"5.0\"}}";
}

std::string BuildMobileDetailAnswer(const Item& item, const Shop& shop, const Category& category,
                                    const SimHosts& hosts) {
  const std::string id = std::to_string(item.id);
  const std::string main = "http://" + hosts.main;
  std::string pictures;
  for (const auto& picture : item.mainPictures) {
    if (!pictures.empty()) pictures += ",";
    pictures += "\"" + main + picture + "\"";
  }
  const std::string quantity = std::to_string(item.TotalStock());
  // esi is a complete JSON object built as text and then embedded as an escaped string under
  // apiStack, so its quotes appear as \" in the answer.
  const std::string esi = "{\"itemInfoModel\":{\"priceUnits\":[{\"price\":\"" + item.price + "\",\"name\":\"" +
                          "价格"_gbk + "\",\"display\":\"1\"}],\"quantity\":\"" + quantity + "\",\"quantityText\":\"" +
                          "库存"_gbk + quantity + "件"_gbk + "\"},\"delivery\":{\"deliveryFees\":[\"" +
                          "快递: 0.00"_gbk + "\"],\"destination\":\"" + item.location +
                          "\"},\"itemControl\":{\"unitControl\":{\"buyText\":\"" + "立即购买"_gbk +
                          "\",\"buySupport\":\"true\"}}}";
  std::string props;
  for (const auto& property : item.properties) {
    if (!props.empty()) props += ",";
    props += "{\"name\":\"" + JsonEscape(property.name, false) + "\",\"value\":\"" + JsonEscape(property.value, false) +
             "\"}";
  }
  std::string skuProps;
  for (const auto& property : item.saleProperties) {
    std::string values;
    for (const auto& value : property.values) {
      if (!values.empty()) values += ",";
      values +=
          "{\"valueId\":\"" + std::to_string(value.vid) + "\",\"name\":\"" + JsonEscape(value.text, false) + "\"}";
    }
    if (!skuProps.empty()) skuProps += ",";
    skuProps += "{\"propId\":\"" + std::to_string(property.pid) + "\",\"propName\":\"" + property.name +
                "\",\"values\":[" + values + "]}";
  }
  // A fresh SimRandom on the plain contentSeed makes fdesc depend only on the item. The same value
  // is used in both h5DescUrl and pcDescUrl.
  const std::string fdesc = "TB1" + SimRandom(item.contentSeed).StorageName(22);
  // Keep "descInfo" directly after "props" when editing. rateCounts is id % 5000, so id 123456
  // gives 3456. BC_type and type are both "B" for mall items and "C" otherwise.
  std::string json = "{\"api\":\"wdetail\",\"v\":\"5.0\",\"ret\":[\"" + "SUCCESS::调用成功"_gbk +
                     "\"],\"data\":{\"apiStack\":[{\"name\":\"esi\",\"value\":\"" + JsonEscape(esi, false) +
                     "\"}],\"itemInfoModel\":{\"itemId\":\"" + id + "\",\"title\":\"" +
                     JsonEscape(item.DecodedTitle(), false) + "\",\"picsPath\":[" + pictures + "],\"itemTypeName\":\"" +
                     (item.mall ? "tmall" : "taobao") + "\",\"itemUrl\":\"" + main + "/item.htm?id=" + id +
                     "\",\"location\":\"" + item.location + "\",\"categoryId\":\"" + std::to_string(category.cid) +
                     "\",\"stuffStatus\":\"" + "全新"_gbk + "\",\"sku\":" + (item.skus.empty() ? "false" : "true") +
                     "},\"skuModel\":{\"skuProps\":[" + skuProps + "]},\"rateInfo\":{\"rateCounts\":\"" +
                     std::to_string(item.id % 5000) + "\"},\"seller\":{\"shopId\":\"" + std::to_string(shop.shopId) +
                     "\",\"nick\":\"" + shop.nick + "\",\"userNumId\":\"" + std::to_string(shop.sellerId) +
                     "\",\"type\":\"" + (item.mall ? "B" : "C") + "\",\"shopTitle\":\"" + shop.name +
                     "\"},\"trackParams\":{\"categoryId\":\"" + std::to_string(category.cid) + "\",\"BC_type\":\"" +
                     (item.mall ? "B" : "C") + "\"},\"props\":[" + props + "],\"descInfo\":{\"h5DescUrl\":\"" + main +
                     "/cache/wdesc/5.0?id=" + id + "&f=" + fdesc + "\",\"pcDescUrl\":\"" + main +
                     "/cache/wdesc/5.0?id=" + id + "&f=" + fdesc + "\",\"briefDescUrl\":\"" + main +
                     "/cache/mdesc/5.0?id=" + id + "\",\"showFullDetailDesc\":\"1\"}}}";
  // The conversion happens once, over the whole text, so every GBK literal and item field above
  // comes out in UTF-8.
  return text::GbkToUtf8(json);
}

std::string BuildMobileDetailMissing(const std::string& itemId) {
  // Only the requested id is echoed back, escaped, under data. There is no itemInfoModel, props or
  // descInfo.
  return text::GbkToUtf8("{\"api\":\"wdetail\",\"v\":\"5.0\",\"ret\":[\"" +
                         "ERRCODE_QUERY_DETAIL_FAIL::宝贝不存在"_gbk + "\"],\"data\":{\"itemId\":\"" +
                         JsonEscape(itemId, false) + "\"}}");
}

std::string BuildStockAnswer(const Item& item) {
  std::string skus;
  // Keys take the ";key;" form of the page's skuMap entries. Each SKU's stock appears as a string
  // under "stock" and as a number under "sellableQuantity".
  for (const auto& sku : item.skus) {
    if (!skus.empty()) skus += ",";
    skus += "\";" + sku.Key() + ";\":{\"stock\": \"" + std::to_string(sku.stock) +
            "\",\"sellableQuantity\":" + std::to_string(sku.stock) + "}";
  }
  // One total serves both sellableQuantity and the padded "stock" field. confirmGoodsCount is id %
  // 977, so id 2000 gives 46.
  const std::string total = std::to_string(item.TotalStock());
  return "{\"code\":{\"code\":0,\"message\":\"SUCCESS\"},\"data\":{\"dynStock\":{\"holdQuantity\":0,"
         "\"sellableQuantity\":" +
         total + ",\"sku\":{" + skus + "},\"stock\":        \"" + total +
         "\",\"stockType\":\"normal\"},\"deliveryFee\":{\"data\":{\"sendCity\":\"" + item.location +
         "\",\"serviceInfo\":{\"list\":[{\"info\":\"" + "快递 免运费"_gbk + "\",\"isDefault\":true}]}}},\"price\":\"" +
         item.price + "\",\"soldQuantity\":{\"confirmGoodsCount\":" + std::to_string(item.id % 977) + "}}}";
}

std::string BuildStockRefusal() {
  // A fixed body with code 4001 and an empty data object. It carries nothing about the item.
  return "{\"code\":{\"code\":4001,\"message\":\"ILLEGAL_ACCESS\"},\"data\":{}}";
}

}  // namespace vendral::marketsim
