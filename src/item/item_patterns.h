#pragma once

// The item worker's and the package clean-up's fixed regular expressions, in one place so that the
// differential test checks the very patterns the program runs. "Script" and "Text" name the dialect
// each is compiled with (text::RegexPreset).
namespace vendral::item::patterns {

// Script: the mobile detail's property list, {"name":"...","value":"..."}.
inline constexpr const char* kMobileProperty = "\\{\"name\":\"(.*?)\",\"value\":\"(.*?)\"\\}";
// Script: a mall page's SKU entries (properties, price, stock).
inline constexpr const char* kMallSku =
    "\";(.*?);\":{.*?\"price\":\"(.*?)\",\"priceCent\":.*?,\"skuId\":.*?,\"stock\":(.*?)}";
// Script: a non-mall page's SKU entries (properties, price), stock from the stock answer.
inline constexpr const char* kNonMallSku =
    "\";(.*?);\":\r\n {\r\n \"skuId\" : \".*?\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n"
    "     \"price\" : \"(.*?)\",\r\n     \"stock\" :\r\n       \".*?\"\r\n       }";
// Script: the stock answer's counts.
inline constexpr const char* kStock = "\"stock\": \"(.*?)\"";
// Text: the size prefix of a description picture list entry.
inline constexpr const char* kSizedImage = "<img size=.*?>//";
// Script: description pictures, in the order they are fetched.
inline constexpr const char* kDescriptionImage = "<IMG .*?src=\"\"http://(.*?)\".*?>";
inline constexpr const char* kWirelessImage = "\\<img\\>http://(.*?)\\<\\/img\\>";
inline constexpr const char* kBackgroundImage = "background=\"\"http://(.*?)\"\"";
// Text: the package clean-up: promotion tables, links, link targets.
inline constexpr const char* kPromotionTable = "<TABLE[\\s>][\\s\\S]*</TABLE>";
inline constexpr const char* kLink = "<a(.+?)>|</a>";
inline constexpr const char* kLinkTarget = "href=\"\"([\\s\\S]*?)\"\"";

}  // namespace vendral::item::patterns
