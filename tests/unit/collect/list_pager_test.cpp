/*
 * Drives ListPager through a fake browser whose loads stay pending until the test delivers them,
 * so every step of a shop or category listing can be checked between callbacks. RecordingFrontEnd
 * keeps the log lines, found rows, page-range questions and end reports the pager sends.
 * PagerFixture wires the browser, front end, a fixed clock and a ListingState into one pager. The
 * tests cover page counts at and above 35, cancelling at each stage, refusing a second or unusable
 * listing, an empty first page and security sightings.
 */
#include "collect/list_pager.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "text/gbk_codec.h"

namespace vendral::collect {
namespace {

// Listing pages are handled as GBK bytes, so fixture HTML written as UTF-8 literals is converted
// before the pager sees it.
std::string Gbk(const std::string& utf8) {
  return text::Utf8ToGbk(utf8);
}

class FixedClock final : public text::LocalClock {
 public:
  // A fixed time makes every log prefix the same known text, which RecordingFrontEnd checks and
  // cuts off by its length.
  text::LocalDateTime Now() const override { return {2014, 3, 9, 8, 5, 7, 0}; }
};

// A browser driven like a window's event loop: loads wait until the test delivers them, and Cancel
// delivers the pending load at once, marked cancelled.
class FakeBrowser final : public BrowserFetch {
 public:
  // Every requested address is recorded, including loads that are later cancelled, so tests can
  // compare the exact sequence of requests.
  void Load(const std::string& address, Callback done) override {
    loaded.push_back(address);
    pending.emplace_back(address, std::move(done));
  }
  // Each pending callback runs inside Cancel itself, with an empty body, its own address and the
  // cancelled flag set.
  void Cancel() override {
    while (!pending.empty()) {
      // The entry is moved out and popped before its callback runs, because the callback may call
      // Load and push onto this same deque.
      auto [address, done] = std::move(pending.front());
      pending.pop_front();
      done(BrowserPage{{}, address, 0, true});
    }
  }
  // Delivers the oldest pending load (its page, or an empty one).
  void DeliverOne() {
    // The entry is taken off the deque first for the same reason as in Cancel: answering a page
    // can start the next load.
    auto [address, done] = std::move(pending.front());
    pending.pop_front();
    BrowserPage page;
    if (const auto found = pages.find(address); found != pages.end()) page = found->second;
    // An address with no configured page is answered with an empty body, but still with its own
    // address as the final address.
    if (page.finalAddress.empty()) page.finalAddress = address;
    done(std::move(page));
  }
  // Delivers loads, including those the deliveries start, until none is pending.
  void DeliverAll() {
    while (!pending.empty()) DeliverOne();
  }

  // Keys must equal the exact address the pager builds, as ShopPage builds them; any other address
  // gets an empty page.
  std::map<std::string, BrowserPage> pages;
  std::vector<std::string> loaded;
  // Loads in request order; DeliverOne always answers the oldest one.
  std::deque<std::pair<std::string, Callback>> pending;
};

// Records what the listing asks of the front end; log lines as UTF-8 without their LogTime.
class RecordingFrontEnd final : public ListingFrontEnd {
 public:
  explicit RecordingFrontEnd(int rowsBefore) : rowCount(rowsBefore) {}

  // Each line must begin with the fixed clock's LogTime and end with CRLF. Both are cut off and
  // the rest is decoded from GBK, so expectations are plain UTF-8 text.
  void AppendLog(const std::string& line) override {
    const std::string prefix = text::LogTime(FixedClock().Now());
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(line.ends_with("\r\n"));
    logs.push_back(text::GbkToUtf8(line.substr(prefix.size(), line.size() - prefix.size() - 2)));
  }
  // Returns the running total, including rows that were in the list before the listing started.
  // For example, 10 earlier rows plus 2 found gives 12, the count the pager then logs.
  int RowsFound(std::vector<ItemRow> found) override {
    for (auto& row : found) rows.push_back(std::move(row));
    rowCount += static_cast<int>(found.size());
    return rowCount;
  }
  void AskPageRange(int lastPage) override { askedRanges.push_back(lastPage); }
  void ListingEnded(ListingEnd end) override { ends.push_back(end); }

