#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "item/item_fetcher.h"
#include "item/widened_page.h"
#include "package/item_record.h"
#include "package/package_settings.h"
#include "text/file_store.h"
#include "text/local_time.h"
#include "text/regex_pattern.h"

namespace vendral::item {

// The picture type from the first bytes ("jpg", "png", ... or the signature text and ".JPG").
std::string PictureType(std::string_view data);

// Empty data, the 49-byte transparent GIF, or data whose text before the first zero byte has "404".
bool IsFailedPicture(std::string_view data);

// The item folder's name from the title (GBK): slashes, backslashes, ".", "%", blanks, ":", tabs,
// "*", "?", quotes, "<", ">" and "|" removed, character by character.
std::string ItemFolderName(std::string_view title);

// What the picture steps need besides the item.
struct PictureContext {
  ItemFetcher& fetcher;
  text::FileStore& files;
  const text::LocalClock& clock;
  std::function<void(const std::string&)> log;  // message without LogTime and CR LF
  std::string imageFolder;                      // file-name bytes, no trailing separator
  int workerIndex = 0;
  int rowNumber = 0;
  int totalItems = 0;
  package::PictureDownload pictureDownload =
      package::PictureDownload::All;  // PictureSpaceOnly: only addresses with "taobao"
  package::PictureFailureHandling pictureFailure = package::PictureFailureHandling::RetryThenDelete;
  package::PackageLayout mainPictureLayout = package::PackageLayout::Version5;  // the mirrored layout
  std::function<bool()> skuPicturesIn4x;  // the page's layout choice at the moment of naming
  std::function<bool()> stepBoundary;     // false: the run was stopped, leave at once
};

// Stores one worker's pictures; keeps the picture names of one worker unique within a millisecond.
class PictureDownloader {
 public:
  // Passes A, B and C over the description texts: downloads, rewrites addresses, applies the failure mode.
  void DownloadDescriptionPictures(package::ItemRecord& item, PictureContext& context);
  // Main pictures, then sales-property pictures, as ".tbi" files listed in item.picture; `page`
  // holds item.itemPage.
  void DownloadMainPictures(package::ItemRecord& item, WidenedPage& page, PictureContext& context);
  void DownloadSkuPictures(package::ItemRecord& item, WidenedPage& page, PictureContext& context);

  // Pictures so far whose download still failed after its tries or that could not be written: they
  // are not referenced as stored, and the item is incomplete.
  int FailedPictures() const { return failedPictures_; }

  // Starts a new item: forgets the files stored and a refused write of the previous one.
  void StartItem();
  // The files stored for the current item, relative to the picture folder.
  const std::vector<std::string>& StoredFiles() const { return storedFiles_; }
  // Set when the disk or the folder refused a picture (full, read-only, no permission): the item's
  // picture steps stop there and the run must stop.
  const std::optional<text::FileError>& StorageFailure() const { return storageFailure_; }

 private:
  std::string NextPictureName(const package::ItemRecord& item, const PictureContext& context);
  // Fetches one main or sales-property picture and stores it; false when it is not stored.
  bool StorePicture(const std::string& address, const std::string& name, PictureContext& context);
  // Writes one picture file; false when it was not written (a refusal that stops the run is kept).
  bool WritePicture(const std::string& path, std::string_view data, const PictureContext& context);
  // Whether the picture steps go on: the run is not stopped and no write was refused.
  bool GoOn(const PictureContext& context) const;

  text::RegexPattern regex_;
  long long lastStamp_ = 0;
  int failedPictures_ = 0;
  std::vector<std::string> storedFiles_;
  std::optional<text::FileError> storageFailure_;
};

}  // namespace vendral::item
