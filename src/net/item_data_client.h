#pragma once

#include <string>

#include "net/endpoint_settings.h"
#include "net/net_context.h"

namespace vendral::net {

// The field list asked of the open platform's item method, sent exactly as written: the repeated
// names and the final blank go out too, and the request's signature covers them.
inline constexpr const char* kItemGetFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,input_pids,"
    "seller_cids,props,input_pids,input_str,property_alias,sku,outer_id,approve_status,has_discount,has_invoice,"
    "has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,postage_id,location,freight_payer,post_fee,"
    "express_fee,ems_fee,has_warranty,item_weight,item_size,features,food_security,wireless_desc ";

// How FetchItemData obtains an item's data, chosen by the last two characters of the key.
enum class ItemDataMode { kOpenPlatform, kProxyService, kPrefixAddress };
ItemDataMode ItemDataModeFor(const std::string& appKey);

// The item's data for one credential pair: keys ending in "99" POST to the proxy service, keys ending
// in "88" GET the prefix address followed by the id (through TimedRequest, so its time-out message can
// come back), any other key GETs the signed "taobao.item.get" request from the gateway. Empty bytes on
// failure. The secret only enters digests; it is never sent or logged.
std::string FetchItemData(const NetContext& context, const EndpointSettings& endpoints, const std::string& itemId,
                          const std::string& appKey, const std::string& appSecret);

}  // namespace vendral::net
