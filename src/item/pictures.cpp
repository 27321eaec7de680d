/*
 * Downloads one worker's item pictures to disk, then either rewrites the item's description texts
 * to point at the stored files or appends entries to item.picture. Free helpers classify fetched
 * bytes by their leading signature, detect failed downloads and clean a GBK title into a folder
 * name. PictureDownloader keeps per-item state (files stored, a storage refusal), which StartItem
 * clears, and per-worker state (the last name stamp, the failed-picture count, one regex reused by
 * every pass). Each loop checks GoOn before each picture, so a stop or a run-stopping write
 * refusal ends the item's picture steps there.
 */
#include "item/pictures.h"

#include <filesystem>

#include "item/item_patterns.h"
#include "item/log_text.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/md5_text.h"
#include "text/text_between.h"
#include "text/utf8_path.h"

namespace vendral::item {
namespace {

using namespace text::literals;
namespace fs = std::filesystem;

// Compared whole against fetched data in IsFailedPicture. The explicit length keeps the embedded
// zero bytes in the string.
const std::string& TransparentGif() {
  static const std::string gif(
      "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x91\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x21\xF9\x04"
      "\x01\x00\x00\x02\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x54\x01\x00\x3B",
      49);
  return gif;
}

// Hex text of at most the first ten bytes, which PictureType tests by prefix. A zero byte gives
// "00", a byte from 0x10 up gives two digits, and any other nonzero byte gives one.
std::string Signature(std::string_view data) {
  static const char* digits = "0123456789ABCDEF";
  std::string signature;
  for (size_t i = 0; i < data.size() && i < 10; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte == 0) {
      signature += "00";
    } else {
      if (byte >= 0x10) signature += digits[byte >> 4];
      signature += digits[byte & 0x0F];
    }
  }
  return signature;
}

// Replaces every occurrence of `from` (ASCII letters folded, whole characters) by `to`.
void ReplaceIgnoringCase(std::string& textInOut, std::string_view from, std::string_view to) {
  // Searching resumes after the inserted text, so a replacement that itself contains `from` is not
  // replaced again and the loop ends.
  size_t pos = 0;
  while ((pos = text::FindMarker(textInOut, from, pos)) != std::string::npos) {
    textInOut.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Parses the clock's Unix time stamp text as a number; std::stoll throws if that text is not
// numeric.
long long NowMilliseconds(const text::LocalClock& clock) {
  return std::stoll(text::UnixTimeStamp(clock, false));
}

}  // namespace

// The first matching prefix wins. Data starting FF D8 gives "jpg". Empty data gives an empty
// signature, matches nothing, and yields ".JPG".
std::string PictureType(std::string_view data) {
  const std::string signature = Signature(data);
  auto startsWith = [&](std::string_view prefix) { return signature.starts_with(prefix); };
  if (startsWith("FFD8")) return "jpg";
  if (startsWith("0000100000")) return "tga";
  if (startsWith("474946383961") || startsWith("474946383761")) return "gif";
  if (startsWith("89504E47")) return "png";
  if (startsWith("424D")) return "bmp";
  if (startsWith("4D4D") || startsWith("4949")) return "tiff";
  if (startsWith("00001001002020")) return "ico";
  if (startsWith("464F524D")) return "iff";
  if (startsWith("52494646")) return "ani";
  return signature.substr(0, 10) + ".JPG";
}

bool IsFailedPicture(std::string_view data) {
  if (data.empty() || data == TransparentGif()) return true;
  // Only the text before the first zero byte is searched, so binary picture bytes after a zero are
  // not scanned for "404". With no zero byte the whole data is searched.
  return data.substr(0, data.find('\0')).find("404") != std::string_view::npos;
}

// For example, the title "a/b c" gives "abc". Bytes below 0x20 are dropped as well.
std::string ItemFolderName(std::string_view title) {
  static constexpr std::string_view removed = "/\\.% :\t*?\"><|";
  std::string name;
  for (size_t i = 0; i < title.size(); ++i) {
    const auto byte = static_cast<unsigned char>(title[i]);
    const auto next = i + 1 < title.size() ? static_cast<unsigned char>(title[i + 1]) : 0;
    if (text::IsGbkPair(byte, next)) {
      // A trail byte that equals "\" or "|" belongs to its character; a lead byte before "/" or
      // any other byte that cannot follow it stands alone, and the separator is removed as usual.
      name += title.substr(i, 2);
      ++i;
    } else if (removed.find(static_cast<char>(byte)) == std::string_view::npos && byte >= 0x20) {
      name += static_cast<char>(byte);
    }
  }
  return name;
}

void PictureDownloader::StartItem() {
  storedFiles_.clear();
  storageFailure_.reset();
}

bool PictureDownloader::GoOn(const PictureContext& context) const {
  // A missing stepBoundary counts as not stopped. A recorded storage failure blocks every later
  // picture of the item until StartItem clears it.
  return !storageFailure_ && (!context.stepBoundary || context.stepBoundary());
}

bool PictureDownloader::WritePicture(const std::string& path, std::string_view data, const PictureContext& context) {
  // A file not written whole is removed by the store, so no address points at half a picture.
  const std::optional<text::FileError> error = context.files.WriteFile(path, data);
  if (!error) {
    // Recorded relative to the image folder: folder "img" and path "img/x/a.jpg" give "x/a.jpg".
    storedFiles_.push_back(
        text::Utf8FromPath(text::PathFromUtf8(path).lexically_relative(text::PathFromUtf8(context.imageFolder))));
    return true;
  }
  // Only refusals that stop the run are kept. Any other write error fails just this picture, and
  // GoOn lets the next one proceed.
  if (error->StopsTheRun()) storageFailure_ = error;
  return false;
}

bool PictureDownloader::StorePicture(const std::string& address, const std::string& name, PictureContext& context) {
  // Read before the call because Get returns an empty string both after exhausted tries and for a
  // body that really was empty.
  const int failedBefore = context.fetcher.FailedRequests();
  const std::string data = context.fetcher.Get(address);
  // An answer that still failed after its tries (a reset, an error page, a body cut short) is not
  // the picture; an empty answer that arrived whole is stored as it came.
  if (context.fetcher.FailedRequests() > failedBefore ||
      !WritePicture(text::Utf8FromPath(text::PathFromUtf8(context.imageFolder) / (name + ".tbi")), data, context)) {
    // Counted for both fetch and write failures; the caller then adds no item.picture entry for
    // this picture.
    ++failedPictures_;
    return false;
  }
  return true;
}

std::string PictureDownloader::NextPictureName(const package::ItemRecord& item, const PictureContext& context) {
  // Two pictures of one worker named within one millisecond would get the same seed; the stamp is
  // kept strictly increasing per worker instead.
  long long stamp = NowMilliseconds(context.clock);
  // If the last stamp is 1000 and the clock still reads 1000, this gives 1001, and a further call
  // at 1000 gives 1002.
  if (stamp <= lastStamp_) stamp = lastStamp_ + 1;
  lastStamp_ = stamp;
  return text::Md5Text(std::to_string(stamp) + item.title + item.itemId);
}

void PictureDownloader::DownloadDescriptionPictures(package::ItemRecord& item, PictureContext& context) {
  struct Pass {
    std::string* textField;
    const char* pattern;
    bool fileUrl;
    bool logSecondFailure;
  };
  const Pass passes[] = {
      {&item.description, patterns::kDescriptionImage, true, false},
      {&item.wireless_desc, patterns::kWirelessImage, false, false},
      {&item.description, patterns::kBackgroundImage, true, true},
  };
  const std::string worker = WorkerLabel(context.workerIndex);
  const std::string progress = ItemOfTotal(context.rowNumber, context.totalItems);
  const fs::path itemFolder =
      text::PathFromUtf8(context.imageFolder) / text::PathFromUtf8(text::FileNameFromGbk(ItemFolderName(item.title)));

  for (const Pass& pass : passes) {
    // The single regex_ is recompiled for each pass, discarding the previous pass's matches. The
    // addresses are copied out before any download starts.
    regex_.Compile(pass.pattern, text::RegexPreset::Script);
    const size_t count = regex_.FindAll(*pass.textField);
    if (count == 0) continue;
    std::error_code folderError;
    // The folder is created only when a pass found pictures. An error that does not stop the run
    // is passed over here and surfaces as a failed write instead.
    fs::create_directories(itemFolder, folderError);
    if (folderError) {
      const text::FileError failure{text::Utf8FromPath(itemFolder), folderError.value()};
      if (failure.StopsTheRun()) {
        storageFailure_ = failure;
        return;
      }
    }
    std::vector<std::string> addresses;
    // Matches are counted from 1 here: GroupText(i, 1) is the first capture of match i.
    for (size_t i = 1; i <= count; ++i) addresses.push_back(regex_.GroupText(i, 1));
    const std::string n = std::to_string(count);

    for (size_t i = 1; i <= count; ++i) {
      if (!GoOn(context)) return;
      const std::string& g = addresses[i - 1];
      const std::string numbers = std::to_string(i) + "/" + n;
      if (context.pictureDownload == package::PictureDownload::PictureSpaceOnly &&
          g.find("taobao") == std::string::npos) {
        context.log(" " + worker + "  正在下载第:"_gbk + progress + " 个宝贝 描述图片 "_gbk + numbers +
                    "  非淘宝空间图片 已跳过"_gbk);
        continue;
      }
      context.log(" " + worker + "  正在下载第:"_gbk + progress + " 个宝贝 描述图片 "_gbk + numbers);
      std::string address = "http://" + g;
      for (size_t pos; (pos = address.find("amp;")) != std::string::npos;) address.erase(pos, 4);
      // The request-object fetch comes first. A name longer than 20 characters triggers a plain
      // Get and a fresh name from its data.
      auto fetchAndName = [&](std::string& data) {
        data = context.fetcher.GetThroughRequestObject(address);
        std::string name = text::Md5Text(g, true) + "." + PictureType(data);
        if (name.size() > 20) {
          data = context.fetcher.Get(address);
          name = text::Md5Text(g, true) + "." + PictureType(data);
        }
        return name;
      };
      std::string data;
      const int failedBefore = context.fetcher.FailedRequests();
      std::string name = fetchAndName(data);
      // A picture counts as failed when IsFailedPicture rejects its bytes or when the fetcher's
      // failure count rose during the fetch.
      bool failed = IsFailedPicture(data) || context.fetcher.FailedRequests() > failedBefore;
      // Only RetryThenDelete fetches again, and only once. The counter is read afresh so that the
      // first attempt's failure does not condemn the second.
      if (failed && context.pictureFailure == package::PictureFailureHandling::RetryThenDelete) {
        context.log(" " + worker + "  第:"_gbk + progress + " 个宝贝 描述图片 字节集为0 正在重新下载 "_gbk + numbers);
        const int retriedBefore = context.fetcher.FailedRequests();
        name = fetchAndName(data);
        failed = IsFailedPicture(data) || context.fetcher.FailedRequests() > retriedBefore;
        if (failed && pass.logSecondFailure) {
          context.log(" " + worker + "  第:"_gbk + progress +
                      " 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 "_gbk + numbers);
        }
      }
      if (!failed && !WritePicture(text::Utf8FromPath(itemFolder / text::PathFromUtf8(name)), data, context)) {
        ++failedPictures_;  // not stored: the address is not pointed at a file that is not there
        failed = true;
      }
      // On success, the remote address in the text becomes the stored path converted to GBK.
      if (!failed) {
        const fs::path localPath = itemFolder / text::PathFromUtf8(name);
        const std::string localText = text::Utf8ToGbk(text::Utf8FromPath(localPath));
        ReplaceIgnoringCase(*pass.textField, "http://" + g, pass.fileUrl ? "file://" + localText : localText);
      } else if (context.pictureFailure != package::PictureFailureHandling::Keep) {
        ReplaceIgnoringCase(*pass.textField, "http://" + g, "");
        if (context.pictureFailure == package::PictureFailureHandling::Delete) {
          context.log(" " + worker + "  第:"_gbk + progress + " 个宝贝 描述图片 字节集为0 已经删除 "_gbk + numbers);
        }
      }
    }
  }
}

void PictureDownloader::DownloadMainPictures(package::ItemRecord& item, WidenedPage& page, PictureContext& context) {
  const std::string progress = std::to_string(context.rowNumber) + "/" + std::to_string(context.totalItems);
  context.log("  开始下载 第："_gbk + progress + "  个宝贝   宝贝主图数据！"_gbk);
  // Mall and other pages mark their thumbnails differently. The text between the markers is
  // fetched with "http:" in front of it.
  const std::vector<std::string> values =
      item.isMall ? text::FindAllBetween(page.Text(), "<a href=\"#\"><img src=\"", "_60x60q90.jpg")
                  : text::FindAllBetween(page.Text(), "<img data-src=\"", "_50x50.jpg");
  const std::string n = std::to_string(values.size());
  for (size_t k = 1; k <= values.size(); ++k) {
    if (!GoOn(context)) return;
    context.log("  正在下载 第："_gbk + std::to_string(k) + "/" + n + "  张 宝贝主图数据... "_gbk);
    const std::string name = NextPictureName(item, context);
    if (!StorePicture("http:" + values[k - 1], name, context)) continue;
    // Appends "name:0:index:|;" in the Version4 layout and "name:1:index:|;" otherwise, with index
    // = k-1. The second picture in Version5 adds "<name>:1:1:|;". A skipped picture leaves its
    // index unused.
    item.picture += name + (context.mainPictureLayout == package::PackageLayout::Version4 ? ":0:" : ":1:") +
                    std::to_string(k - 1) + ":|;";
  }
  context.log("  下载完毕 第："_gbk + progress + "  个宝贝   宝贝主图数据！"_gbk);
}

void PictureDownloader::DownloadSkuPictures(package::ItemRecord& item, WidenedPage& page, PictureContext& context) {
  const std::string progress = std::to_string(context.rowNumber) + "/" + std::to_string(context.totalItems);
  context.log("  开始下载 第："_gbk + progress + "  个宝贝   销售属性图片数据！"_gbk);
  regex_.Compile(
      "<li data-value=\"(.*?)\".*?>\\r\\n.*?<a href=\"#\" style=\"background:url\\((.*?g)_.*? center no-repeat;\">",
      text::RegexPreset::Script);
  const size_t count = regex_.FindAll(page.Text());
  std::vector<std::pair<std::string, std::string>> matches;
  // Both captures are copied into strings before ForgetMatches drops the matches.
  for (size_t k = 1; k <= count; ++k) matches.emplace_back(regex_.GroupText(k, 1), regex_.GroupText(k, 2));
  regex_.ForgetMatches();  // they point into the widened page
  const std::string n = std::to_string(count);
  for (size_t k = 1; k <= count; ++k) {
    if (!GoOn(context)) return;
    context.log("  正在下载 第："_gbk + std::to_string(k) + "/" + n + "  张 销售属性图片数据... "_gbk);
    const std::string name = NextPictureName(item, context);
    // Read for each picture, so a layout change mid-item affects only pictures named afterwards.
    const bool in4x = context.skuPicturesIn4x && context.skuPicturesIn4x();
    if (!StorePicture("http:" + matches[k - 1].second, name, context)) continue;
    // Appends "name:1:0:value|;" in the 4x layout or "name:2:0:value|;" otherwise, where value is
    // the li's data-value capture.
    item.picture += name + (in4x ? ":1:0:" : ":2:0:") + matches[k - 1].first + "|;";
  }
  context.log("  下载完毕 第："_gbk + progress + "  个宝贝   销售属性图片数据！"_gbk);
}

}  // namespace vendral::item
