#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The simulated marketplace's data: categories with their property lists, shops, and items. All
// texts are GBK bytes. Categories and the fixture items below are fixed; the remaining items are
// made from the seed, so one seed always gives the same catalogue.
namespace vendral::marketsim {

// Items with fixed ids and contents, present in every catalogue whatever the seed or size.
namespace fixture {
inline constexpr int64_t kShirtWithSkus = 41000000001;      // non-mall, colour x size, an aliased colour
inline constexpr int64_t kMallShirtWithSkus = 41000000002;  // mall, colour x size, an aliased colour
inline constexpr int64_t kFood = 41000000003;               // non-mall food item, flavour SKUs
inline constexpr int64_t kMallFood = 41000000004;           // mall food item, no SKUs
inline constexpr int64_t kNoSkus = 41000000005;             // non-mall, no sales properties
inline constexpr int64_t kMallNoSkus = 41000000006;         // mall, no sales properties
inline constexpr int64_t kPhoneModelSeries = 41000000007;   // non-mall, brand + typed model and series, child property
inline constexpr int64_t kMallPhoneModel =
    41000000008;                                   // mall, brand + typed model, child property (second parent value)
inline constexpr int64_t kHostile = 41000000009;   // entities, ( / + * ; , in values, letter trail bytes, only J_itemId
inline constexpr int64_t kPictures = 41000000010;  // description pictures of every type and every failure
inline constexpr int64_t kItemIdInputOnly = 41000000011;  // non-mall, only the item_id input carries the id
inline constexpr int64_t kHeilongjiang = 41000000012;     // non-mall, location of a three-character province alone
inline constexpr int64_t kFirst = kShirtWithSkus;
inline constexpr int64_t kLast = kHeilongjiang;
}  // namespace fixture

// Well-known property codes.
inline constexpr int64_t kBrandPid = 20000;
inline constexpr int64_t kColourPid = 1627207;
inline constexpr int64_t kSizePid = 20509;

struct PropertyValue {
  int64_t vid = 0;
  std::string name;
  std::string nameAlias;  // what the property tool's lookups compare; usually equal to name
  int sortOrder = 0;
};

struct PropertyDef {
  int64_t pid = 0;
  std::string name;        // the property record's name
  std::string valueLabel;  // "prop_name" of its value records (颜色 vs 颜色分类); name when empty
  bool isSale = false;
  bool isColour = false;
  bool isInput = false;
  bool isKey = false;
  bool isEnum = true;
  bool multi = false;
  bool must = false;
  int64_t parentPid = 0;
  int64_t parentVid = 0;
  int sortOrder = 0;
  std::vector<PropertyValue> values;

  const std::string& ValueLabel() const { return valueLabel.empty() ? name : valueLabel; }
};

struct Category {
  int64_t cid = 0;
  std::string name;
  std::vector<PropertyDef> properties;

  // The first property with this pid, or nullptr.
  const PropertyDef* FindProperty(int64_t pid) const;
};

// One property line as the mobile detail shows it; several values are joined by ",".
struct ItemProperty {
  std::string name;
  std::string value;
};

struct SaleValue {
  int64_t vid = 0;
  std::string text;     // as the page shows it: the standard name or the seller's alias
  std::string picture;  // path of the full-size picture on the main host, empty when the value has none
};

struct SaleProperty {
  int64_t pid = 0;
  std::string name;  // as the page and the mobile detail name it (颜色分类, 尺码, ...)
  std::vector<SaleValue> values;
};

struct Sku {
  std::vector<std::pair<int64_t, int64_t>> combination;  // (pid, vid) in sales-property order
  std::string price;
  int stock = 0;
  std::string skuId;

