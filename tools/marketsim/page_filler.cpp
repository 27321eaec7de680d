/*
 * Generates filler that pads simulated pages to a requested size: minified style rules, script
 * modules, shop decoration modules and buyer reviews, plus single GBK shop sentences. Every
 * generator draws only from the SimRandom passed in, so the output is set by that random stream
 * and the arguments. The GBK phrase tables are converted from UTF-8 on first use through
 * function-local statics, while the ASCII word lists are used as they are. Each Append function
 * fixes a target length from the string's size on entry and keeps adding whole records until it is
 * reached. The last record can run past `bytes`, and output is never truncated.
 */
#include "marketsim/page_filler.h"

#include <vector>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// ASCII words that ClassName joins in pairs and that AppendScriptModules pairs with kScriptWords
// for module names; 36 entries, with no marker text a client searches for.
const std::vector<std::string_view> kClassWords = {
    "nav",    "item", "detail", "shop",  "banner", "tab",   "list", "box",     "hd",    "bd",    "ft",   "pic",
    "img",    "btn",  "icon",   "promo", "meta",   "attr",  "rate", "side",    "panel", "slide", "menu", "cart",
    "coupon", "info", "wrap",   "main",  "guide",  "float", "mini", "gallery", "layer", "mask",  "tip",  "hot"};

// Verbs for script function names; AppendScriptModules appends the loop index to each, so names
// within one module differ even when the same word is picked twice.
const std::vector<std::string_view> kScriptWords = {"init",   "render", "bind",  "show",   "hide",   "toggle",
                                                    "load",   "fetch",  "parse", "update", "scroll", "resize",
                                                    "select", "switch", "track", "expose", "lazy",   "fire"};

// Converts each UTF-8 literal to GBK, in order; it is used only to build the static tables below,
// so each table is converted once.
std::vector<std::string> GbkList(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> out;
  for (auto phrase : utf8) out.push_back(text::Utf8ToGbk(phrase));
  return out;
}

// Function-local static: the conversion runs on the first call, with initialisation that the
// language makes thread-safe, and every later call returns the same vector.
const std::vector<std::string>& ReviewPhrases() {
  static const auto kPhrases = GbkList(
      {"质量很好", "物流很快", "和描述的一样", "穿着很舒服", "性价比高",   "包装完好",     "客服态度好", "颜色很正",
       "尺码标准", "推荐购买", "第二次购买了", "非常满意",   "做工精细",   "面料舒服",     "发货速度快", "值得购买",
       "手感不错", "味道很好", "信号稳定",     "充电很快",   "老公很喜欢", "给家里人买的", "价格实惠",   "卖家很耐心"});
  return kPhrases;
}

const std::vector<std::string>& ShopPhrases() {
  static const auto kPhrases =
      GbkList({"本店所有商品均为实物拍摄", "支持七天无理由退换货", "全场满99元包邮", "新品上架限时特惠",
               "收藏本店优先发货", "下单请备注颜色尺码", "节假日正常发货", "亲，拍下后请耐心等待", "工厂直销品质保证",
               "如有疑问请联系在线客服", "关注店铺领取优惠券", "每周三上新"});
  return kPhrases;
}

// Used in two ways: one random entry becomes a module heading, and the whole list, in order, fills
// a menu module.
const std::vector<std::string>& MenuNames() {
  static const auto kNames = GbkList({"首页", "所有宝贝", "新品上架", "热销排行", "会员专享", "品牌故事", "买家秀",
                                      "售后服务", "联系我们", "特价专区"});
  return kNames;
}

const std::vector<std::string>& GoodsWords() {
  static const auto kWords = GbkList({"新款", "纯棉", "短袖", "连衣裙", "数据线", "手机壳", "薯片", "爆米花", "韩版",
                                      "修身", "加厚", "包邮", "特价", "休闲", "百搭", "礼盒装"});
  return kWords;
}

// Produces "tb-" plus two words joined by "-", for example "tb-nav-item"; the two picks are
// independent and may be the same word.
std::string ClassName(SimRandom& random) {
  std::string name = "tb-";
  name += random.Pick(kClassWords);
  name += "-";
  name += random.Pick(kClassWords);
  return name;
}

// Picks a length of 3 or 6 for random.Hex with equal odds, giving the short or long form of a
// colour after "#".
std::string Colour(SimRandom& random) {
  std::string colour = "#";
  colour += random.Hex(random.Chance(0.5) ? 3 : 6);
  return colour;
}

}  // namespace