  std::vector<std::string> logs;
  std::vector<ItemRow> rows;
  int rowCount;
  std::vector<int> askedRanges;
  std::vector<ListingEnd> ends;
};

// A search page in the "旺铺" shape with the given page info and item ids.
BrowserPage ListingPage(const std::string& pageInfo, const std::vector<int>& ids, int itemCount = 0) {
  // "共搜索到<span> N </span>" carries the item count, and "排序" and the closing "到第" bracket the item
  // links the way SearchArea cuts them. Each item gets a price of its id modulo 100.
  std::string page = "共搜索到<span> " + std::to_string(itemCount) + " </span>个符合条件的商品。<div>排序</div>" +
                     "<span class=\"page-info\">" + pageInfo + "</span>";
  for (int id : ids)
    page += "<a class=\"item-name\" href=\"//i/item.htm?id=" + std::to_string(id) + "\" target=\"_blank\">item " +
            std::to_string(id) + "</a><span class=\"c-price\">" + std::to_string(id % 100) + ".00</span>\n";
  page += "到第";
  return BrowserPage{Gbk(page), {}, 0, false};
}

const std::string kShopAddress = "http://shop.example/";
// The shop host appears twice, once as the host and once as a path segment, matching what
// ShopFirstPageAddress builds.
const std::string kFirstPage = "http://shop.example/shop.example/search.htm?search=y";
std::string ShopPage(int n) {
  return kFirstPage + "&pageNum=" + std::to_string(n);
}

// Members are built in declaration order, so the browser, front end, clock and state already exist
// when the pager takes references to them.
struct PagerFixture {
  explicit PagerFixture(int rowsBefore = 0) : frontEnd(rowsBefore) {}
  FakeBrowser browser;
  RecordingFrontEnd frontEnd;
  FixedClock clock;
  ListingState state;
  // Default endpoint settings decide the item-page host seen in the found rows' addresses.
  ListPager pager{browser, frontEnd, net::EndpointSettings{}, clock, state};
};

TEST(ListPager, ShopListingLogsEveryLineWithTheListsRunningTotal) {
  // Ten rows already sit in the list, so the logged totals are 12 and 13 rather than the page's
  // own counts of 2 and 1.
  PagerFixture f(10);
  f.browser.pages[kFirstPage] = ListingPage("1/2", {1, 2}, 3);
  f.browser.pages[ShopPage(1)] = ListingPage("1/2", {1, 2}, 3);
  f.browser.pages[ShopPage(2)] = ListingPage("2/2", {3}, 3);
  ASSERT_EQ(f.pager.Start(ListingMode::Shop, kShopAddress), ListingStart::Started);
  EXPECT_TRUE(f.pager.Running());
  f.browser.DeliverAll();

  // The first page is loaded twice: once to read the page count, and again as page 1 of the
  // listing.
  EXPECT_EQ(f.browser.loaded, (std::vector<std::string>{kFirstPage, ShopPage(1), ShopPage(2)}));
  EXPECT_EQ(f.frontEnd.logs, (std::vector<std::string>{
                                 "  共搜索到：3 个商品",
                                 "  宝贝页码从第 1 页到第  2  页下载，总页码数是 2 页！",
                                 "  线程：1  正在读取宝贝列表 第：  1 /2 页",
                                 "  线程：1  读取成功，成功提取了：  12  个宝贝",
                                 "  线程：1  正在读取宝贝列表 第：  2 /2 页",
                                 "  线程：1  读取成功，成功提取了：  13  个宝贝",
                                 "  宝贝下载完成 【共提取了：  13  个宝贝】",
                             }));
  ASSERT_EQ(f.frontEnd.rows.size(), 3u);
  EXPECT_EQ(f.frontEnd.rows[2], (ItemRow{"item 3", "3.00", "http://item.taobao.com/item.htm?id=3", "3"}));
  EXPECT_EQ(f.frontEnd.ends, std::vector<ListingEnd>{ListingEnd::Finished});
  EXPECT_FALSE(f.pager.Running());
  EXPECT_EQ(f.pager.State().lastPage, 2);
  EXPECT_EQ(f.pager.State().pagesRead, 2);
}

TEST(ListPager, MoreThan35PagesWaitsForAValidRange) {
  PagerFixture f;
  f.browser.pages[kFirstPage] = ListingPage("1/40", {1});
  ASSERT_EQ(f.pager.Start(ListingMode::Shop, kShopAddress), ListingStart::Started);
  f.browser.DeliverAll();
  // The question carries the last page, 40, and nothing beyond the first page is loaded while the
  // answer is awaited.
  EXPECT_EQ(f.frontEnd.askedRanges, std::vector<int>{40});
  EXPECT_EQ(f.browser.loaded.size(), 1u);

  // A span of 37 pages is refused, while 5 to 40 (36 pages) is accepted. After a refusal the pager
  // keeps running and loads nothing.
  const PageRangeCheck refused = f.pager.AnswerPageRange("1", "37");
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.error, PageRangeError::TooWideOrReversed);
  EXPECT_TRUE(f.pager.Running());
  EXPECT_TRUE(f.browser.pending.empty());

