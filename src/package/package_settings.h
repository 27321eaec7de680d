#pragma once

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

}  // namespace vendral::package
