#pragma once

#include <string>

namespace vendral::package {

// The fields one worker gathers for one item (GBK). Fields that fill a CSV column bear its key.
struct ItemRecord {
  std::string itemId;
  std::string itemName;
  std::string itemPage;
  bool isMall = false;
  std::string title;
  std::string cid;
  std::string propsText;
  std::string foodParams;
  std::string price;
  std::string num;
  std::string locationState;
  std::string locationCity;
  std::string cateProps;
  std::string inputPids;
  std::string inputValues;
  std::string propAlias;
  std::string skuProps;
  std::string brandText;
  std::string description;
  std::string subtitle;
  std::string wireless_desc;
  std::string picture;
};

}  // namespace vendral::package
