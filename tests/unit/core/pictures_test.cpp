#include "item/pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "support/faulty_file_store.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/md5_text.h"
#include "text/utf8_path.h"

namespace vendral::item {
namespace {

using namespace text::literals;
namespace fs = std::filesystem;

const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\rIHDR", 8);
const std::string kTiff = std::string("MM\0*", 4) + "tiffdata";
const std::string kGif49(
    "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x91\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x21\xF9\x04"
    "\x01\x00\x00\x02\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x54\x01\x00\x3B",
    49);

TEST(Pictures, TypeSignaturesAndFailures) {
  const struct {
    std::string data;
    const char* type;
  } cases[] = {
      {"\xFF\xD8\xFF\xE0", "jpg"},
      {kPng, "png"},
      {kGif49, "gif"},
      {"BM\x36\x00", "bmp"},
      {kTiff, "tiff"},
      {std::string("\0\0\1\0\1\0\x20\x20", 8), "ico"},
      {std::string("\0\0\x10\0\0\0", 6), "tga"},
      {"FORM", "iff"},
      {"RIFF", "ani"},
      {"<html>", "3C68746D6C.JPG"},
      {"", ".JPG"},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureType(c.data), c.type) << c.type;
  EXPECT_TRUE(IsFailedPicture(""));
  EXPECT_TRUE(IsFailedPicture(kGif49));
  EXPECT_TRUE(IsFailedPicture("<h1>404 Not Found</h1>"));
  EXPECT_FALSE(IsFailedPicture(std::string("\xFF\xD8\0 404", 6)));  // "404" only after the first zero byte
  EXPECT_FALSE(IsFailedPicture(kPng));
}

TEST(Pictures, ItemFolderNameRemovesSeparatorsCharacterAware) {
  EXPECT_EQ(ItemFolderName("../a b/c:d*e?f\"g<h>i|j%k\\l\tm"), "abcdefghijklm");
  // 0x95 0x5C is one character whose trail byte is a backslash: it stays whole.
  EXPECT_EQ(ItemFolderName("x\x95\x5Cy"), "x\x95\x5Cy");
  EXPECT_EQ(ItemFolderName(std::string("/\0..", 4)), "");
  // A lead byte before "/" or "\\" that cannot be a trail byte there: the separator still goes.
  EXPECT_EQ(ItemFolderName("a\x95/b\x81"),
            "a\x95"
            "b\x81");
  EXPECT_EQ(text::FileNameFromGbk(ItemFolderName("\xB0/../x")).find('/'), std::string::npos);
}

// Answers by address; counts the requests per facility.
class FakeFetcher : public ItemFetcher {
 public:
  std::map<std::string, std::vector<std::string>> answers;  // successive answers per address
  std::set<std::string> failing;                            // addresses whose requests still fail after their tries
  std::vector<std::string> requests;
  int failed = 0;

  int FailedRequests() const override { return failed; }

  std::string FetchItemData(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string Get(const std::string& address) override { return Next("get " + address, address); }
  std::string GetWithHeaders(const std::string& address, const std::string&) override { return Get(address); }
  std::string GetThroughRequestObject(const std::string& address) override { return Next("com " + address, address); }

 private:
  std::string Next(const std::string& label, const std::string& address) {
    requests.push_back(label);
    if (failing.contains(address)) {
      ++failed;
      return "<html>500</html>";
    }
    auto& queue = answers[address];
    if (queue.empty()) return {};
    std::string answer = queue.front();
    if (queue.size() > 1) queue.erase(queue.begin());
    return answer;
  }
};

class FixedClock : public text::LocalClock {
 public:
  text::LocalDateTime Now() const override { return {2014, 12, 16, 9, 0, 0, 0}; }
};

class PicturesTest : public ::testing::Test {
 protected:
  // The modes as the options file stores them: download 1 all, 2 picture space only; failure 1 keep,
  // 2 delete, 3 retry then delete; the layout 4 or 5.
  PictureContext Context(int downloadMode, int failureMode, int layout = 5) {
    return PictureContext{fetcher_,
                          files_,
                          clock_,
                          [this](const std::string& line) { logs_.push_back(text::GbkToUtf8(line)); },
                          folder_.string(),
                          1,
                          1,
                          1,
                          static_cast<package::PictureDownload>(downloadMode),
                          static_cast<package::PictureFailureHandling>(failureMode),
                          static_cast<package::PackageLayout>(layout),
                          [] { return true; },
                          [] { return true; }};
  }

