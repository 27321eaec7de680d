#pragma once

#include <optional>
#include <string>

#include "item/seller_rules.h"
#include "package/package_settings.h"

namespace vendral::run {

// The settings a generation run is shaped by, as the settings page shows them and a run reads them
// live. Texts are GBK. A choice that the options file's value could not map is empty (the page then
// shows nothing chosen, and saving is refused).
struct GenerationSettings {
  bool downloadDescriptionPictures = true;
  bool taobaoSpaceOnly = false;        // only pictures in the marketplace's own picture space
  bool taobaoSpaceOnlyEnabled = true;  // the choice is locked when description pictures load switched off
  std::optional<package::PictureFailureHandling> pictureFailure = package::PictureFailureHandling::RetryThenDelete;
  std::optional<package::LinkHandling> linkHandling = package::LinkHandling::Remove;
  std::string replacementLink;         // the address links are replaced with (package::LinkHandling::Replace)
  bool customSalesProperties = false;  // kept in the file; steers nothing
  bool removeSalesProperties = false;
  bool removeSalesPropertyAliases = false;
  bool removePromotionTables = false;
  package::PackageLayout layout = package::PackageLayout::Version5;
  bool incompleteAsFailed = false;  // an item missing parts after its retries gets no row
  item::SellerRulesText rules{};    // the seller's price, title and stock rules as typed

  bool operator==(const GenerationSettings&) const = default;
};

// The settings that take effect only when loaded or saved, not while the page is edited. Until the
// options are loaded they behave as "keep failed pictures", the 5.x layout and no seller's rules.
struct SettingsMirrors {
  package::PictureDownload pictureDownload = package::PictureDownload::None;
  package::PictureFailureHandling pictureFailure = package::PictureFailureHandling::Keep;
  package::PackageLayout layout = package::PackageLayout::Version5;
  item::SellerRules rules{};          // the rules as last loaded or saved readable; none while they are not
  item::SellerRulesText rulesText{};  // their texts (empty while none apply)
};

// The settings and their mirrors as one worker reads them at one moment.
struct SettingsSnapshot {
  GenerationSettings page;
  SettingsMirrors mirrors;
};

}  // namespace vendral::run