// Two shop phrases joined by a GBK comma or exclamation mark and closed with a GBK full stop; the
// _gbk literals keep the punctuation in the same encoding as the phrases, so the sentence can be
// spliced into GBK pages.
std::string ShopSentence(SimRandom& random) {
  std::string sentence = random.Pick(ShopPhrases());
  sentence += (random.Chance(0.5) ? "，"_gbk : "！"_gbk);
  sentence += random.Pick(ShopPhrases());
  sentence += "。"_gbk;
  return sentence;
}

// The target is fixed from the size on entry, so `bytes` counts only what this call adds; `bytes`
// of zero adds nothing, and the check runs only between rules.
void AppendStyleSheet(std::string& out, SimRandom& random, size_t bytes) {
  const size_t end = out.size() + bytes;
  while (out.size() < end) {
    out += ".";
    out += ClassName(random);
    // About 30% of rules get a descendant selector, 25% a border and 15% display:none, which
    // varies the rule lengths.
    if (random.Chance(0.3)) {
      out += " .";
      out += ClassName(random);
    }
    out += "{margin:0 " + std::to_string(random.Between(0, 20)) +
           "px;padding:" + std::to_string(random.Between(0, 12)) + "px " + std::to_string(random.Between(0, 12)) +
           "px;color:" + Colour(random) + ";font-size:" + std::to_string(random.Between(12, 16)) +
           "px;line-height:" + std::to_string(random.Between(16, 28)) + "px";
    if (random.Chance(0.25)) out += ";border:1px solid " + Colour(random);
    if (random.Chance(0.15)) out += ";display:none";
    out += "}";
  }
}

// Each module is one registration call followed by `eol`, so with "\n" the output has one module
// per line.
void AppendScriptModules(std::string& out, SimRandom& random, size_t bytes, std::string_view eol) {
  const size_t end = out.size() + bytes;
  while (out.size() < end) {
    const std::string name = std::string(random.Pick(kClassWords)) + "-" + std::string(random.Pick(kScriptWords));
    out += "KISSY.add(\"tb/detail/mod-" + name +
           "\",function(S,DOM,Event,IO){var c={delay:" + std::to_string(random.Between(50, 500)) + ",duration:0." +
           std::to_string(random.Between(1, 9)) + ",autoplay:" + (random.Chance(0.5) ? "true" : "false") + "},d=[];";
    // The function count comes from random.Between(2, 6); each function name is a picked verb plus
    // its index, for example "load0", "bind1".
    const int functions = static_cast<int>(random.Between(2, 6));
    for (int f = 0; f < functions; ++f) {
      const std::string fn = std::string(random.Pick(kScriptWords)) + std::to_string(f);
      out += "function " + fn + "(e){var n=DOM.query(\"." + ClassName(random) +
             "\",e);S.each(n,function(o,i){DOM.addClass(o,\"" + ClassName(random) +
             "\");d.push({index:i,width:DOM.width(o),top:DOM.offset(o).top})});if(d.length>" +
             std::to_string(random.Between(1, 30)) + "){Event.fire(e,\"" + std::string(random.Pick(kScriptWords)) +
             "\",{count:d.length})}return d}";
    }
    out += "return{init:function(e){return " + std::string(random.Pick(kScriptWords)) +
           "0(e)},config:c}},{requires:[\"dom\",\"event\",\"io\"]});";
    out += eol;
  }
}

