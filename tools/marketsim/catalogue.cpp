/*
 * Builds the simulated catalogue. The shops come from a fixed table, the fixture items come from
 * BuildFixtures, and every other item is drawn from one SimRandom stream seeded in
 * Catalogue::Build. Build first splits the requested size into per-shop quotas and subtracts each
 * shop's fixtures. It then generates the remaining items shop by shop, indexes them by id and
 * deals them round-robin into the shop categories. All generated content flows through that single
 * stream in a fixed call order, so adding, removing or reordering any draw changes every later
 * item for the same seed. The detail helpers are also shared with the fixture code through
 * catalogue_build.h.
 */
#include "marketsim/catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "marketsim/catalogue_build.h"

namespace vendral::marketsim {
namespace detail {

// The seller id appears twice in the path, once as a directory and once after "_!!". The only
// random parts are the i-number and the 24-character storage name.
std::string PicturePath(SimRandom& random, std::string_view cdn, int64_t sellerId, std::string_view extension) {
  const std::string seller = std::to_string(sellerId);
  return "/img/" + std::string(cdn) + "/imgextra/i" + std::to_string(random.Between(1, 4)) + "/" + seller + "/TB2" +
         random.StorageName(24) + "_!!" + seller + "." + std::string(extension);
}

// The number of ordinary pictures comes from Between(3, 9), and each picture takes its own host
// and extension draws. backslashes and escapedAmpersand are never set here, so they keep their
// false defaults.
DescriptionPlan OrdinaryDescription(SimRandom& random, int64_t sellerId) {
  DescriptionPlan plan;
  const int count = static_cast<int>(random.Between(3, 9));
  for (int i = 0; i < count; ++i) {
    const std::string_view cdn = random.Chance(0.6) ? "taobaocdn" : "alicdn";
    // The extension is jpg when Chance(0.85) holds. Otherwise a second Chance(0.5) picks between
    // png and gif.
    const std::string_view extension = random.Chance(0.85) ? "jpg" : (random.Chance(0.5) ? "png" : "gif");
    plan.pictures.push_back(PicturePath(random, cdn, sellerId, extension));
  }
  if (random.Chance(0.4)) plan.httpsPictures.push_back(PicturePath(random, "alicdn", sellerId, "jpg"));
  if (random.Chance(0.3)) plan.backgrounds.push_back(PicturePath(random, "taobaocdn", sellerId, "jpg"));
  // Wireless pictures always use the same host and jpg, and there are between 2 and 6 of them by
  // the Between bounds.
  const int wireless = static_cast<int>(random.Between(2, 6));
  for (int i = 0; i < wireless; ++i) plan.wirelessPictures.push_back(PicturePath(random, "taobaocdn", sellerId, "jpg"));
  plan.promotionTable = random.Chance(0.3);
  plan.links = random.Chance(0.4);
  plan.wirelessImgSize = random.Chance(0.7);
  return plan;
}

std::string SkuId(SimRandom& random) {
  // Both bounds have 13 digits and begin with 31, so every id has that shape. The LL suffix keeps
  // the literals 64-bit.
  return std::to_string(random.Between(3100000000000LL, 3199999999999LL));
}

// Pads the fraction to two digits. For example 7505 gives "75.05", 7500 gives "75.00" and 7 gives
// "0.07".
std::string PriceText(int cents) {
  std::string fraction = std::to_string(cents % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return std::to_string(cents / 100) + "." + fraction;
}

// Walks the value positions like an odometer, so it yields one SKU per combination: the product of
// the properties' value counts.
std::vector<Sku> CrossSkus(const std::vector<SaleProperty>& saleProperties, SimRandom& random, int basePriceCents) {
  std::vector<Sku> skus;
  // Returns no SKUs when there are no properties or when any property has no values. The second
  // check also keeps values[position[p]] from indexing an empty list.
  if (saleProperties.empty()) return skus;
  std::vector<size_t> position(saleProperties.size(), 0);
  for (const auto& property : saleProperties)
    if (property.values.empty()) return skus;
  for (;;) {
    Sku sku;
    int extra = 0;
    for (size_t p = 0; p < saleProperties.size(); ++p) {
      const auto& value = saleProperties[p].values[position[p]];
      sku.combination.emplace_back(saleProperties[p].pid, value.vid);
      // Only the last property's position raises the price, by 400 per step, while earlier
      // properties add nothing.
      extra += static_cast<int>(position[p]) * (p + 1 == saleProperties.size() ? 400 : 0);
    }
    // The extra is applied in hundredths of a percent. With base 5000 and the last position at 2,
    // extra is 800, giving 5000 + 800 * 5000 / 10000 = 5400, which prints as "54.00".
    sku.price = PriceText(basePriceCents + extra * basePriceCents / 10000);
    // A SKU is out of stock when Between(0, 20) returns 0, and otherwise draws a stock from 1 to
    // 300. The stock draw comes before the id draw for each SKU.
    sku.stock = static_cast<int>(random.Between(0, 20) == 0 ? 0 : random.Between(1, 300));
    sku.skuId = SkuId(random);
    skus.push_back(std::move(sku));
    // Advance the last property fastest, like the page's own listing.
    size_t p = saleProperties.size();
    // Increments the rightmost position and carries leftwards on wrap. When the first property
    // wraps, every combination has been emitted. For 2 colours × 3 sizes the order is c0s0, c0s1,
    // c0s2, c1s0, c1s1, c1s2.
    while (p > 0) {
      --p;
      if (++position[p] < saleProperties[p].values.size()) break;
      position[p] = 0;
      if (p == 0) return skus;
    }
  }
}

// Uses each value's display text, so a seller alias appears here in place of the standard name.
ItemProperty SalePropertyLine(const SaleProperty& property) {
  ItemProperty line{property.name, {}};
  for (const auto& value : property.values) {
    if (!line.value.empty()) line.value += ",";
    line.value += value.text;
  }
  return line;
}

// Each shop's index is its position in the table. Its three shop categories get ids 1100000000 +
// (index + 1) * 1000 + k for k = 1..3, so the third category of shop 2 is 1100003003. These ids
// never repeat across shops.
std::vector<Shop> BuildShops() {
  struct Fixed {
    std::string_view name;
    std::string_view nick;
    int64_t shopId;
    int64_t sellerId;
    bool mall;
    ListingShape shape;
    PageInfoStyle pageInfo;
    int perPage;
    std::array<std::string_view, 3> categories;
  };
  // Table order fixes the shop indices that kDefaultPages and ShopCids are read by, so entries
  // must stay aligned with both.
  static const Fixed kShops[] = {
      {"云禾服饰",
       "云禾服饰店",
       117245981,
       2300470837,
       false,
       ListingShape::kPermalinkNewline,
       PageInfoStyle::kSpanQuoted,
       5,
       {"新品上架", "热销T恤", "连衣裙专区"}},
      {"蓝海数码专营",
       "蓝海数码",
       105532178,
       1751230452,
       false,
       ListingShape::kItemName,
       PageInfoStyle::kBoldQuoted,
       4,
       {"手机", "数据线", "特价清仓"}},
      {"香满零食铺",
       "香满零食",
       63081221,
       908813346,
       false,
       ListingShape::kTitleFirst,
       PageInfoStyle::kSpanUnquoted,
       3,
       {"薯片", "爆米花", "零食大礼包"}},
      {"极光官方旗舰店",
       "极光官方旗舰店",
       72370856,
       908875136,
       true,
       ListingShape::kItemNameSpread,
       PageInfoStyle::kBoldUnquoted,
       10,
       {"旗舰系列", "男装", "配件"}},
      {"木木女装旗舰店",
       "木木女装旗舰店",
       60291833,
       1023475510,
       true,
       ListingShape::kItemNameUnquoted,
       PageInfoStyle::kSpanQuoted,
       10,
       {"连衣裙", "零食", "新品"}},
      {"联芯配件小店",
       "联芯配件",
       150771342,
       2654001923,
       false,
       ListingShape::kPermalinkClassFirst,
       PageInfoStyle::kSpanQuoted,
       8,
       {"数据线", "充电器", "其他"}},
      {"青山杂货铺",
       "青山杂货",
       34781201,
       410022871,
       false,
       ListingShape::kPermalinkUnquoted,
       PageInfoStyle::kBoldQuoted,
       6,
       {"服饰", "数码", "食品"}},
  };
  std::vector<Shop> shops;
  int index = 0;
  for (const auto& fixed : kShops) {
    Shop shop;
    shop.index = index;
    // Names are converted to GBK here like every other catalogue text.
    shop.name = Gbk(fixed.name);
    shop.nick = Gbk(fixed.nick);
    shop.shopId = fixed.shopId;
    shop.sellerId = fixed.sellerId;
    shop.mall = fixed.mall;
    shop.shape = fixed.shape;
    shop.pageInfo = fixed.pageInfo;
    shop.perPage = fixed.perPage;
    int k = 1;
    for (auto categoryName : fixed.categories) {
      shop.categories.push_back(
          {1100000000 + (index + 1) * 1000 + k, Gbk(categoryName), static_cast<CategoryAddressKind>(k)});
      ++k;
    }
    shops.push_back(std::move(shop));
    ++index;
  }
  return shops;
}

}  // namespace detail

namespace {

using detail::Gbk;

// Pages per shop at the default catalogue size (shops in index order).
constexpr std::array<int, 7> kDefaultPages = {40, 35, 36, 3, 2, 2, 1};

// Which categories each shop sells, by cid.
const std::vector<int64_t>& ShopCids(int shop) {
  // Indexed by shop index, one list per table shop. A generated item's cid is drawn from its
  // shop's list.
  static const std::vector<std::vector<int64_t>> kCids = {{50000436, 50010850},      {1512, 50008163},     {50010550},
                                                          {1512, 50000436},          {50010850, 50010550}, {50008163},
                                                          {50000436, 1512, 50010550}};
  return kCids[static_cast<size_t>(shop)];
}

const std::vector<std::string_view>& TitleWords(int64_t cid) {
  static const std::vector<std::string_view> kShirt = {"2015夏季新款", "纯棉", "短袖T恤", "男士",   "圆领",   "宽松",
                                                       "半袖体恤",     "潮流", "印花",    "打底衫", "情侣装", "修身"};
  static const std::vector<std::string_view> kDress = {"2015春夏新款", "雪纺", "连衣裙", "韩版",  "修身", "显瘦",
                                                       "中长款",       "气质", "碎花",   "A字裙", "无袖", "淑女"};
  static const std::vector<std::string_view> kPhone = {"全网通", "智能手机", "双卡双待", "官方正品", "4G",
                                                       "大屏",   "拍照",     "学生",     "长续航",   "旗舰"};
  static const std::vector<std::string_view> kSnack = {"休闲零食", "膨化食品", "薯片", "虾条",    "办公室零食",
                                                       "香脆",     "大礼包",   "小吃", "独立包装"};
  static const std::vector<std::string_view> kCable = {"数据线", "快充",   "充电线",   "加长", "编织",
                                                       "安卓",   "Type-C", "手机通用", "2A"};
  // Any cid without its own list, such as 50008163, gets the cable words.
  switch (cid) {
    case 50000436:
      return kShirt;
    case 50010850:
      return kDress;
    case 1512:
      return kPhone;
    case 50010550:
      return kSnack;
    default:
      return kCable;
  }
}

// Phones draw whole yuan and multiply by 100, so a draw of 1999 becomes 199900 cents. The other
// categories draw cents directly.
int BasePriceCents(int64_t cid, SimRandom& random) {
  switch (cid) {
    case 1512:
      return static_cast<int>(random.Between(999, 6999)) * 100;
    case 50010550:
      return static_cast<int>(random.Between(590, 6990));
    case 50008163:
      return static_cast<int>(random.Between(690, 5990));
    default:
      return static_cast<int>(random.Between(2990, 39900));
  }
}

// Returns the text before the first '/', or the whole string when there is none, because substr
// takes npos as "to the end". For "X/Y" this gives "X".
std::string LatinPart(const std::string& brand) {
  return brand.substr(0, brand.find('/'));
}
// Returns the text after the first '/', or the whole string when there is no slash. For "X/Y" this
// gives "Y".
std::string ChinesePart(const std::string& brand) {
  const auto slash = brand.find('/');
  return slash == std::string::npos ? brand : brand.substr(slash + 1);
}

// Appends a four-digit number to the prefix, for example "HH-" followed by four digits.
std::string TypedCode(SimRandom& random, std::string_view prefix) {
  std::string code(prefix);
  code += std::to_string(random.Between(1000, 9999));
  return code;
}

// Adds a random, realistic property list for `category` to `item`, and its sales properties.
void FillProperties(Item& item, const Category& category, int64_t sellerId, SimRandom& random) {
  // The first pass writes the non-sale, top-level properties in category order. Child properties
  // are skipped there and written only right after the parent value that selects them.
  static const std::vector<std::string_view> kAliases = {"天空蓝",   "奶茶色", "雾霾蓝", "樱花粉",
                                                         "牛油果绿", "焦糖色", "燕麦色", "薄荷绿"};
  std::string brandName;
  for (const auto& property : category.properties) {
    if (property.isSale || property.parentPid != 0) continue;
    if (property.pid == kBrandPid) {
      const auto& values = property.values;
      // With Chance(0.7) the brand comes from the first 20 values, otherwise from the whole list.
      const size_t pick =
          random.Chance(0.7) ? random.Index(std::min<size_t>(20, values.size())) : random.Index(values.size());
      brandName = values[pick].name;
      item.properties.push_back({property.name, brandName});
      continue;
    }
    const bool isModel = property.name == Gbk("型号");
    // Properties without values only produce a line when they are 货号 or 型号. A 型号 property that has
    // values still gets a typed model instead when Chance(0.7) holds.
    if (property.values.empty() || (isModel && random.Chance(0.7))) {
      if (property.name == Gbk("货号")) item.properties.push_back({property.name, TypedCode(random, "HH-")});
      if (isModel) {
        // Phone models start with the brand's part before '/'. If no brand was picked, brandName
        // is empty and the model starts with a bare space.
        std::string model = category.cid == 1512 ? LatinPart(brandName) + " " : std::string("LX-");
        model += std::to_string(random.Between(10, 99));
        if (random.Chance(0.3)) model += " Pro";
        item.properties.push_back({property.name, model});
      }
      continue;
    }
    // About one in five listed properties is left out entirely, along with any children it would
    // have pulled in.
    if (!random.Chance(0.8)) continue;
    const auto& value = random.Pick(property.values);
    item.properties.push_back({property.name, value.nameAlias});
    // A child property follows its parent, as the property lookups need.
    for (const auto& child : category.properties)
      if (child.parentPid == property.pid && child.parentVid == value.vid && !child.values.empty())
        item.properties.push_back({child.name, random.Pick(child.values).nameAlias});
  }
  // The series letter is offset from 'A' by Index(20).
  if (category.cid == 1512 && random.Chance(0.3))
    item.properties.push_back({Gbk("系列"), std::string(1, static_cast<char>('A' + random.Index(20))) + Gbk("系列")});

  // Returning here leaves saleProperties empty, so CrossSkus later yields no SKUs and the quantity
  // is drawn instead.
  if (random.Chance(0.15)) return;  // no sales properties
  int chosen = 0;
  for (const auto& property : category.properties) {
    // At most two sales properties are taken. A skipped second candidate does not end the search,
    // so a later sales property can take its place.
    if (!property.isSale || chosen >= 2) continue;
    if (chosen > 0 && random.Chance(0.3)) continue;
    // Colour properties are named by ValueLabel, which falls back to the name when no label is
    // set.
    SaleProperty sale{property.pid, property.isColour ? (property.ValueLabel()) : property.name, {}};
    std::vector<size_t> order(property.values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // This is a partial shuffle: the first `want` entries of order become distinct random value
    // indices. A property with no values gives want 0 and an empty SaleProperty, which also makes
    // CrossSkus return nothing.
    const size_t want = std::min<size_t>(order.size(), static_cast<size_t>(random.Between(2, 4)));
    for (size_t i = 0; i < want; ++i) std::swap(order[i], order[i + random.Index(order.size() - i)]);
    for (size_t i = 0; i < want; ++i) {
      const auto& value = property.values[order[i]];
      SaleValue saleValue{value.vid, value.nameAlias, {}};
      if (property.isColour) {
        // Only colour values can get an alias from kAliases, and every colour value gets a
        // picture.
        if (random.Chance(0.2)) saleValue.text = Gbk(random.Pick(kAliases));
        saleValue.picture = detail::PicturePath(random, "alicdn", sellerId, random.Chance(0.8) ? "jpg" : "png");
      }
      sale.values.push_back(std::move(saleValue));
    }
    // Aliases must stay unique within one property, as the seller's editor requires.
    for (size_t i = 0; i < sale.values.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (sale.values[i].text == sale.values[j].text) sale.values[i].text = property.values[order[i]].nameAlias;
    // The dedupe above only undoes collisions among aliases taken from kAliases, which covers the
    // only texts here that can repeat.
    item.saleProperties.push_back(std::move(sale));
    ++chosen;
  }
}

// Appends the food lines after the ordinary properties and sets the production and expiry dates.
void FillFood(Item& item, SimRandom& random) {
  static const std::vector<std::string_view> kCities = {"浙江省杭州市余杭区", "福建省晋江市", "广东省汕头市",
                                                        "山东省临沂市", "河南省漯河市"};
  const std::string city = Gbk(random.Pick(kCities));
  // Treats the first property line as the brand and uses its part after '/'. With no lines, the
  // factory name starts with no brand.
  const std::string brand = ChinesePart(item.properties.empty() ? std::string() : item.properties.front().value);
  auto line = [&](std::string_view name, const std::string& value) { item.properties.push_back({Gbk(name), value}); };
  line("厂名", brand + Gbk("食品有限公司"));
  line("厂址", city + Gbk("工业园区") + std::to_string(random.Between(1, 200)) + Gbk("号"));
  line("厂家联系方式",
       "0" + std::to_string(random.Between(510, 599)) + "-" + std::to_string(random.Between(80000000, 89999999)));
  line("配料表", Gbk("马铃薯、植物油、白砂糖、食用盐"));
  line("储藏方法", Gbk("阴凉干燥处保存"));
  // The shelf life is always a multiple of 30 days.
  line("保质期", std::to_string(random.Between(3, 12) * 30) + Gbk("天"));
  line("食品添加剂", Gbk("见包装"));
  line("产品标准号", "GB/T " + std::to_string(random.Between(10000, 29999)));
  line("生产许可证编号",
       "QS" + std::to_string(random.Between(1100, 6599)) + " 1201 " + std::to_string(random.Between(1000, 9999)));
  // The month is at most 9 and the end month is two later, so it never passes 11 and stays within
  // the year. Days stop at 28, which is valid in every month.
  const int month = static_cast<int>(random.Between(1, 9));
  const int day = static_cast<int>(random.Between(1, 28));
  auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  item.food = FoodDates{"2015-" + two(month) + "-" + two(day), "2015-" + two(month + 2) + "-" + two(day)};
}

// Starts from the first property line's part after '/' and adds between 4 and 7 words, each
// preceded by a space when Chance(0.4) holds.
std::string MakeTitle(const Item& item, SimRandom& random) {
  std::string title = item.properties.empty() ? std::string() : ChinesePart(item.properties.front().value);
  const auto& words = TitleWords(item.cid);
  const int count = static_cast<int>(random.Between(4, 7));
  for (int i = 0; i < count; ++i) {
    if (random.Chance(0.4)) title += " ";
    title += Gbk(random.Pick(words));
  }
  if (random.Chance(0.08)) {
    // "&amp;" is not among the entities DecodedTitle replaces, so it survives decoding, while the
    // other four here are decoded.
    static const std::vector<std::string_view> kEntities = {" &amp; 包邮", " &middot; 热卖", " &lt;爆款&gt;",
                                                            " Tom&apos;s", " 店长&rsquo;s推荐"};
    title += Gbk(random.Pick(kEntities));
  }
  // The traditional-character suffix is only added for non-mall items.
  if (!item.mall && random.Chance(0.1)) {
    static const std::vector<std::string_view> kTraditional = {" 韓版時尚", " 現貨發貨", " 風格簡約", " 特價"};
    title += Gbk(random.Pick(kTraditional));
  }
  return title;
}

// Step order matters. Properties come before the title because MakeTitle reads the first line.
// Sales properties come before their lines and SKUs. SKUs come before quantity, because the
// quantity sums their stock.
Item GenerateItem(int64_t id, const Shop& shop, int64_t cid, const Category& category, SimRandom& random) {
  static const std::vector<std::string_view> kLocations = {
      "浙江杭州", "浙江金华",     "广东广州",       "广东深圳", "江苏苏州", "上海",    "北京",
      "福建泉州", "黑龙江哈尔滨", "内蒙古呼和浩特", "四川成都", "湖北武汉", "山东青岛"};
  static const std::vector<std::string_view> kSubtitles = {
      "全场包邮 七天无理由退换", "品质保证 假一赔十", "新品上市 限时特价", "厂家直销 支持验货", "买二送一 多买多优惠"};
  Item item;
  item.id = id;
  item.shop = shop.index;
  item.cid = cid;
  item.mall = shop.mall;
  // Mall items carry the id double-quoted or, when Chance(0.1) holds, in the J item-id input.
  // Non-mall items use single quotes or the item-id input.
  item.idMarker = shop.mall ? (random.Chance(0.1) ? IdMarker::kJItemIdInput : IdMarker::kDoubleQuoted)
                            : (random.Chance(0.1) ? IdMarker::kItemIdInput : IdMarker::kSingleQuoted);
  FillProperties(item, category, shop.sellerId, random);
  if (cid == 50010550) FillFood(item, random);
  item.titleHtml = MakeTitle(item, random);
  item.subtitle = Gbk(random.Pick(kSubtitles));
  item.location = Gbk(random.Pick(kLocations));
  const int base = BasePriceCents(cid, random);
  // Sales-property lines go after the ordinary and food lines.
  for (const auto& property : item.saleProperties) item.properties.push_back(detail::SalePropertyLine(property));
  item.skus = detail::CrossSkus(item.saleProperties, random, base);
  item.price = detail::PriceText(base);
  // With SKUs, TotalStock returns their sum. Without them a quantity is drawn.
  item.quantity = item.skus.empty() ? static_cast<int>(random.Between(1, 999)) : item.TotalStock();
  const int pictures = static_cast<int>(random.Between(2, 5));
  for (int i = 0; i < pictures; ++i)
    item.mainPictures.push_back(detail::PicturePath(random, "alicdn", shop.sellerId, "jpg"));
  item.description = detail::OrdinaryDescription(random, shop.sellerId);
  // contentSeed is the item's last draw, so filler text does not consume the shared stream later.
  item.contentSeed = random.Next();
  return item;
}

}  // namespace

// Joins "pid:vid" pairs with ";" in combination order, giving an empty key for an empty
// combination.
std::string Sku::Key() const {
  std::string key;
  for (const auto& [pid, vid] : combination) {
    if (!key.empty()) key += ";";
    key += std::to_string(pid) + ":" + std::to_string(vid);
  }
  return key;
}

// Replaces the entities in the table's order. The search resumes after each inserted replacement,
// so replaced text is never scanned again.
std::string Item::DecodedTitle() const {
  static const std::pair<std::string_view, std::string> kEntities[] = {
      {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&middot;", Gbk("·")}, {"&rsquo;", Gbk("’")}};
  std::string title = titleHtml;
  for (const auto& [entity, replacement] : kEntities) {
    size_t position = 0;
    while ((position = title.find(entity, position)) != std::string::npos) {
      title.replace(position, entity.size(), replacement);
      position += replacement.size();
    }
  }
  return title;
}

// Sums the SKU stocks, so out-of-stock SKUs count as zero.
int Item::TotalStock() const {
  if (skus.empty()) return quantity;
  int total = 0;
  for (const auto& sku : skus) total += sku.stock;
  return total;
}

// This is a linear scan, so when pids repeat, the earlier definition wins.
const PropertyDef* Category::FindProperty(int64_t pid) const {
  for (const auto& property : properties)
    if (property.pid == pid) return &property;
  return nullptr;
}

// Uses ceiling division: 23 items at 5 per page gives 5 pages, and 0 items gives 0 pages.
int Shop::PageCount(size_t itemCount) const {
  return static_cast<int>((itemCount + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage));
}

// A shop category of 0 returns the whole list. Otherwise ids that FindItem cannot resolve are
// dropped, and listing order is kept.
std::vector<int64_t> Shop::ItemsIn(const Catalogue& catalogue, int64_t shopCategory) const {
  if (shopCategory == 0) return items;
  std::vector<int64_t> out;
  for (int64_t id : items)
    if (const Item* item = catalogue.FindItem(id); item && item->shopCategory == shopCategory) out.push_back(id);
  return out;
}

// Maps the seven shapes onto four names. All three permalink shapes fall to the default name at
// kNames[0].
const std::string& ListingShapeName(ListingShape shape) {
  static const std::string kNames[] = {Gbk("普通"), Gbk("旺铺"), Gbk("店铺街"), Gbk("新天猫")};
  switch (shape) {
    case ListingShape::kItemName:
      return kNames[1];
    case ListingShape::kTitleFirst:
      return kNames[2];
    case ListingShape::kItemNameSpread:
    case ListingShape::kItemNameUnquoted:
      return kNames[3];
    default:
      return kNames[0];
  }
}

// Fixture ids are consecutive from kFirst to kLast, so this counts them, which gives 12.
int Catalogue::FixtureCount() {
  return static_cast<int>(fixture::kLast - fixture::kFirst + 1);
}

Catalogue Catalogue::Build(uint64_t seed, int itemCount) {
  Catalogue catalogue;
  catalogue.categories_ = detail::BuildCategories();
  catalogue.shops_ = detail::BuildShops();
  auto& shops = catalogue.shops_;
  // The requested size is raised to FixtureCount when it is smaller, so the fixtures always fit.
  const int total = std::max(itemCount, FixtureCount());

  // Shop quotas in proportion to the default page counts, so the default size gives exactly them.
  int capacityTotal = 0;
  std::vector<int> capacity;
  for (size_t s = 0; s < shops.size(); ++s) {
    // Capacities at default paging are 200, 140, 108, 30, 20, 16 and 6, summing to 520
    // (kDefaultItemCount). The default size therefore gets exactly these quotas.
    capacity.push_back(kDefaultPages[s] * shops[s].perPage);
    capacityTotal += capacity.back();
  }
  std::vector<int> quota(shops.size());
  int assigned = 0;
  for (size_t s = 0; s < shops.size(); ++s) {
    // Shares are truncated and the remainder goes to shop 0. For a total of 100 the shares are 38,
    // 26, 20, 5, 3, 3 and 1, which sum to 96, so shop 0 ends with 42.
    quota[s] = static_cast<int>(static_cast<int64_t>(capacity[s]) * total / capacityTotal);
    assigned += quota[s];
  }
  quota[0] += total - assigned;

  std::vector<Item> fixtures = detail::BuildFixtures(catalogue.categories_, shops);
  std::vector<int> generated(shops.size());
  int generatedTotal = 0;
  for (size_t s = 0; s < shops.size(); ++s) {
    int fixturesHere = 0;
    for (const auto& item : fixtures) fixturesHere += item.shop == static_cast<int>(s) ? 1 : 0;
    // A shop with more fixtures than its quota generates nothing. Those surplus fixtures push
    // generatedTotal above the target, and the loop below trims it.
    generated[s] = std::max(0, quota[s] - fixturesHere);
    generatedTotal += generated[s];
  }
  // The excess is taken one at a time from the largest remaining count, choosing the first on
  // ties. The generated items plus the fixtures then equal total exactly.
  for (int excess = generatedTotal - (total - FixtureCount()); excess > 0; --excess) {
    auto largest = std::max_element(generated.begin(), generated.end());
    --*largest;
  }

  // Fixtures go in before any generated item, so they lead each shop's listing and take the first
  // shop categories.
  for (auto& item : fixtures) {
    shops[static_cast<size_t>(item.shop)].items.push_back(item.id);
    catalogue.items_.push_back(std::move(item));
  }
  // The stream is seeded only here, and fixtures consume none of its draws.
  SimRandom random(seed);
  // Ids start at 520000000000 plus a multiple of 1000, then grow by a positive multiple of 1009
  // each time. Generated ids therefore increase, never collide and stay far above the fixture
  // range.
  int64_t nextId = 520000000000LL + random.Between(0, 9999) * 1000;
  for (size_t s = 0; s < shops.size(); ++s) {
    const auto& cids = ShopCids(static_cast<int>(s));
    for (int i = 0; i < generated[s]; ++i) {
      nextId += random.Between(1, 997) * 1009;
      // The category lookup keeps the last category whose cid matches.
      const int64_t cid = cids[random.Index(cids.size())];
      const Category* category = nullptr;
      for (const auto& c : catalogue.categories_)
        if (c.cid == cid) category = &c;
      Item item = GenerateItem(nextId, shops[s], cid, *category, random);
      shops[s].items.push_back(item.id);
      catalogue.items_.push_back(std::move(item));
    }
  }
  // The index is filled only after every item is pushed and stores positions rather than pointers.
  // The round-robin step below needs it.
  for (size_t i = 0; i < catalogue.items_.size(); ++i) catalogue.itemIndex_[catalogue.items_[i].id] = i;

  // Shop categories round-robin in listing order.
  for (auto& shop : shops)
    for (size_t i = 0; i < shop.items.size(); ++i)
      catalogue.items_[catalogue.itemIndex_[shop.items[i]]].shopCategory =
          shop.categories[i % shop.categories.size()].id;
  // The round-robin above gives a shop's i-th listed item category i % 3. For example, the fifth
  // item (i = 4) falls in the second category.
  return catalogue;
}

const Category* Catalogue::FindCategory(int64_t cid) const {
  for (const auto& category : categories_)
    if (category.cid == cid) return &category;
  return nullptr;
}

const Item* Catalogue::FindItem(int64_t id) const {
  const auto found = itemIndex_.find(id);
  // The returned pointer points into items_.
  return found == itemIndex_.end() ? nullptr : &items_[found->second];
}

// Shop-category ids are unique across shops by BuildShops' formula, so at most one shop matches.
const Shop* Catalogue::FindShopOfCategory(int64_t shopCategory) const {
  for (const auto& shop : shops_)
    for (const auto& category : shop.categories)
      if (category.id == shopCategory) return &shop;
  return nullptr;
}

}  // namespace vendral::marketsim
