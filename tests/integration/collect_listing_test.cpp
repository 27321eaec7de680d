// vendral-cli add and sheet in-process against the simulator: single items, categories of each
// address kind, whole shops in all seven listing shapes, page ranges and the security check.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "app/package_generator.h"
#include "cli/cli_commands.h"
#include "collect/headless_browser.h"
#include "collect/item_address.h"
#include "collect/listing_page.h"
#include "marketsim/marketsim.h"
#include "marketsim/shop_pages.h"
#include "net/cookie_store.h"
#include "net/endpoint_settings.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"

namespace vendral {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

std::vector<collect::ItemRow> ReadRows(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return collect::ReadListFile(in);
}

std::vector<std::string> Ids(const std::vector<collect::ItemRow>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.id);
  return ids;
}

std::vector<std::string> Ids(const std::vector<int64_t>& numbers) {
  std::vector<std::string> ids;
  for (int64_t id : numbers) ids.push_back(std::to_string(id));
  return ids;
}

class CollectListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_.Path() / "sim");
    marketsim::SimOptions options;
    options.outDir = (scratch_.Path() / "sim").string();
    sim_ = std::make_unique<marketsim::MarketSim>(options);
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }

  // Runs vendral-cli add with no page wait; the log and errors are kept as UTF-8.
  int Add(const std::string& mode, const std::string& address, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"add",
                                     "--mode",
                                     mode,
                                     "--list",
                                     List().string(),
                                     "--page-wait-ms",
                                     "0",
                                     "--endpoints",
                                     sim_->EndpointsFile(),
                                     "--data-dir",
                                     (scratch_.Path() / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(address);
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunCli(args, out, err);
    log_ = out.str();
    errors_ = err.str();
    return status;
  }

  fs::path List() const { return scratch_.Path() / "list.txt"; }
  const marketsim::Shop& ShopAt(int index) const { return sim_->GetCatalogue().Shops()[static_cast<size_t>(index)]; }
  std::vector<int64_t> ShopItems(int index, int64_t category = 0) const {
    return ShopAt(index).ItemsIn(sim_->GetCatalogue(), category);
  }
  size_t ListingRequests(int shop) const {
    size_t count = 0;
    for (const auto& entry : sim_->RequestLog())
      if (entry.listener == "shop" + std::to_string(shop)) ++count;
    return count;
  }

  testing::ScratchFolder scratch_;
  std::unique_ptr<marketsim::MarketSim> sim_;
  std::string log_;
  std::string errors_;
};