  testing::ScratchFolder scratch_;
  const fs::path& folder_ = scratch_.Path();
  FakeFetcher fetcher_;
  testing::FaultyFileStore files_;
  FixedClock clock_;
  std::vector<std::string> logs_;
};

TEST_F(PicturesTest, DescriptionPassesRewriteStoreAndApplyFailureModes) {
  fetcher_.answers["http://img.taobao.com/a.png"] = {kPng};
  fetcher_.answers["http://img.taobao.com/t.tif"] = {kTiff};
  fetcher_.answers["http://other.cn/x.jpg"] = {"\xFF\xD8"};
  fetcher_.answers["http://img.taobao.com/gone.jpg"] = {kGif49, "\xFF\xD8retry"};
  package::ItemRecord item;
  item.title = "A/B.C"_gbk;
  item.description =
      "<IMG class=\"\"x\"\" src=\"\"http://img.taobao.com/a.png\"\"><IMG src=\"\"http://img.taobao.com/t.tif\"\">"
      "<IMG src=\"\"http://other.cn/x.jpg\"\"><td background=\"\"http://img.taobao.com/gone.jpg\"\">";
  item.wireless_desc =
      "<wapDesc><img>http://img.taobao.com/a.png</img><img>http://img.taobao.com/none.jpg</img></wapDesc>";
  PictureDownloader downloader;
  auto context = Context(2, 3);
  downloader.DownloadDescriptionPictures(item, context);

  const fs::path itemFolder = folder_ / "ABC";
  const std::string png = text::Utf8FromPath(itemFolder / (text::Md5Text("img.taobao.com/a.png", true) + ".png"));
  const std::string tiff = text::Utf8FromPath(itemFolder / (text::Md5Text("img.taobao.com/t.tif", true) + ".tiff"));
  const std::string retried =
      text::Utf8FromPath(itemFolder / (text::Md5Text("img.taobao.com/gone.jpg", true) + ".jpg"));
  EXPECT_TRUE(fs::exists(png));
  EXPECT_TRUE(fs::exists(tiff));
  EXPECT_TRUE(fs::exists(retried));
  EXPECT_EQ(item.description, "<IMG class=\"\"x\"\" src=\"\"file://" + png + "\"\"><IMG src=\"\"file://" + tiff +
                                  "\"\"><IMG src=\"\"http://other.cn/x.jpg\"\"><td background=\"\"file://" + retried +
                                  "\"\">");
  // The unknown picture failed twice under mode 3: its address is removed, the element stays.
  EXPECT_EQ(item.wireless_desc, "<wapDesc><img>" + png + "</img><img></img></wapDesc>");
  // The four-letter type makes the name 21 characters long: fetched a second time, by the guarded fetch.
  EXPECT_EQ(std::count(fetcher_.requests.begin(), fetcher_.requests.end(), "get http://img.taobao.com/t.tif"), 1);
  EXPECT_EQ(std::count(fetcher_.requests.begin(), fetcher_.requests.end(), "com http://other.cn/x.jpg"), 0);
  EXPECT_EQ(std::count_if(logs_.begin(), logs_.end(),
                          [](const std::string& l) { return l.find("非淘宝空间图片 已跳过") != std::string::npos; }),
            1);
}

TEST_F(PicturesTest, FailureModesKeepAndDelete) {
  for (int mode : {1, 2}) {
    package::ItemRecord item;
    item.title = "t";
    item.description = "<IMG src=\"\"http://h/404.jpg\"\">";
    fetcher_.answers["http://h/404.jpg"] = {"404 not found"};
    PictureDownloader downloader;
    auto context = Context(1, mode);
    downloader.DownloadDescriptionPictures(item, context);
    EXPECT_EQ(item.description, mode == 1 ? "<IMG src=\"\"http://h/404.jpg\"\">" : "<IMG src=\"\"\"\">") << mode;
  }
}

TEST_F(PicturesTest, MainAndSkuPictureListIn4xForm) {
  fetcher_.answers["http://img.example/1.jpg"] = {"one"};
  package::ItemRecord item;
  item.title = "t";
  item.itemId = "9";
  item.itemPage =
      "<img data-src=\"//img.example/1.jpg_50x50.jpg\"><img data-src=\"//img.example/2.jpg_50x50.jpg\">"
      "<img data-src=\"//img.example/3.jpg_50x50.jpg\">"
      "<li data-value=\"1627207:28320\" title=\"x\">\r\n<a href=\"#\" "
      "style=\"background:url(//img.example/s.jpg_30x30.jpg) "
      "center no-repeat;\">";
  PictureDownloader downloader;
  auto context = Context(1, 3, 4);
  context.skuPicturesIn4x = [] { return true; };
  WidenedPage page(item.itemPage);
  downloader.DownloadMainPictures(item, page, context);
  downloader.DownloadSkuPictures(item, page, context);

  // Same millisecond for every picture: the names still differ.
  std::vector<std::string> names;
  for (long long stamp = 1418691600000; stamp < 1418691600004; ++stamp)
    names.push_back(text::Md5Text(std::to_string(stamp) + "t9"));
  EXPECT_EQ(item.picture,
            names[0] + ":0:0:|;" + names[1] + ":0:1:|;" + names[2] + ":0:2:|;" + names[3] + ":1:0:1627207:28320|;");
  EXPECT_TRUE(fs::exists(folder_ / (names[0] + ".tbi")));
  EXPECT_EQ(fetcher_.requests.back(), "get http://img.example/s.jpg");
}

// A picture whose request still failed is neither stored nor referenced, nor is one that could not
// be written; both are counted, so the item is incomplete.
TEST_F(PicturesTest, FailedDownloadsAndWritesAreNotReferencedAsStored) {
  fetcher_.answers["http://img.example/1.jpg"] = {"one"};
  fetcher_.failing = {"http://img.example/2.jpg", "http://img.taobao.com/b.png"};
  fetcher_.answers["http://img.taobao.com/a.png"] = {kPng};
  package::ItemRecord item;
  item.title = "t";
  item.itemId = "9";
  item.itemPage = "<img data-src=\"//img.example/1.jpg_50x50.jpg\"><img data-src=\"//img.example/2.jpg_50x50.jpg\">";
  item.description = "<IMG src=\"\"http://img.taobao.com/a.png\"\"><IMG src=\"\"http://img.taobao.com/b.png\"\">";
  PictureDownloader downloader;
  auto context = Context(1, 1);
  WidenedPage page(item.itemPage);
  downloader.DownloadMainPictures(item, page, context);
  downloader.DownloadDescriptionPictures(item, context);
  EXPECT_EQ(downloader.FailedPictures(), 1);
  EXPECT_EQ(std::count(item.picture.begin(), item.picture.end(), '|'), 1) << item.picture;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);  // one .tbi, one folder
  EXPECT_NE(item.description.find("file://"), std::string::npos);
  EXPECT_NE(item.description.find("http://img.taobao.com/b.png"), std::string::npos) << "kept as it was";

  // The folder cannot be written: nothing is referenced as stored.
  package::ItemRecord second = item;
  second.picture.clear();
  second.description = "<IMG src=\"\"http://img.taobao.com/a.png\"\">";
  auto unwritable = Context(1, 1);
  unwritable.imageFolder = "/proc/vendral-no-such/pictures";
  WidenedPage secondPage(second.itemPage);
  downloader.DownloadMainPictures(second, secondPage, unwritable);
  downloader.DownloadDescriptionPictures(second, unwritable);
  EXPECT_EQ(second.picture, "");
  EXPECT_EQ(second.description, "<IMG src=\"\"http://img.taobao.com/a.png\"\">");
  EXPECT_EQ(downloader.FailedPictures(), 1 + 2 + 1);
}

}  // namespace
}  // namespace vendral::item
