/*
 * Builds the simulated marketplace's category catalogue: five categories, each a list of property
 * definitions whose names and value texts are converted from UTF-8 to GBK. Property() turns an id,
 * a name and a value list into a definition on top of a flag set from SaleOptions() or
 * InputOnly(). BrandProperty() adds generated brands taken from a name list that BrandNames()
 * builds once. BuildCategories() assembles the categories one after another, applies per-category
 * tweaks, and finally numbers every category's properties from 1 in list order.
 */
#include <initializer_list>
#include <set>
#include <utility>

#include "marketsim/catalogue_build.h"
#include "text/gbk_codec.h"

namespace vendral::marketsim::detail {
namespace {

using ValueList = std::initializer_list<std::pair<int64_t, std::string_view>>;

// The flags and value label a property is made with; Property() fills in its id, name and values.
using PropertyOptions = PropertyDef;

// Values keep the list's order in their order field, counting from 0. Name and alias both get the
// same GBK text. An empty list gives a property with no values, as used for free-text fields.
PropertyDef Property(int64_t pid, std::string_view name, ValueList values, const PropertyOptions& options = {}) {
  // Starting from the options copies the flags; pid and name are then overwritten, and the values
  // are appended after any that options already holds.
  PropertyDef def = options;
  def.pid = pid;
  def.name = Gbk(name);
  int order = 0;
  for (const auto& [vid, text] : values) def.values.push_back({vid, Gbk(text), Gbk(text), order++});
  return def;
}

// A sales property that accepts input and takes several values; `colour` marks the colour property
// and `label` is converted like all other text.
PropertyOptions SaleOptions(bool colour = false, std::string_view label = {}) {
  PropertyOptions options;
  options.isSale = true;
  options.isColour = colour;
  options.isInput = true;
  options.multi = true;
  options.valueLabel = Gbk(label);
  return options;
}

// A free-text property: input is allowed and isEnum is cleared, so it is given with an empty value
// list.
PropertyOptions InputOnly() {
  PropertyOptions options;
  options.isInput = true;
  options.isEnum = false;
  return options;
}

// The colour values of the marketplace's colour property, with their real codes.
const ValueList kColours = {
    {28320, "白色"},     {28341, "黑色"},     {28334, "灰色"},       {28326, "红色"},     {28324, "黄色"},
    {28338, "蓝色"},     {28335, "绿色"},     {28329, "紫色"},       {3232480, "粉红色"}, {3232484, "天蓝色"},
    {28340, "深蓝色"},   {28331, "卡其色"},   {28321, "乳白色"},     {129819, "咖啡色"},  {80557, "墨绿色"},
    {3707775, "宝蓝色"}, {30155, "杏色"},     {4950473, "桔红色"},   {30158, "浅棕色"},   {4104877, "浅紫色"},
    {28337, "浅蓝色"},   {3594022, "玫红色"}, {4266701, "米白色"},   {28866, "藏青色"},   {3224419, "驼色"},
    {132069, "褐色"},    {28327, "酒红色"},   {3232483, "军绿色"},   {28332, "浅灰色"},   {3232478, "深灰色"},
    {28328, "金色"},     {28330, "银色"},     {107121, "透明"},      {130164, "花色"},    {90554, "桔色"},
    {60092, "浅黄色"},   {30156, "浅绿色"},   {3232481, "巧克力色"}, {3232479, "深紫色"}, {80882, "紫罗兰"}};

// Two-syllable brand names, "Yunhe/云禾", made from fixed syllables so every run lists the same brands.
std::vector<std::pair<std::string, std::string>> BrandNames() {
  // 40 syllables, each a Latin and a Chinese half. Pairing every syllable with every other gives
  // 40 × 39 = 1560 names, in the order of the two loops.
  static const std::pair<std::string_view, std::string_view> kSyllables[] = {
      {"Yun", "云"},  {"He", "禾"},  {"Mu", "木"},   {"Qing", "青"}, {"Shan", "山"}, {"Bei", "北"},  {"Feng", "风"},
      {"Lan", "蓝"},  {"Hai", "海"}, {"Xing", "星"}, {"Chen", "晨"}, {"Yue", "月"},  {"Song", "松"}, {"Zhu", "竹"},
      {"Mei", "梅"},  {"Lin", "林"}, {"Shi", "石"},  {"Quan", "泉"}, {"Ming", "明"}, {"An", "安"},   {"Jia", "嘉"},
      {"Rui", "瑞"},  {"Xin", "欣"}, {"Yi", "逸"},   {"Tian", "天"}, {"Hua", "华"},  {"Jin", "金"},  {"Yu", "宇"},
      {"Hong", "鸿"}, {"Da", "达"},  {"Kang", "康"}, {"Le", "乐"},   {"Fu", "福"},   {"Ya", "雅"},   {"Li", "丽"},
      {"Ju", "菊"},   {"Lu", "鹿"},  {"Xi", "溪"},   {"Yuan", "源"}, {"Tai", "泰"}};
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& first : kSyllables) {
    for (const auto& second : kSyllables) {
      // Pairs are compared by their Latin half, so no name repeats a syllable, such as "Yunyun".
      if (first.first == second.first) continue;
      std::string latin(first.first);
      // Only ASCII capitals move to lower case (+32), so "Yun" and "He" give "Yunhe", in the style
      // of the fixed brands.
      for (char c : second.first) latin.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      // Both halves are still UTF-8 here; BrandProperty converts the joined name to GBK.
      names.emplace_back(latin, std::string(first.second) + std::string(second.second));
    }
  }
  return names;
}

// The brand property: the fixed brands first, then `generated` more from the shared name list,
// starting at `offset` so that categories list different brands. Real brand lists are long,
// which is what makes the property tool's answers 50 to 200 KB.
PropertyDef BrandProperty(ValueList fixed, size_t offset, size_t generated, int64_t firstVid) {
  // Brand is a key, input and required property; the fixed values come first with orders 0, 1, 2
  // and so on.
  PropertyOptions options;
  options.isKey = true;
  options.isInput = true;
  options.must = true;
  PropertyDef brand = Property(kBrandPid, "品牌", fixed, options);
  // Holds the GBK names of the fixed brands so a generated name equal to one of them is dropped.
  // For the shirts (offset 0) the first generated entry is kNames[0], "Yunhe/云禾", which is already
  // fixed, so it is skipped.
  std::set<std::string> taken;
  for (const auto& value : brand.values) taken.insert(value.name);
  // Built on the first call and shared by every category after that.
  static const auto kNames = BrandNames();
  int order = static_cast<int>(brand.values.size());
  for (size_t i = 0; i < generated; ++i) {
    // Stride 7 shares no factor with 1560 (2³·3·5·13), so the indices stay distinct for up to 1560
    // steps. For example, phones use offset 433 and i = 2, which gives entry 447.
    const auto& [latin, chinese] = kNames[(offset + i * 7) % kNames.size()];
    std::string name = Gbk(latin + "/" + chinese);
    // A skipped duplicate still uses up its i, so vids (firstVid + i) can have gaps and the
    // property can hold fewer than fixed + generated values.
    if (!taken.insert(name).second) continue;
    // The vid comes from the loop index while order counts only kept values, so the two drift
    // apart after a skip.
    brand.values.push_back({firstVid + static_cast<int64_t>(i), name, name, order++});
  }
  return brand;
}

}  // namespace