  // "1627207:28320;20509:28315"
  std::string Key() const;
};

// Which of the four item-id markers of a page carries the id.
enum class IdMarker { kDoubleQuoted = 1, kSingleQuoted = 2, kItemIdInput = 3, kJItemIdInput = 4 };

// The kinds of picture the picture service answers; the path of a picture names its kind.
enum class PictureKind {
  kJpeg,
  kPng,
  kGif89,
  kGif87,
  kBmp,
  kTiffIntel,
  kTiffMotorola,
  kIcon,
  kTga,
  kIff,
  kAni,
  kWebp,
  kSvg,
  kBlankGif,
  kNotFound,
  kErrorPage,
  kLarge
};

struct FoodDates {
  std::string start;  // "2015-01-05"
  std::string end;
};

// What goes into an item's descriptions, beyond its text.
struct DescriptionPlan {
  std::vector<std::string> pictures;       // description picture paths on the main host
  std::vector<std::string> httpsPictures;  // pictures written with an "https:" address
  std::vector<std::string> backgrounds;    // table background pictures
  std::vector<std::string> wirelessPictures;
  bool promotionTable = false;
  bool links = false;
  bool backslashes = false;
  bool escapedAmpersand = false;  // a picture address with "&amp;" in its query
  bool wirelessImgSize = true;    // "<img size=...>//" entries instead of "<img>//"
};

struct Item {
  int64_t id = 0;
  int shop = 0;  // index into Catalogue::Shops()
  int64_t cid = 0;
  int64_t shopCategory = 0;
  bool mall = false;
  IdMarker idMarker = IdMarker::kSingleQuoted;
  std::string titleHtml;  // the title as the page writes it, entities included
  std::string subtitle;
  std::string price;
  int quantity = 0;
  std::string location;  // 浙江杭州
  std::vector<ItemProperty> properties;
  std::vector<SaleProperty> saleProperties;
  std::vector<Sku> skus;
  std::vector<std::string> mainPictures;  // full-size picture paths on the main host
  std::optional<FoodDates> food;
  DescriptionPlan description;
  uint64_t contentSeed = 0;  // seeds the page's filler text
  bool fixture = false;

  // The title with the five entities a client decodes ("&apos;", "&lt;", "&gt;", "&middot;",
  // "&rsquo;") replaced; any other entity stays.
  std::string DecodedTitle() const;
  // Total stock of all SKUs, or the quantity when the item has none.
  int TotalStock() const;
};

// How a shop's search pages are marked up: one of the seven listing shapes, in the clients' order.
enum class ListingShape {
  kPermalinkNewline = 1,
  kItemName = 2,
  kTitleFirst = 3,
  kItemNameSpread = 4,
  kItemNameUnquoted = 5,
  kPermalinkClassFirst = 6,
  kPermalinkUnquoted = 7
};

// Which of the four page-count forms a shop's search pages carry.
enum class PageInfoStyle { kSpanQuoted = 1, kSpanUnquoted = 2, kBoldQuoted = 3, kBoldUnquoted = 4 };

// How a shop category's address is written on the shop's home page.
enum class CategoryAddressKind { kScid = 1, kCategoryPath = 2, kWholeAddress = 3 };

struct ShopCategory {
  int64_t id = 0;
  std::string name;
  CategoryAddressKind kind = CategoryAddressKind::kScid;
};

struct Shop {
  int index = 0;
  std::string name;
  std::string nick;
  int64_t shopId = 0;
  int64_t sellerId = 0;
  bool mall = false;
  ListingShape shape = ListingShape::kPermalinkNewline;
  PageInfoStyle pageInfo = PageInfoStyle::kSpanQuoted;
  int perPage = 10;
  std::vector<ShopCategory> categories;
  std::vector<int64_t> items;  // in listing order

  int PageCount(size_t itemCount) const;
  // Items of one shop category (0: all), in listing order.
  std::vector<int64_t> ItemsIn(const class Catalogue& catalogue, int64_t shopCategory) const;
};

// The display name of a listing shape, as the clients' template table calls it (GBK).
const std::string& ListingShapeName(ListingShape shape);

class Catalogue {
 public:
  // The number of fixed items; a catalogue never holds fewer.
  static int FixtureCount();
  // The catalogue size used when none is given: the shops then have 40, 35, 36, 3, 2, 2 and 1 pages.
  static constexpr int kDefaultItemCount = 520;

  // Builds the catalogue: the fixed categories and fixtures, then `itemCount` - FixtureCount()
  // items made from `seed`.
  static Catalogue Build(uint64_t seed, int itemCount = kDefaultItemCount);

  const std::vector<Category>& Categories() const { return categories_; }
  const std::vector<Shop>& Shops() const { return shops_; }
  const std::vector<Item>& Items() const { return items_; }
  const Category* FindCategory(int64_t cid) const;
  const Item* FindItem(int64_t id) const;
  // The shop that owns a shop-category id, or nullptr.
  const Shop* FindShopOfCategory(int64_t shopCategory) const;

 private:
  std::vector<Category> categories_;
  std::vector<Shop> shops_;
  std::vector<Item> items_;
  std::map<int64_t, size_t> itemIndex_;
};

}  // namespace vendral::marketsim
