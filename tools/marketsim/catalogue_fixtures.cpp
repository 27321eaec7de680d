/*
 * Builds the hand-written fixture items of the simulated marketplace. Each item has a title,
 * property lines, sales properties, pictures and a description. Start() sets an item's identity
 * fields and marks it as a fixture. PropertyLines() and AddFoodLines() fill the detail lines, and
 * Sale() followed by FinishSales() turns sales properties into SKUs, price and stock. One
 * SimRandom with a fixed seed is drawn from in the order the code runs, so adding, removing or
 * reordering any draw (a picture, a SKU) changes every path and SKU produced after it.
 */
#include <initializer_list>
#include <utility>

#include "marketsim/catalogue_build.h"

namespace vendral::marketsim::detail {
namespace {

using Lines = std::initializer_list<std::pair<std::string_view, std::string_view>>;
using Shown = std::initializer_list<std::pair<int64_t, std::string_view>>;

// Pairs are converted to GBK and kept in the given order.
std::vector<ItemProperty> PropertyLines(Lines lines) {
  std::vector<ItemProperty> out;
  for (const auto& [name, value] : lines) out.push_back({Gbk(name), Gbk(value)});
  return out;
}

// A sales property whose values the page shows with the given texts; with `pictures` every value
// gets a picture (in `extension` format).
SaleProperty Sale(int64_t pid, std::string_view name, Shown values, SimRandom& random, int64_t sellerId, bool pictures,
                  std::string_view extension = "jpg") {
  // Values keep the given order. A picture is drawn only when `pictures` is set, so only then does
  // this call use up random draws; otherwise value.picture stays unset. The texts are what the
  // page shows and need not match the catalogue, as with vid 28337 below.
  SaleProperty property{pid, Gbk(name), {}};
  for (const auto& [vid, text] : values) {
    SaleValue value{vid, Gbk(text), {}};
    if (pictures) value.picture = PicturePath(random, "alicdn", sellerId, extension);
    property.values.push_back(std::move(value));
  }
  return property;
}

// Draws `count` paths in order, one random use each; a count of zero or less gives none.
std::vector<std::string> MainPictures(SimRandom& random, int64_t sellerId, int count) {
  std::vector<std::string> pictures;
  for (int i = 0; i < count; ++i) pictures.push_back(PicturePath(random, "alicdn", sellerId, "jpg"));
  return pictures;
}

// Adds the sales properties' lines to the mobile detail lines and fills the SKUs.
void FinishSales(Item& item, SimRandom& random, int basePriceCents) {
  // Sales lines are appended after the existing lines, so the item's PropertyLines must be
  // assigned before this call or a later assignment would erase them.
  for (const auto& property : item.saleProperties) item.properties.push_back(SalePropertyLine(property));
  // SKUs draw from random, so this call sits in the shared draw sequence.
  item.skus = CrossSkus(item.saleProperties, random, basePriceCents);
  item.price = PriceText(basePriceCents);
  // Must come after the SKUs are set, since the stock is summed from them.
  item.quantity = item.TotalStock();
}

// Tying contentSeed to the id keeps an item's generated content fixed by its id. The title is
// stored as HTML: entity references such as &amp; are kept as written and only the encoding
// changes.
Item Start(int64_t id, int shop, int64_t cid, bool mall, IdMarker marker, std::string_view title,
           std::string_view subtitle, std::string_view location) {
  Item item;
  item.id = id;
  item.shop = shop;
  item.cid = cid;
  item.mall = mall;
  item.idMarker = marker;
  item.titleHtml = Gbk(title);
  item.subtitle = Gbk(subtitle);
  item.location = Gbk(location);
  item.contentSeed = static_cast<uint64_t>(id);
  item.fixture = true;
  return item;
}

// The food-safety lines of a food item, in the order the mobile detail lists them.
void AddFoodLines(Item& item, Lines lines, std::string_view start, std::string_view end) {
  // Food lines go after the lines already set; in kFood the sales lines are added after these
  // because FinishSales runs later.
  for (const auto& line : PropertyLines(lines)) item.properties.push_back(line);
  // The dates are stored as given, without GBK conversion.
  item.food = FoodDates{std::string(start), std::string(end)};
}

}  // namespace

// Shops are indexed by position without a bounds check, and indices 0 to 6 are used below, so
// `shops` must hold at least seven entries.
std::vector<Item> BuildFixtures(const std::vector<Category>& /*categories*/, const std::vector<Shop>& shops) {
  std::vector<Item> items;
  // Changing this seed changes every fixture's pictures and SKUs.
  SimRandom random(0xF1C7'0CA7'A10CULL);
  auto seller = [&](int shop) { return shops[static_cast<size_t>(shop)].sellerId; };

  {
    // Non-mall shirt with two SKU axes: colour values carry pictures and size values do not. The
    // title keeps a literal &amp;.
    Item item = Start(fixture::kShirtWithSkus, 0, 50000436, false, IdMarker::kSingleQuoted,
                      "云禾2015夏季新款纯棉短袖T恤 男士圆领宽松半袖体恤 情侣装&amp;亲子装",
                      "纯棉面料 透气舒适 买二送一", "浙江杭州");
    item.properties = PropertyLines({{"品牌", "Yunhe/云禾"},
                                     {"货号", "YH-T2051"},
                                     {"适用季节", "夏季"},
                                     {"材质成分", "棉95% 聚氨酯弹性纤维(氨纶)5%"},
                                     {"领型", "圆领"},
                                     {"袖长", "短袖"},
                                     {"版型", "宽松"},
                                     {"风格", "日系"}});
    // 3232484 is shown as "天空蓝" although the catalogue names it "天蓝色".
    item.saleProperties = {
        Sale(kColourPid, "颜色分类", {{28320, "白色"}, {28341, "黑色"}, {3232484, "天空蓝"}}, random, seller(0), true),
        Sale(kSizePid, "尺码", {{28315, "M"}, {28316, "L"}, {28317, "XL"}}, random, seller(0), false)};
    FinishSales(item, random, 7500);
    item.mainPictures = MainPictures(random, seller(0), 5);
    item.description = OrdinaryDescription(random, seller(0));
    // This item turns on both the promotion table and links in its description.
    item.description.promotionTable = true;
    item.description.links = true;
    items.push_back(std::move(item));
  }
  {
    // Mall counterpart of the first shirt, with a double-quoted id marker and sizes taken from the
    // catalogue's height/chest values.
    Item item = Start(fixture::kMallShirtWithSkus, 3, 50000436, true, IdMarker::kDoubleQuoted,
                      "Qingshan/青山 2015春季新款男士长袖T恤 修身V领打底衫", "天猫正品 七天无理由退换", "广东广州");
    item.properties = PropertyLines({{"品牌", "Qingshan/青山"},
                                     {"货号", "QS15-0302"},
                                     {"材质成分", "莫代尔92% 聚氨酯弹性纤维(氨纶)8%"},
                                     {"领型", "V领"},
                                     {"袖长", "长袖"},
                                     {"版型", "修身"}});
    // 28337 is shown as "雾霾蓝" while the catalogue calls it "浅蓝色", so the shown text can differ for
    // the same vid.
    item.saleProperties = {Sale(kColourPid, "颜色分类", {{28866, "藏青色"}, {28332, "浅灰色"}, {28337, "雾霾蓝"}},
                                random, seller(3), true),
                           Sale(kSizePid, "尺码", {{3271530, "170/90A"}, {3271531, "175/95A"}, {3267945, "180/100A"}},
                                random, seller(3), false)};
    FinishSales(item, random, 12900);
    item.mainPictures = MainPictures(random, seller(3), 5);
    item.description = OrdinaryDescription(random, seller(3));
    item.description.links = true;
    items.push_back(std::move(item));
  }
  {
    // Food item whose detail has both food-safety lines and a picture-bearing flavour SKU axis.
    Item item = Start(fixture::kFood, 2, 50010550, false, IdMarker::kSingleQuoted,
                      "香满 香脆薯片 休闲零食 膨化食品 500g 多口味", "非油炸 薄脆爽口 办公室零食", "上海");
    item.properties = PropertyLines({{"品牌", "Xiangman/香满"},
                                     {"产地", "中国大陆"},
                                     {"省份", "福建省"},
                                     {"包装方式", "包装"},
                                     {"净含量", "500g"},
                                     {"食品工艺", "非油炸"}});
    // The factory, ingredient and licence lines and the two date texts are stored as written.
    AddFoodLines(item,
                 {{"厂名", "福建香满食品有限公司"},
                  {"厂址", "福建省泉州市晋江市安海镇工业区"},
                  {"厂家联系方式", "0595-85712345"},
                  {"配料表", "马铃薯、植物油、白砂糖、食用盐"},
                  {"储藏方法", "请置于阴凉干燥处"},
                  {"保质期", "180天"},
                  {"食品添加剂", "见包装"},
                  {"产品标准号", "GB/T 22699"},
                  {"生产许可证编号", "QS3505 1201 0123"}},
                 "2015-01-05", "2015-03-01");
    // The only sales property uses the snacks' flavour pid, not the colour or size pid.
    item.saleProperties = {Sale(122216348, "口味", {{3423501, "原味"}, {3423502, "香辣味"}, {3423505, "海苔味"}},
                                random, seller(2), true)};
    // Base price 1590 cents feeds both the SKUs and the item's price text.
    FinishSales(item, random, 1590);
    item.mainPictures = MainPictures(random, seller(2), 4);
    item.description = OrdinaryDescription(random, seller(2));
    items.push_back(std::move(item));
  }
  {
    // Mall food with no sales properties: flavour appears only as an ordinary line, and price and
    // stock are set by hand.
    Item item = Start(fixture::kMallFood, 4, 50010550, true, IdMarker::kDoubleQuoted,
                      "Guoyuan/果园 蜂蜜味薯条 1000g 非油炸 办公室零食", "蜂蜜调味 香甜酥脆", "内蒙古呼和浩特");
    item.properties = PropertyLines({{"品牌", "Guoyuan/果园"},
                                     {"产地", "中国大陆"},
                                     {"省份", "浙江省"},
                                     {"包装方式", "散装"},
                                     {"净含量", "1000g"},
                                     {"食品工艺", "烘焙"},
                                     {"是否含糖", "含糖"},
                                     {"口味", "蜂蜜味"}});
    AddFoodLines(item,
                 {{"厂名", "浙江果园食品有限公司"},
                  {"厂址", "浙江省金华市婺城区工业园"},
                  {"厂家联系方式", "0579-82345678"},
                  {"配料表", "马铃薯全粉、蜂蜜、植物油"},
                  {"储藏方法", "常温保存"},
                  {"保质期", "270天"},
                  {"食品添加剂", "无"},
                  {"产品标准号", "SB/T 10631"},
                  {"生产许可证编号", "QS3307 1201 0456"}},
                 "2015-02-10", "2015-02-28");
    // Without FinishSales there are no SKUs, so quantity is a fixed number instead of a SKU total.
    item.price = PriceText(3980);
    item.quantity = 260;
    item.mainPictures = MainPictures(random, seller(4), 4);
    item.description = OrdinaryDescription(random, seller(4));
    items.push_back(std::move(item));
  }
  {
    // Shirt with no SKUs, taking its price and stock directly.
    Item item = Start(fixture::kNoSkus, 6, 50000436, false, IdMarker::kSingleQuoted, "北风 纯棉圆领短袖T恤 均码 基础款",
                      "基础百搭 多件优惠", "黑龙江哈尔滨");
    item.properties = PropertyLines({{"品牌", "Beifeng/北风"},
                                     {"货号", "BF-001"},
                                     {"材质成分", "棉100%"},
                                     {"领型", "圆领"},
                                     {"袖长", "短袖"},
                                     {"风格", "基础大众"}});
    item.price = PriceText(2990);
    item.quantity = 500;
    item.mainPictures = MainPictures(random, seller(6), 3);
    item.description = OrdinaryDescription(random, seller(6));
    items.push_back(std::move(item));
  }
  {
    // Mall dress with no SKUs; the title keeps the entity &middot; as written.
    Item item = Start(fixture::kMallNoSkus, 4, 50010850, true, IdMarker::kDoubleQuoted,
                      "Mumu/木木 2015夏季雪纺连衣裙 A字裙 通勤 &middot; 甜美", "设计师款 限量发售", "江苏苏州");
    item.properties = PropertyLines({{"品牌", "Mumu/木木"},
                                     {"货号", "MM15X-088"},
                                     {"裙长", "中长款"},
                                     {"袖长", "无袖"},
                                     {"裙型", "A字裙(伞裙)"},
                                     {"风格", "通勤"},
                                     {"材质", "雪纺"},
                                     {"年份季节", "2015年夏季"}});
    item.price = PriceText(25900);
    item.quantity = 35;
    item.mainPictures = MainPictures(random, seller(4), 5);
    item.description = OrdinaryDescription(random, seller(4));
    item.description.promotionTable = true;
    items.push_back(std::move(item));
  }
  {
    // Phone whose model "X9 Pro" and series line "系列" are not in the catalogue's phone properties.
    Item item = Start(fixture::kPhoneModelSeries, 1, 1512, false, IdMarker::kSingleQuoted,
                      "Aurora/极光 X9 Pro 全网通 8GB+256GB 智能手机 官方正品", "顺丰包邮 全国联保", "广东深圳");
    item.properties = PropertyLines({{"品牌", "Aurora/极光"},
                                     {"型号", "X9 Pro"},
                                     {"系列", "X系列"},
                                     {"版本类型", "中国大陆"},
                                     {"网络类型", "全网通"},
                                     {"屏幕尺寸", "6.1英寸"},
                                     {"机身尺寸", "146.7*71.5*7.8mm"},
                                     {"运行内存RAM", "8GB"},
                                     {"后置摄像头", "4800万+1200万"}});
    item.saleProperties = {
        Sale(kColourPid, "机身颜色", {{3422401, "深空灰"}, {28330, "银色"}}, random, seller(1), true),
        Sale(12304035, "存储容量", {{3422501, "8GB+128GB"}, {3422502, "8GB+256GB"}}, random, seller(1), false)};
    // Base price 399900 cents.
    FinishSales(item, random, 399900);
    item.mainPictures = MainPictures(random, seller(1), 5);
    item.description = OrdinaryDescription(random, seller(1));
    items.push_back(std::move(item));
  }
  {
    // Mall phone with three SKU axes; the third has a single value.
    Item item = Start(fixture::kMallPhoneModel, 3, 1512, true, IdMarker::kDoubleQuoted,
                      "Pinecone/松果 P20 Pro 港版 全网通 12GB+512GB 5G手机", "港版原封 顺丰发货", "北京");
    item.properties = PropertyLines({{"品牌", "Pinecone/松果"},
                                     {"型号", "P20 Pro"},
                                     {"版本类型", "港澳台"},
                                     {"网络类型", "全网通"},
                                     {"屏幕尺寸", "6.7英寸"},
                                     {"运行内存RAM", "12GB"}});
    // Only the colour axis gets pictures, so the storage and package axes make no picture draws.
    item.saleProperties = {
        Sale(kColourPid, "机身颜色", {{28341, "黑色"}, {3422402, "玫瑰金"}}, random, seller(3), true),
        Sale(12304035, "存储容量", {{3422503, "12GB+256GB"}, {3422504, "12GB+512GB"}}, random, seller(3), false),
        Sale(5919063, "套餐类型", {{6536025, "官方标配"}}, random, seller(3), false)};
    FinishSales(item, random, 529900);
    item.mainPictures = MainPictures(random, seller(3), 5);
    item.description = OrdinaryDescription(random, seller(3));
    items.push_back(std::move(item));
  }
  {
    // Item with every quirk at once: the kJItemIdInput id marker, traditional characters, several
    // entity references (&lt;, &gt;, &apos;, &rsquo;), a model with * and +, and values that
    // contain ; or ,.
    Item item = Start(fixture::kHostile, 5, 50008163, false, IdMarker::kJItemIdInput,
                      "Lianxin/联芯 韓版時尚 數據線 &lt;快充&gt; USB3.0/Type-C 編織&middot;加長 Tom&apos;s &amp; "
                      "Jerry&rsquo;s 綠色 紅色 裝 2m",
                      "風格簡約 特價 碼數齊全 買一送一", "福建厦门");
    item.properties = PropertyLines({{"品牌", "Lianxin/联芯"},
                                     {"型号", "LX-2000*Pro+"},
                                     {"接口类型", "USB3.0/Type-C"},
                                     {"线长", "1.5m"},
                                     {"输出功率", "5V*2A"},
                                     {"线材材质", "TPE(热塑性弹性体)"},
                                     {"适用场景", "车载;家用"},
                                     {"适用机型", "通用"},
                                     {"包装清单", "数据线,说明书"}});
    // 28335 and 28326 are shown in traditional characters, unlike the catalogue texts.
    item.saleProperties = {
        Sale(kColourPid, "颜色分类", {{28341, "黑色"}, {28335, "綠色"}, {28326, "紅色"}}, random, seller(5), true),
        Sale(122216635, "长度", {{3424601, "1m"}, {3424602, "2m"}}, random, seller(5), false)};
    FinishSales(item, random, 1990);
    item.mainPictures = MainPictures(random, seller(5), 4);
    // The description turns on the promotion table, links, backslashes and an escaped ampersand,
    // and turns off wirelessImgSize.
    item.description = OrdinaryDescription(random, seller(5));
    item.description.promotionTable = true;
    item.description.links = true;
    item.description.backslashes = true;
    item.description.escapedAmpersand = true;
    item.description.wirelessImgSize = false;
    items.push_back(std::move(item));
  }
  {
    // Item that shows description pictures in every format and every host form.
    Item item = Start(fixture::kPictures, 1, 50008163, false, IdMarker::kSingleQuoted,
                      "Lianxin/联芯 Micro USB 安卓数据线 1m 快充 多色可选", "图文详情 实物拍摄", "江苏苏州");
    item.properties = PropertyLines({{"品牌", "Lianxin/联芯"}, {"接口类型", "Micro USB"}, {"线长", "1m"}});
    SaleProperty colours = Sale(kColourPid, "颜色分类", {{28341, "黑色"}, {28320, "白色"}}, random, seller(1), true);
    // Replaces the first colour picture with a png path. The jpg path Sale drew for it has already
    // used its draw, so the sequence includes both.
    colours.values[0].picture = PicturePath(random, "alicdn", seller(1), "png");
    item.saleProperties = {std::move(colours)};
    FinishSales(item, random, 990);
    item.mainPictures = MainPictures(random, seller(1), 3);
    // One description picture of every kind the picture service knows, on both kinds of host.
    const int64_t s = seller(1);
    auto& d = item.description;
    // Each entry is drawn in list order; reordering them changes every path drawn after it.
    d.pictures = {PicturePath(random, "taobaocdn", s, "jpg"),
                  PicturePath(random, "taobaocdn", s, "png"),
                  PicturePath(random, "taobaocdn", s, "gif"),
                  PicturePath(random, "taobaocdn/gif87", s, "gif"),
                  PicturePath(random, "taobaocdn", s, "bmp"),
                  PicturePath(random, "taobaocdn", s, "tif"),
                  PicturePath(random, "taobaocdn", s, "tiff"),
                  PicturePath(random, "taobaocdn", s, "ico"),
                  PicturePath(random, "taobaocdn", s, "tga"),
                  PicturePath(random, "taobaocdn", s, "iff"),
                  PicturePath(random, "taobaocdn", s, "ani"),
                  PicturePath(random, "taobaocdn", s, "webp"),
                  PicturePath(random, "taobaocdn", s, "svg"),
                  PicturePath(random, "taobaocdn/blank", s, "gif"),
                  PicturePath(random, "taobaocdn/notfound", s, "jpg"),
                  PicturePath(random, "taobaocdn/error", s, "jpg"),
                  PicturePath(random, "taobaocdn/large", s, "jpg"),
                  PicturePath(random, "alicdn", s, "jpg"),
                  PicturePath(random, "yunimg", s, "png")};
    // A single https picture, drawn after the 19 ordinary pictures.
    d.httpsPictures = {PicturePath(random, "taobaocdn", s, "jpg")};
    d.backgrounds = {PicturePath(random, "taobaocdn", s, "jpg"), PicturePath(random, "taobaocdn/blank", s, "gif")};
    // The wireless list repeats the blank and notfound host kinds used above.
    d.wirelessPictures = {PicturePath(random, "taobaocdn", s, "jpg"), PicturePath(random, "taobaocdn", s, "png"),
                          PicturePath(random, "taobaocdn/blank", s, "gif"),
                          PicturePath(random, "taobaocdn/notfound", s, "jpg")};
    // Only the promotion table is turned on; the other description flags stay at their defaults.
    d.promotionTable = true;
    items.push_back(std::move(item));
  }
  {
    // Dress with the kItemIdInput id marker and two SKU axes.
    Item item = Start(fixture::kItemIdInputOnly, 0, 50010850, false, IdMarker::kItemIdInput,
                      "木木 韩版甜美百褶连衣裙 短袖 中长款", "显瘦百搭 约会必备", "上海");
    item.properties = PropertyLines(
        {{"品牌", "Mumu/木木"}, {"裙长", "中长款"}, {"袖长", "短袖"}, {"裙型", "百褶裙"}, {"风格", "甜美"}});
    // 3232480 is shown as "樱花粉"; the catalogue names it "粉红色".
    item.saleProperties = {
        Sale(kColourPid, "颜色分类", {{3232480, "樱花粉"}, {28320, "白色"}}, random, seller(0), true),
        Sale(kSizePid, "尺码", {{28314, "S"}, {28315, "M"}}, random, seller(0), false)};
    FinishSales(item, random, 16800);
    item.mainPictures = MainPictures(random, seller(0), 4);
    item.description = OrdinaryDescription(random, seller(0));
    items.push_back(std::move(item));
  }
  {
    // Food item whose location gives only a province, with no city.
    Item item = Start(fixture::kHeilongjiang, 2, 50010550, false, IdMarker::kSingleQuoted,
                      "果园 奶油味爆米花 250g 影院同款", "现做现发 香甜可口", "黑龙江");
    item.properties = PropertyLines({{"品牌", "Guoyuan/果园"}, {"净含量", "250g"}, {"口味", "奶油味"}});
    AddFoodLines(item,
                 {{"厂名", "黑龙江果园食品厂"},
                  {"厂址", "黑龙江省哈尔滨市道里区"},
                  {"厂家联系方式", "0451-84561234"},
                  {"配料表", "玉米、奶油、白砂糖"},
                  {"储藏方法", "密封保存"},
                  {"保质期", "90天"},
                  {"食品添加剂", "无"},
                  {"产品标准号", "GB 19640"},
                  {"生产许可证编号", "QS2301 1201 0789"}},
                 "2015-03-01", "2015-03-20");
    // No sales properties, so price and stock are set directly.
    item.price = PriceText(1250);
    item.quantity = 80;
    item.mainPictures = MainPictures(random, seller(2), 3);
    item.description = OrdinaryDescription(random, seller(2));
    items.push_back(std::move(item));
  }
  // Items come out in the order of the blocks above.
  return items;
}

}  // namespace vendral::marketsim::detail