// Each pass appends one complete module: a wrapper div with numeric attributes derived from a
// running counter, a heading from MenuNames, a body of one of three kinds and the closing tags,
// each line ended with `eol`.
void AppendShopDecoration(std::string& out, SimRandom& random, std::string_view mainHost, int64_t sellerId,
                          size_t bytes, std::string_view eol) {
  const size_t end = out.size() + bytes;
  const std::string seller = std::to_string(sellerId);
  // The counter starts at a random value and is incremented before use, so each module in one call
  // gets its own numbers; for example, module 101 gives widget id 101*7919%100000 = 99819, shop id
  // 13231 and component id 101%9000+1000 = 1101.
  int module = static_cast<int>(random.Between(100, 900));
  while (out.size() < end) {
    ++module;
    out += "<div class=\"J_TModule\" data-widgetid=\"" + std::to_string(module * 7919 % 100000) + "\" id=\"shop" +
           std::to_string(module * 131 % 100000) + "\" data-componentid=\"" + std::to_string(module % 9000 + 1000) +
           "\" data-spm=\"" + std::to_string(module) + "\">";
    out += eol;
    out += "<div class=\"skin-box tb-module tshop-pbsm tshop-pbsm-shop-item-recommend\">";
    out += eol;
    out += "<s class=\"skin-box-tp\"><b></b></s>";
    out += eol;
    out += "<div class=\"skin-box-hd\"><h3><span>" + random.Pick(MenuNames()) + "</span></h3></div>";
    out += eol;
    out += "<div class=\"skin-box-bd\">";
    out += eol;
    // Body choice: 30% a full menu list, then 30% of the rest (21% overall) a notice of two shop
    // sentences, otherwise (49%) a list of four to eight recommended items.
    if (random.Chance(0.3)) {
      out += "<ul class=\"menu-list\">";
      for (const auto& menu : MenuNames())
        out += "<li class=\"menu\"><a class=\"link\" href=\"//" + std::string(mainHost) + "/search.htm?spm=a1z10." +
               std::to_string(random.Between(1, 9)) + "\"><span class=\"text\">" + menu + "</span></a></li>";
      out += "</ul>";
      out += eol;
    } else if (random.Chance(0.3)) {
      out +=
          "<div class=\"notice " + ClassName(random) + "\">" + ShopSentence(random) + ShopSentence(random) + "</div>";
      out += eol;
    } else {
      out += "<ul class=\"item-list " + ClassName(random) + "\">";
      out += eol;
      const int count = static_cast<int>(random.Between(4, 8));
      for (int i = 0; i < count; ++i) {
        // Each recommended entry gets its own 12-digit id, used in both its links, and the picture
        // path puts the seller id on both sides of a random storage name.
        const std::string other = std::to_string(random.Between(520000000000LL, 549999999999LL));
        std::string name;
        // Four goods words concatenated with no separator serve as both the picture's alt text and
        // the link title.
        for (int w = 0; w < 4; ++w) name += random.Pick(GoodsWords());
        out += "<li class=\"item\"><a class=\"J_TGoldData\" href=\"//" + std::string(mainHost) +
               "/item.htm?spm=a1z10.1-c.w4004." + std::to_string(i + 1) + "&amp;id=" + other +
               "\" target=\"_blank\"><img alt=\"" + name + "\" src=\"//" + std::string(mainHost) +
               "/img/alicdn/imgextra/i" + std::to_string(random.Between(1, 4)) + "/" + seller + "/TB1" +
               random.StorageName(20) + "_!!" + seller +
               ".jpg_180x180.jpg\"></a><div class=\"detail\"><a class=\"title\" href=\"//" + std::string(mainHost) +
               "/item.htm?id=" + other + "\" target=\"_blank\">" + name +
               "</a><div class=\"attribute\"><span class=\"symbol\">&yen;</span><em>" +
               std::to_string(random.Between(9, 999)) + ".00</em><span class=\"sale-num\">" +
               std::to_string(random.Between(0, 5000)) + "</span></div></div></li>";
        out += eol;
      }
      out += "</ul>";
      out += eol;
    }
    out += "</div>";
    out += eol;
    out += "<s class=\"skin-box-bt\"><b></b></s></div></div>";
    out += eol;
  }
}

// Each review block holds a 12-digit data id, two to five GBK review phrases joined by GBK commas
// and ended with "！", a time line and a masked nickname; the closing punctuation follows the last
// phrase with no comma.
void AppendReviews(std::string& out, SimRandom& random, size_t bytes, std::string_view eol) {
  const size_t end = out.size() + bytes;
  while (out.size() < end) {
    out += "<div class=\"tb-rev-item\" data-id=\"" + std::to_string(random.Between(200000000000LL, 299999999999LL)) +
           "\">";
    out += eol;
    out += "<div class=\"tb-rev-item-bd\"><div class=\"J_KgRate_ReviewContent tb-tbcr-content\">";
    const int phrases = static_cast<int>(random.Between(2, 5));
    for (int i = 0; i < phrases; ++i) {
      if (i > 0) out += "，"_gbk;
      out += random.Pick(ReviewPhrases());
    }
    // The year is fixed and the month is written as "0" followed by 1 to 9; with hours drawn from
    // 10 to 23 and minutes from 10 to 59, every field has two digits without any padding code.
    out += "！</div><div class=\"tb-r-info\">2015年0"_gbk + std::to_string(random.Between(1, 9)) + "月"_gbk +
           std::to_string(random.Between(10, 28)) + "日 "_gbk + std::to_string(random.Between(10, 23)) + ":" +
           std::to_string(random.Between(10, 59)) + "</div></div>";
    // The nickname is hex text around "***", such as "a3***f", so no real nickname appears.
    out += "<div class=\"tb-rev-item-ft\"><span class=\"tb-r-nick\">" + random.Hex(2) + "***" + random.Hex(1) +
           "</span></div></div>";
    out += eol;
  }
}

}  // namespace vendral::marketsim
