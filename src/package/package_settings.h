#pragma once

#include <optional>
#include <string>

#include "package/seller_rules.h"

namespace vendral::package {

// What happens to a description picture whose download failed or gave no bytes. The numbers are
// the values the options file stores.
enum class PictureFailureHandling { Keep = 1, Delete = 2, RetryThenDelete = 3 };

// What the run's end does with hyperlinks in the descriptions (stored as 1..3).
enum class LinkHandling { Leave = 1, Remove = 2, Replace = 3 };

// The layout of the package: the comma-separated GBK import forms of 淘宝助理 4.x and 5.x (stored as
// 4 and 5), and the tab-separated UTF-16 form 淘宝助理 5.x exports itself (stored as 6).
enum class PackageLayout { Version4 = 4, Version5 = 5, Version5Native = 6 };

// Which description pictures are downloaded.
enum class PictureDownload { None, All, PictureSpaceOnly };

// The settings a generation run is shaped by, as the settings page shows them and a run reads them
// live. Texts are GBK. A choice that the options file's value could not map is empty (the page then
// shows nothing chosen, and saving is refused).
struct GenerationSettings {
  bool downloadDescriptionPictures = true;
  bool taobaoSpaceOnly = false;        // only pictures in the marketplace's own picture space
  bool taobaoSpaceOnlyEnabled = true;  // the choice is locked when description pictures load switched off
  std::optional<PictureFailureHandling> pictureFailure = PictureFailureHandling::RetryThenDelete;
  std::optional<LinkHandling> linkHandling = LinkHandling::Remove;
  std::string replacementLink;         // the address links are replaced with (LinkHandling::Replace)
  bool customSalesProperties = false;  // kept in the file; steers nothing
  bool removeSalesProperties = false;
  bool removeSalesPropertyAliases = false;
  bool removePromotionTables = false;
  PackageLayout layout = PackageLayout::Version5;
  bool incompleteAsFailed = false;  // an item missing parts after its retries gets no row
  SellerRulesText rules{};          // the seller's price, title and stock rules as typed

  bool operator==(const GenerationSettings&) const = default;
};

// The settings that take effect only when loaded or saved, not while the page is edited. Until the
// options are loaded they behave as "keep failed pictures", the 5.x layout and no seller's rules.
struct SettingsMirrors {
  PictureDownload pictureDownload = PictureDownload::None;
  PictureFailureHandling pictureFailure = PictureFailureHandling::Keep;
  PackageLayout layout = PackageLayout::Version5;
  SellerRules rules{};          // the rules as last loaded or saved readable; none while they are not
  SellerRulesText rulesText{};  // their texts (empty while none apply)
};

// The settings and their mirrors as one worker reads them at one moment.
struct SettingsSnapshot {
  GenerationSettings page;
  SettingsMirrors mirrors;
};

}  // namespace vendral::package