// Nearly every text in the catalogue and fixtures passes through here on its way to GBK.
std::string Gbk(std::string_view utf8) {
  return text::Utf8ToGbk(utf8);
}

std::vector<Category> BuildCategories() {
  std::vector<Category> categories;

  // Category fields are cid, GBK name, then properties, which are filled in next.
  Category shirts{50000436, Gbk("T恤"), {}};
  // Every category lists its brand property first. The firstVid values are 10000 apart and each
  // generated count is below 10000, so generated brand vids of different categories never collide.
  shirts.properties = {
      BrandProperty(
          {{3226292, "Yunhe/云禾"}, {3228001, "Qingshan/青山"}, {3228003, "Beifeng/北风"}, {3246379, "other/其他"}}, 0,
          640, 3500000),
      Property(13021751, "货号", {}, InputOnly()),
      Property(kColourPid, "颜色", kColours, SaleOptions(true, "颜色分类")),
      Property(kSizePid, "尺码",
               {{28314, "S"},
                {28315, "M"},
                {28316, "L"},
                {28317, "XL"},
                {6145171, "2XL"},
                {115781, "3XL"},
                {28383, "均码"},
                {3271528, "165/85A"},
                {3271530, "170/90A"},
                {3271531, "175/95A"},
                {3267945, "180/100A"},
                {3271533, "185/105A"},
                {86134775, "190/110(XXXL)"},
                {6065935, "M-L"}},
               SaleOptions()),
      Property(122216562, "适用季节",
               {{3267959, "夏季"}, {3267960, "春季"}, {3267961, "秋季"}, {3267962, "冬季"}, {3267963, "四季"}}),
      Property(149422948, "材质成分",
               {{3420001, "棉95% 聚氨酯弹性纤维(氨纶)5%"},
                {3420002, "棉100%"},
                {3420003, "聚酯纤维100%"},
                {3420004, "莫代尔92% 聚氨酯弹性纤维(氨纶)8%"}}),
      Property(20663, "领型", {{29541, "圆领"}, {29917, "V领"}, {29918, "立领"}, {3267949, "翻领"}}),
      Property(122216586, "袖长", {{29445, "短袖"}, {29444, "长袖"}, {3267964, "五分袖"}}),
      Property(122216587, "版型", {{3267965, "修身"}, {3267966, "宽松"}, {3267967, "直筒"}}),
      Property(
          122216588, "风格",
          {{3267968, "日系"}, {3267969, "青春流行"}, {3267970, "韩版"}, {3267971, "基础大众"}, {3267972, "街头/嘻哈"}}),
      Property(122216589, "适用对象", {{3267973, "青年"}, {3267974, "中年"}}),
  };
  // The size list carries one value whose name and alias differ, as real lists do.
  for (auto& property : shirts.properties)
    if (property.pid == kSizePid) property.values.push_back({7285415, "UK10", "10", 99});
  // Moved into the list, so shirts must not be used after this.
  categories.push_back(std::move(shirts));

  // Offset 211 starts the generated dress brands at a different part of the shared name list than
  // the shirts' offset 0.
  Category dresses{50010850, Gbk("连衣裙"), {}};
  dresses.properties = {
      BrandProperty({{3228002, "Mumu/木木"}, {3226292, "Yunhe/云禾"}, {3246379, "other/其他"}}, 211, 560, 3510000),
      Property(13021751, "货号", {}, InputOnly()),
      Property(kColourPid, "颜色分类", kColours, SaleOptions(true)),
      Property(kSizePid, "尺码",
               {{28314, "S"}, {28315, "M"}, {28316, "L"}, {28317, "XL"}, {6145171, "2XL"}, {28383, "均码"}},
               SaleOptions()),
      Property(122216608, "裙长", {{3421001, "短裙"}, {3421002, "中长款"}, {3421003, "长裙"}}),
      Property(122216586, "袖长", {{29445, "短袖"}, {29444, "长袖"}, {3267975, "无袖"}}),
      Property(122216609, "裙型", {{3421101, "A字裙(伞裙)"}, {3421102, "百褶裙"}, {3421103, "铅笔裙"}}),
      Property(122216610, "风格", {{3421201, "通勤"}, {3421202, "甜美"}, {3267970, "韩版"}}),
      Property(122216611, "材质", {{3421301, "雪纺"}, {3421302, "棉"}, {3421303, "聚酯纤维+氨纶"}}),
      Property(122216612, "年份季节", {{3421401, "2015年夏季"}, {3421402, "2015年春季"}}),
  };
  // The dresses' colour property differs from the shirts': its name is "颜色分类" and it has no value
  // label.
  categories.push_back(std::move(dresses));

  // Phones show dependent properties: two network-type properties that each apply under a
  // different value of a parent property.
  Category phones{1512, Gbk("手机"), {}};
  // Key-input options, reused below for the phone model and for the snacks' net-content property.
  PropertyOptions model;
  model.isKey = true;
  model.isInput = true;
  PropertyOptions networkMainland;
  // The parent is the property with pid 122216343 listed below; this property applies when that
  // parent has value 3422201, the parent's first value.
  networkMainland.parentPid = 122216343;
  networkMainland.parentVid = 3422201;
  // A copy, so the two network-type options differ only in parentVid (3422202, the parent's second
  // value).
  PropertyOptions networkHongKong = networkMainland;
  networkHongKong.parentVid = 3422202;
  phones.properties = {
      BrandProperty({{3422001, "Aurora/极光"}, {3422002, "Pinecone/松果"}, {3422003, "Lanhai/蓝海"}}, 433, 360,
                    3520000),
      Property(30606, "型号", {{3422101, "Aurora X1"}, {3422102, "Aurora X2"}, {3422103, "Pinecone P10"}}, model),
      Property(122216343, "版本类型", {{3422201, "中国大陆"}, {3422202, "港澳台"}, {3422203, "海外"}}),
      Property(122276111, "网络类型", {{3422301, "全网通"}, {3422302, "移动4G+"}}, networkMainland),
      Property(122276112, "网络类型", {{3422311, "全网通"}, {3422312, "4G"}}, networkHongKong),
      Property(kColourPid, "机身颜色",
               {{28341, "黑色"},
                {28320, "白色"},
                {28330, "银色"},
                {28328, "金色"},
                {3422401, "深空灰"},
                {3422402, "玫瑰金"},
                {28338, "蓝色"}},
               SaleOptions(true)),
      Property(12304035, "存储容量",
               {{3422501, "8GB+128GB"},
                {3422502, "8GB+256GB"},
                {3422503, "12GB+256GB"},
                {3422504, "12GB+512GB"},
                {3422505, "128GB"}},
               SaleOptions()),
      Property(5919063, "套餐类型", {{6536025, "官方标配"}, {3266779, "套餐一"}, {3266781, "套餐二"}}, SaleOptions()),
      Property(122216613, "屏幕尺寸", {{3422601, "6.1英寸"}, {3422602, "6.7英寸"}, {3422603, "5.5英寸"}}),
      Property(122216614, "机身尺寸", {{3422701, "146.7*71.5*7.8mm"}, {3422702, "160.8*78.1*7.4mm"}}),
      Property(122216615, "运行内存RAM", {{3422801, "8GB"}, {3422802, "12GB"}}),
      Property(122216616, "后置摄像头", {{3422901, "4800万+1200万"}, {3422902, "1200万"}}),
  };
  // The phones' colour property has its own short value list instead of the shared kColours.
  categories.push_back(std::move(phones));

  Category snacks{50010550, Gbk("膨化食品"), {}};
  // Ties the province property to value 27772 of the origin property with pid 122216620.
  PropertyOptions province;
  province.parentPid = 122216620;
  province.parentVid = 27772;
  snacks.properties = {
      BrandProperty({{3423001, "Xiangman/香满"}, {3423002, "Guoyuan/果园"}}, 677, 560, 3530000),
      Property(122216620, "产地", {{27772, "中国大陆"}, {3423101, "台湾"}}),
      Property(
          122216621, "省份",
          {{3423201, "浙江省"}, {3423202, "福建省"}, {3423203, "广东省"}, {3423204, "黑龙江省"}, {3423205, "上海"}},
          province),
      Property(122216345, "包装方式", {{3423301, "包装"}, {3423302, "散装"}}),
      Property(122216347, "净含量", {{3423401, "500g"}, {3423402, "250g"}, {3423403, "1000g"}}, model),
      Property(122216348, "口味",
               {{3423501, "原味"},
                {3423502, "香辣味"},
                {3423503, "五香味"},
                {3423504, "奶油味"},
                {3423505, "海苔味"},
                {3423506, "蜂蜜味"}},
               SaleOptions()),
      Property(122216349, "食品工艺", {{3423601, "烘焙"}, {3423602, "油炸"}, {3423603, "非油炸"}}),
      Property(122216350, "是否含糖", {{3423701, "含糖"}, {3423702, "无糖"}}),
  };
  // The snacks' flavour property is the only sales property in this category.
  categories.push_back(std::move(snacks));

  Category cables{50008163, Gbk("手机数据线"), {}};
  cables.properties = {
      BrandProperty({{3424001, "Lianxin/联芯"}}, 911, 440, 3540000),
      Property(30606, "型号", {}, InputOnly()),
      Property(122216630, "接口类型", {{3424101, "USB3.0/Type-C"}, {3424102, "Micro USB"}, {3424103, "USB-A/USB-C"}}),
      Property(122216631, "线长", {{3424201, "1m"}, {3424202, "1.5m"}, {3424203, "2m"}}),
      Property(122216632, "输出功率", {{3424301, "5V*2A"}, {3424302, "20W+快充"}}),
      Property(122216633, "线材材质", {{3424401, "TPE(热塑性弹性体)"}, {3424402, "编织(尼龙)"}}),
      Property(122216634, "适用场景", {{3424501, "车载;家用"}, {3424502, "办公"}}),
      Property(kColourPid, "颜色分类",
               {{28341, "黑色"}, {28320, "白色"}, {28326, "红色"}, {28338, "蓝色"}, {28335, "绿色"}},
               SaleOptions(true)),
      Property(122216635, "长度", {{3424601, "1m"}, {3424602, "2m"}, {3424603, "3m"}}, SaleOptions()),
  };
  // Both the cables' colour and length properties are sales properties, so each can be a SKU axis.
  categories.push_back(std::move(cables));

  // sortOrder restarts at 1 in each category and follows list order, so the brand is always
  // property 1. This runs last, so properties added earlier, such as the shirts' extra size value,
  // do not disturb it.
  for (auto& category : categories) {
    int order = 1;
    for (auto& property : category.properties) property.sortOrder = order++;
  }
  return categories;
}

}  // namespace vendral::marketsim::detail