TEST_F(CollectListingTest, ShopsOfAllSevenShapesAreListedWhole) {
  // Shops 1 and 3 to 6 have at most 35 pages; shop 2 has 36 and is read whole through a range.
  const std::pair<int, std::vector<std::string>> shops[] = {
      {1, {}}, {2, {"--pages", "1-36"}}, {3, {}}, {4, {}}, {5, {}}, {6, {}}};
  std::vector<std::string> expected;
  for (const auto& [shop, extra] : shops) {
    ASSERT_EQ(Add("shop", sim_->ShopAddress(shop), extra), 0) << shop << log_ << errors_;
    const std::vector<std::string> ids = Ids(ShopItems(shop));
    expected.insert(expected.end(), ids.begin(), ids.end());
    EXPECT_NE(log_.find("  宝贝下载完成 【共提取了：  " + std::to_string(expected.size()) + "  个宝贝】\n"),
              std::string::npos)
        << log_;
  }
  const std::vector<collect::ItemRow> rows = ReadRows(List());
  EXPECT_EQ(Ids(rows), expected);
  for (const auto& row : rows) {
    EXPECT_EQ(row.address, sim_->ItemAddress(std::stoll(row.id)));
    const marketsim::Item* item = sim_->GetCatalogue().FindItem(std::stoll(row.id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(row.name, item->titleHtml);
    EXPECT_EQ(text::TrimBlanks(row.price), item->price);
  }
}

TEST_F(CollectListingTest, EachShapeIsMatchedByItsOwnTemplate) {
  const auto endpoints = net::LoadEndpointSettings(sim_->EndpointsFile());
  ASSERT_TRUE(endpoints.settings);
  collect::ListingMatcher matcher(*endpoints.settings);
  for (const auto& shop : sim_->GetCatalogue().Shops()) {
    marketsim::ListingRequest request;
    request.linkBase = "http://" + sim_->Hosts().shops[static_cast<size_t>(shop.index)] + "/search.htm?search=y";
    const std::string page = marketsim::BuildListingPage(sim_->GetCatalogue(), shop, sim_->Hosts(), request);
    const collect::ListingMatch match = matcher.Match(collect::SearchArea(page));
    EXPECT_EQ(match.templateNumber, static_cast<int>(shop.shape)) << shop.index;
    EXPECT_EQ(match.rows.size(), std::min(shop.items.size(), static_cast<size_t>(shop.perPage))) << shop.index;
  }
}

TEST_F(CollectListingTest, ShopOfFortyPagesReadsTheChosenRangeAfterTheExistingRows) {
  std::ofstream(List(), std::ios::binary) << "old||1||2.00||http://x/1\r\nbroken line\r\n";
  ASSERT_EQ(Add("shop", sim_->ShopAddress(0), {"--pages", "5-40"}), 0) << log_ << errors_;
  const auto& shop = ShopAt(0);
  const std::vector<int64_t> all = ShopItems(0);
  std::vector<std::string> expected = {"1"};
  const std::vector<std::string> tail = Ids(std::vector<int64_t>(all.begin() + 4 * shop.perPage, all.end()));
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(Ids(ReadRows(List())), expected);
  EXPECT_NE(log_.find("  线程：1  正在读取宝贝列表 第：  5 /40 页\n"), std::string::npos);
  EXPECT_EQ(log_.find("第：  4 /40 页"), std::string::npos);
  // The first page counted, then pages 5 to 40.
  EXPECT_EQ(ListingRequests(0), 1u + 36u);
  // The whole list is written back in the export form: the malformed line is gone.
  const std::string written = ReadBytes(List());
  EXPECT_TRUE(written.starts_with("old||1||2.00||http://x/1\r\n")) << written.substr(0, 80);
  EXPECT_EQ(written.find("broken line"), std::string::npos);
}

TEST_F(CollectListingTest, CategoriesOfEachAddressKind) {
  const auto& shop = ShopAt(1);
  std::vector<std::string> expected;
  for (const auto& category : shop.categories) {
    const std::string address = marketsim::ShopCategoryAddress(shop, category, sim_->Hosts());
    ASSERT_EQ(Add("category", address), 0) << address << log_;
    const std::vector<std::string> ids = Ids(ShopItems(1, category.id));
    ASSERT_FALSE(ids.empty());
    expected.insert(expected.end(), ids.begin(), ids.end());
  }
  EXPECT_EQ(Ids(ReadRows(List())), expected);
}

TEST_F(CollectListingTest, RangeMissingOrInvalidReadsNothingBeyondTheFirstPage) {
  std::ofstream(List(), std::ios::binary) << "kept ||1||||http://x/1\r\nno newline at end";
  const std::string before = ReadBytes(List());
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "一次性列出宝贝太多有可能引起淘宝锁定IP！"},
      {{"--pages", "40-40"}, "起始页或结束页输入有误！请修改！"},
      {{"--pages", "1-37"}, "超始页大于结束页或间隔大于35页！请修改！"},
  };
  for (const auto& [extra, text] : cases) {
    sim_->ClearRequestLog();
    EXPECT_EQ(Add("shop", sim_->ShopAddress(0), extra), 4) << text;
    EXPECT_NE(errors_.find(text), std::string::npos) << errors_;
    EXPECT_EQ(ListingRequests(0), 1u);
    EXPECT_EQ(ReadBytes(List()), before);
  }
  // A listing of 35 pages ignores --pages.
  EXPECT_EQ(Add("shop", sim_->ShopAddress(1), {"--pages", "40-40"}), 0);
}

TEST_F(CollectListingTest, SecurityCheckLogsTheLockLineAndFindsNothing) {
  sim_->SetSecurityCheck(true);
  EXPECT_EQ(Add("shop", sim_->ShopAddress(1)), 1);
  EXPECT_NE(log_.find("  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！\n"), std::string::npos) << log_;
  EXPECT_NE(log_.find("  该店铺未识别到宝贝！\n"), std::string::npos) << log_;
  EXPECT_FALSE(fs::exists(List()));
}

TEST_F(CollectListingTest, SingleItemsKeepTheAddressAsTyped) {
  using marketsim::fixture::kHostile;
  using marketsim::fixture::kItemIdInputOnly;
  for (int64_t id : {kHostile, kItemIdInputOnly, kItemIdInputOnly}) {
    const std::string address = sim_->ItemAddress(id).substr(std::string("http://").size());
    ASSERT_EQ(Add("item", address), 0) << log_;
    EXPECT_EQ(log_, "");
  }
  const std::vector<collect::ItemRow> rows = ReadRows(List());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, std::to_string(kHostile));
  EXPECT_EQ(rows[0].address, sim_->ItemAddress(kHostile).substr(7));
  EXPECT_EQ(rows[0].price, "");
  EXPECT_EQ(rows[1], rows[2]);
  const std::string before = ReadBytes(List());

  EXPECT_EQ(Add("item", sim_->ItemAddress(12345)), 1);
  EXPECT_TRUE(log_.ends_with("  地址输入不正确，未识别到宝贝！\n")) << log_;
  EXPECT_EQ(Add("item", "请输入宝贝地址"), 1);
  EXPECT_TRUE(log_.ends_with("  地址输入不正确，未识别到宝贝！\n")) << log_;
  EXPECT_EQ(ReadBytes(List()), before);
}

