#include "package/native_columns.h"

#include <vector>

#include "package/sku_props.h"

namespace vendral::package {
namespace {

// The value code the category-property step gives a value the seller typed (a value the category's
// list does not hold); such a value is written into cateProps as pid:573570674.
constexpr std::string_view kTypedValueCode = "573570674";

// The pieces of a list whose every entry ends in `separator` ("a,b," gives a and b).
std::vector<std::string_view> Entries(std::string_view list, char separator) {
  std::vector<std::string_view> entries;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// The seller's typed values as the program's own export lists them, "pid:vid:value" joined by ";":
// one per typed pair whose property code and value are known. A brand with model or series
// ("brand;型号;model") is not one value of one property and is left out, as is a value holding ":"
// or ";", which would break the entry's form.
std::string TypedValues(const ItemRecord& item) {
  const std::vector<std::string_view> pids = Entries(item.inputPids, ',');
  const std::vector<std::string_view> values = Entries(item.inputValues, ',');
  std::string list;
  for (size_t i = 0; i < pids.size() && i < values.size(); ++i) {
    if (pids[i].empty() || values[i].empty()) continue;
    if (values[i].find_first_of(":;") != std::string_view::npos) continue;
    if (!list.empty()) list += ';';
    list.append(pids[i]).append(":").append(kTypedValueCode).append(":").append(values[i]);
  }
  return list;
}

// One empty barcode slot per combination, the slots joined by ";" (six combinations: ";;;;;").
std::string EmptySkuBarcodes(const ItemRecord& item) {
  const size_t combinations = ReadSkuCombinations(item.skuProps).size();
  return std::string(combinations > 0 ? combinations - 1 : 0, ';');
}

}  // namespace

const std::array<NativeColumn, kNativeColumnCount>& NativeColumns() {
  static constexpr std::array<NativeColumn, kNativeColumnCount> kColumns = {{
      {"title", "宝贝名称", true},
      {"cid", "宝贝类目", false},
      {"seller_cids", "店铺类目", true},
      {"stuff_status", "新旧程度", false},
      {"location_state", "省", true},
      {"location_city", "城市", true},
      {"item_type", "出售方式", false},
      {"price", "宝贝价格", false},
      {"auction_increment", "加价幅度", true},
      {"num", "宝贝数量", false},
      {"valid_thru", "有效期", false},
      {"freight_payer", "运费承担", false},
      {"post_fee", "平邮", false},
      {"ems_fee", "EMS", false},
      {"express_fee", "快递", false},
      {"has_invoice", "发票", false},
      {"has_warranty", "保修", false},
      {"approve_status", "放入仓库", false},
      {"has_showcase", "橱窗推荐", false},
      {"list_time", "开始时间", true},
      {"description", "宝贝描述", true},
      {"cateProps", "宝贝属性", true},
      {"postage_id", "邮费模版ID", false},
      {"has_discount", "会员打折", false},
      {"modified", "修改时间", true},
      {"upload_fail_msg", "上传状态", true},
      {"picture_status", "图片状态", true},
      {"auction_point", "返点比例", false},
      {"picture", "新图片", true},
      {"video", "视频", true},
      {"skuProps", "销售属性组合", true},
      {"inputPids", "用户输入ID串", true},
      {"inputValues", "用户输入名-值对", true},
      {"outer_id", "商家编码", true},
      {"propAlias", "销售属性别名", true},
      {"auto_fill", "代充类型", false},
      {"num_id", "数字ID", false},
      {"local_cid", "本地ID", false},
      {"navigation_type", "宝贝分类", false},
      {"user_name", "用户名称", false},
      {"syncStatus", "宝贝状态", false},
      {"is_lighting_consigment", "闪电发货", false},
      {"is_xinpin", "新品", false},
      {"foodparame", "食品专项", true},
      {"features", "尺码库", false},
      {"buyareatype", "采购地", false},
      {"global_stock_type", "库存类型", false},
      {"global_stock_country", "国家地区", false},
      {"sub_stock_type", "库存计数", false},
      {"item_size", "物流体积", false},
      {"item_weight", "物流重量", false},
      {"sell_promise", "退换货承诺", false},
      {"custom_design_flag", "定制工具", false},
      {"wireless_desc", "无线详情", true},
      {"barcode", "商品条形码", false},
      {"sku_barcode", "sku 条形码", false},
      {"newprepay", "7天退货", false},
      {"subtitle", "宝贝卖点", true},
      {"cpv_memo", "属性值备注", true},
      {"input_custom_cpv", "自定义属性值", true},
      {"qualification", "商品资质", true},
      {"add_qualification", "增加商品资质", false},
      {"o2o_bind_service", "关联线下服务", false},
      {"tmall_extend", "tmall扩展字段", false},
      {"product_combine", "产品组合", false},
      {"tmall_item_prop_combine", "tmall属性组合", false},
      {"taoschema_extend", "taoschema扩展字段", false},
  }};
  return kColumns;
}

// What a copied item carries where the import layout has no column. Values an ordinary item of a
// shop in the mainland has in the program's own export; nothing the copy cannot know is made up.
std::string NativeExtraValue(std::string_view key, const ItemRecord& item) {
  if (key == "buyareatype") return "0";         // bought in the mainland (1: bought abroad)
  if (key == "global_stock_type") return "-1";  // not a cross-border item
  if (key == "sub_stock_type") return "1";      // stock counted when the buyer orders
  if (key == "sell_promise") return "1";        // returns and exchanges promised
  if (key == "newprepay") return "1";           // seven-day return without reason
  if (key == "add_qualification") return "1";   // the form every row of an export has
  if (key == "qualification") return "%7B%7D";  // no qualifications: an empty object, URL-encoded
  if (key == "sku_barcode") return EmptySkuBarcodes(item);
  if (key == "input_custom_cpv") return TypedValues(item);
  // global_stock_country, custom_design_flag, barcode, cpv_memo (the seller's own notes),
  // o2o_bind_service and the four Tmall and schema extension columns: not known for a copied item,
  // written empty in the export's empty form.
  return {};
}

}  // namespace vendral::package
