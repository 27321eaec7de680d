#pragma once

#include <string>

#include "package/item_record.h"
#include "text/gbk_literal.h"

namespace vendral::bench {

// A copied item as the simulator's items look: a Chinese title, properties, sales-property
// combinations, main pictures, and a description of about 8 KB of markup and Chinese text.
inline package::ItemRecord TypicalItem(int n) {
  using namespace text::literals;
  package::ItemRecord item;
  item.itemId = std::to_string(41000000000 + n);
  item.title = "云禾2015夏季新款纯棉短袖T恤 男士圆领宽松半袖体恤 情侣装"_gbk;
  item.cid = "50000436";
  item.locationState = "浙江"_gbk;
  item.locationCity = "杭州"_gbk;
  item.price = "75.00";
  item.num = "1194";
  item.cateProps = "20000:3226292;13021751:573570674;122216562:3267959;149422948:3420001;20663:29541;1627207:28320;";
  item.inputPids = "13021751,";
  item.inputValues = "YH-T2051,";
  item.propAlias = "1627207:3232484:天空蓝;"_gbk;
  item.skuProps = "75.00:398::1627207:28320;20509:28315;75.00:398::1627207:28341;20509:28316;;";
  for (int k = 0; k < 5; ++k)
    item.picture += "0123456789abcdef0123456789abcd" + std::to_string(10 + k) + ":1:" + std::to_string(k) + ":|;";
  const std::string chunk =
      "<p style=\"\"margin:0\"\"><img src=\"\"file:///home/u/pkg/item/a.jpg\"\" align=\"\"absmiddle\"\">"_gbk +
      "纯棉面料 透气舒适 七天无理由退换 品质保证"_gbk + "</p>\r\n";
  while (item.description.size() < 8 * 1024) item.description += chunk;
  item.wireless_desc = "<wapDesc><img>http://img.example.cn/1.jpg</img></wapDesc>";
  item.subtitle = "夏季新品 包邮"_gbk;
  return item;
}

}  // namespace vendral::bench