  EXPECT_TRUE(f.pager.AnswerPageRange("5", "40").accepted);
  f.browser.DeliverAll();
  // One load for the first page, then 36 for pages 5 through 40.
  ASSERT_EQ(f.browser.loaded.size(), 1u + 36u);
  EXPECT_EQ(f.browser.loaded[1], ShopPage(5));
  EXPECT_EQ(f.browser.loaded.back(), ShopPage(40));
  // The third log line follows the item-count and page-range lines, and shows the counter starting
  // at the chosen first page.
  EXPECT_EQ(f.frontEnd.logs[2], "  线程：1  正在读取宝贝列表 第：  5 /40 页");
  // Later pages have no configured body, so no rows are found and the final total stays 0.
  EXPECT_EQ(f.frontEnd.logs.back(), "  宝贝下载完成 【共提取了：  0  个宝贝】");
  EXPECT_EQ(f.frontEnd.ends, std::vector<ListingEnd>{ListingEnd::Finished});
  // Outside of a question the answer is refused without an error.
  const PageRangeCheck unasked = f.pager.AnswerPageRange("1", "2");
  EXPECT_FALSE(unasked.accepted);
  EXPECT_EQ(unasked.error, PageRangeError::None);
}

TEST(ListPager, Exactly35PagesAreReadWithoutAskingForARange) {
  PagerFixture f;
  f.browser.pages[kFirstPage] = ListingPage("1/35", {});
  f.pager.Start(ListingMode::Shop, kShopAddress);
  f.browser.DeliverAll();
  EXPECT_TRUE(f.frontEnd.askedRanges.empty());
  // The first page plus 35 listing pages, read without any question.
  EXPECT_EQ(f.browser.loaded.size(), 36u);
}

TEST(ListPager, CancelEndsOnceAndLoadsNothingMore) {
  {
    PagerFixture f;
    f.browser.pages[kFirstPage] = ListingPage("1/3", {1});
    f.browser.pages[ShopPage(1)] = ListingPage("1/3", {1});
    f.pager.Start(ListingMode::Shop, kShopAddress);
    // These two deliveries answer the first page and page 1. Answering page 1 starts the load of
    // page 2, which is still pending when Cancel is called.
    f.browser.DeliverOne();
    f.browser.DeliverOne();
    f.pager.Cancel();  // page 2 is loading
    // The cancelled page 2 ends the listing once, keeping the single row from page 1; pagesRead is
    // 2 even though the second load ended cancelled.
    f.browser.DeliverAll();
    EXPECT_EQ(f.browser.loaded, (std::vector<std::string>{kFirstPage, ShopPage(1), ShopPage(2)}));
    EXPECT_EQ(f.frontEnd.rows.size(), 1u);
    EXPECT_EQ(f.frontEnd.ends, std::vector<ListingEnd>{ListingEnd::Cancelled});
    EXPECT_EQ(f.pager.State().pagesRead, 2);
  }
  PagerFixture f;
  f.browser.pages[kFirstPage] = ListingPage("1/3", {1});
  f.pager.Start(ListingMode::Shop, kShopAddress);
  f.pager.Cancel();  // the first page is still loading
  f.browser.DeliverAll();
  EXPECT_EQ(f.browser.loaded.size(), 1u);
  EXPECT_EQ(f.frontEnd.ends, std::vector<ListingEnd>{ListingEnd::Cancelled});
  // A listing cancelled before its first page arrives logs nothing at all.
  EXPECT_TRUE(f.frontEnd.logs.empty());

  PagerFixture waiting;
  waiting.browser.pages[kFirstPage] = ListingPage("1/50", {});
  waiting.pager.Start(ListingMode::Shop, kShopAddress);
  waiting.browser.DeliverAll();
  // With the question open and no load pending, Cancel ends the listing. A second Cancel reports
  // no second end, and a new Start is accepted afterwards.
  waiting.pager.Cancel();  // the page-range question withdrawn
  waiting.pager.Cancel();
  EXPECT_EQ(waiting.frontEnd.ends, std::vector<ListingEnd>{ListingEnd::Cancelled});
  EXPECT_EQ(waiting.browser.loaded.size(), 1u);
  EXPECT_EQ(waiting.pager.Start(ListingMode::Shop, kShopAddress), ListingStart::Started);
  waiting.pager.Cancel();
}

TEST(ListPager, SecondListingIsRefusedWhileOneRuns) {
  PagerFixture f;
  f.browser.pages[kFirstPage] = ListingPage("1/1", {7});
  f.browser.pages[ShopPage(1)] = ListingPage("1/1", {7});
  f.pager.Start(ListingMode::Shop, kShopAddress);
  // The busy refusal only logs its line; the running listing keeps its rows and its shop host.
  EXPECT_EQ(f.pager.Start(ListingMode::Category, "http://other/?a=1&scid=5&b=2"), ListingStart::Busy);
  EXPECT_EQ(f.frontEnd.logs, std::vector<std::string>{"  正在列出宝贝，请等本次列出结束后再添加！"});
  f.browser.DeliverAll();
  EXPECT_EQ(f.frontEnd.rows.size(), 1u);
  EXPECT_EQ(f.pager.State().shopHost, "shop.example");
}

TEST(ListPager, UnusableAddressesAreRefusedWithTheirLine) {
  // An item-page host, an address with nothing after its host, and a category address whose scid
  // follows "?" rather than "&" each give Refused, one line and no load.
  const std::tuple<ListingMode, std::string, std::string> cases[] = {
      {ListingMode::Shop, "http://item.taobao.com/item.htm?id=1", "  店铺地址输入不正确，未识别到宝贝！"},
      {ListingMode::Shop, "http://shop.example", "  店铺地址输入不正确，未识别到宝贝！"},
      {ListingMode::Category, "http://shop.example/search.htm?scid=5", "  分类地址输入不正确，未识别到宝贝！"},
  };
  for (const auto& [mode, address, line] : cases) {
    PagerFixture f;
    EXPECT_EQ(f.pager.Start(mode, address), ListingStart::Refused) << address;
    EXPECT_EQ(f.frontEnd.logs, std::vector<std::string>{line}) << address;
    EXPECT_TRUE(f.browser.loaded.empty());
    EXPECT_FALSE(f.pager.Running());
  }
}

// No page is configured for this address, so its body is empty. The first logged line is the
// shop-address message even in category mode, and the address is still read as kind 2 with
// category "12".
TEST(ListPager, EmptyFirstPageLogsBothFailureLines) {
  PagerFixture f;
  const std::string address = "http://shop.example/category-12.htm?search=y";
  ASSERT_EQ(f.pager.Start(ListingMode::Category, address), ListingStart::Started);
  f.browser.DeliverAll();
  EXPECT_EQ(f.browser.loaded, std::vector<std::string>{address});
  EXPECT_EQ(f.frontEnd.logs, (std::vector<std::string>{"  店铺地址输入不正确，未识别到宝贝！", "  共搜索到： 个商品",
                                                       "  该分类未识别到宝贝！"}));
  EXPECT_EQ(f.frontEnd.ends, std::vector<ListingEnd>{ListingEnd::NoPages});
  EXPECT_EQ(f.pager.State().addressKind, 2);
  EXPECT_EQ(f.pager.State().categoryText, "12");
}

// Each security sighting on a page adds one lock line ahead of that page's reading line.
TEST(ListPager, SecuritySightingsAreLoggedBeforeThePageLine) {
  PagerFixture f;
  f.browser.pages[kFirstPage] = ListingPage("1/1", {});
  BrowserPage locked = ListingPage("1/1", {});
  locked.securitySightings = 2;
  f.browser.pages[ShopPage(1)] = locked;
  f.pager.Start(ListingMode::Shop, kShopAddress);
  f.browser.DeliverAll();
  ASSERT_GE(f.frontEnd.logs.size(), 5u);
  EXPECT_EQ(f.frontEnd.logs[2], "  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！");
  EXPECT_EQ(f.frontEnd.logs[3], "  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！");
  EXPECT_EQ(f.frontEnd.logs[4], "  线程：1  正在读取宝贝列表 第：  1 /1 页");
}

}  // namespace
}  // namespace vendral::collect