TEST_F(CollectListingTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"add"},
      {"add", "--mode", "item", "http://x/"},
      {"add", "--mode", "items", "--list", "l.txt", "http://x/"},
      {"add", "--mode", "shop", "--list", "l.txt", "--pages", "5", "http://x/"},
      {"add", "--mode", "shop", "--list", "l.txt", "--page-wait-ms", "-1", "http://x/"},
      {"add", "--mode", "shop", "--list", "l.txt", "http://x/", "http://y/"},
      {"sheet", "--list", "missing.txt", "--out", "x.xlsx"},
      {"sheet", "--out", "x.xlsx"},
  };
  for (const auto& args : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunCli(args, out, err), 2) << args.size();
    EXPECT_FALSE(err.str().empty());
  }
}

TEST_F(CollectListingTest, SheetOfAListFile) {
  ASSERT_EQ(Add("shop", sim_->ShopAddress(6)), 0);
  const fs::path sheet = scratch_.Path() / "temp.xlsx";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::RunCli({"sheet", "--list", List().string(), "--out", sheet.string()}, out, err), 0) << err.str();
  EXPECT_GT(fs::file_size(sheet), 0u);
}

TEST_F(CollectListingTest, AsynchronousSingleItemsCallBackOnce) {
  const auto endpoints = net::LoadEndpointSettings(sim_->EndpointsFile());
  ASSERT_TRUE(endpoints.settings);
  collect::AddAddressRunner runner(app::MakeNetContext(*endpoints.settings, std::make_shared<net::CookieStore>()));
  std::promise<collect::AddAddressResult> first;
  std::promise<collect::AddAddressResult> second;
  runner.Start(sim_->ItemAddress(marketsim::fixture::kFood), [&](collect::AddAddressResult r) { first.set_value(r); });
  runner.Start(sim_->ItemAddress(999), [&](collect::AddAddressResult r) { second.set_value(r); });
  const collect::AddAddressResult found = first.get_future().get();
  ASSERT_TRUE(found.row);
  EXPECT_EQ(found.row->id, std::to_string(marketsim::fixture::kFood));
  const collect::AddAddressResult missing = second.get_future().get();
  EXPECT_FALSE(missing.row);
  EXPECT_FALSE(missing.failureMessage.empty());
}

TEST_F(CollectListingTest, HeadlessBrowserFollowsRedirectsAndHoldsEachPageTheMinimumTime) {
  const auto endpoints = net::LoadEndpointSettings(sim_->EndpointsFile());
  ASSERT_TRUE(endpoints.settings);
  const auto context = app::MakeNetContext(*endpoints.settings, std::make_shared<net::CookieStore>());
  collect::HeadlessBrowser browser(context, *endpoints.settings, std::chrono::milliseconds(150));
  sim_->SetSecurityCheck(true);
  std::promise<collect::BrowserPage> loaded;
  const auto started = std::chrono::steady_clock::now();
  browser.Load(sim_->ShopAddress(3), [&](collect::BrowserPage page) { loaded.set_value(std::move(page)); });
  const collect::BrowserPage page = loaded.get_future().get();
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
  EXPECT_TRUE(page.finalAddress.starts_with("http://" + endpoints.settings->securityCheckHost + "/query.htm"))
      << page.finalAddress;
  EXPECT_EQ(page.securitySightings, 1);
  EXPECT_FALSE(page.html.empty());

  // A Cancel while nothing is pending leaves the next load alone.
  sim_->SetSecurityCheck(false);
  browser.Cancel();
  std::promise<collect::BrowserPage> next;
  browser.Load(sim_->ShopAddress(3), [&](collect::BrowserPage p) { next.set_value(std::move(p)); });
  const collect::BrowserPage nextPage = next.get_future().get();
  EXPECT_FALSE(nextPage.cancelled);
  EXPECT_EQ(nextPage.finalAddress, sim_->ShopAddress(3));
  EXPECT_EQ(nextPage.securitySightings, 0);

  // Cancel ends a pending load at once, still with its callback.
  collect::HeadlessBrowser slow(context, *endpoints.settings, std::chrono::seconds(30));
  std::promise<collect::BrowserPage> cancelled;
  slow.Load(sim_->ShopAddress(3), [&](collect::BrowserPage p) { cancelled.set_value(std::move(p)); });
  slow.Cancel();
  auto future = cancelled.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(future.get().cancelled);
}

}  // namespace
}  // namespace vendral
