// "添加到列表" through a window without a display, against the simulated marketplace: single items,
// shops page by page, the page-range question answered, refused, cancelled and closed, and the
// window listing as `vendral-cli add` does.
#include "desktop/listing_collect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/program_sources.h"
#include "cli/cli_commands.h"
#include "fake_view.h"
#include "marketsim/marketsim.h"
#include "marketsim/shop_pages.h"
#include "net/cookie_store.h"
#include "text/gbk_codec.h"

namespace vendral::desktoptest {
namespace {

// A log line without its time stamp, which tells nothing apart.
std::string WithoutStamp(std::string line) {
  const size_t stamp = line.find("  ");
  return stamp == std::string::npos ? line : line.substr(stamp);
}

std::vector<std::string> Described(const std::vector<loopback::RecordedRequest>& requests) {
  std::vector<std::string> described;
  for (const auto& request : requests) {
    std::string text =
        std::to_string(request.localPort) + (request.tls ? " tls " : " ") + request.method + " " + request.target;
    for (const auto& [name, value] : request.headers) text += "\n" + name + ": " + value;
    described.push_back(text + "\n" + request.body);
  }
  std::sort(described.begin(), described.end());
  return described;
}

// What one listing did: its rows, its log lines without stamps, the requests it made.
struct ListingResult {
  std::vector<collect::ItemRow> rows;
  std::vector<std::string> log;
  std::vector<std::string> requests;
};

class ListingCollectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("listing-collect-" + std::to_string(::getpid())));
    std::filesystem::remove_all(*folder_);
    std::filesystem::create_directories(*folder_);
    marketsim::SimOptions options;
    options.outDir = (*folder_ / "sim").string();
    sim_ = new marketsim::MarketSim(options);
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  static void TearDownTestSuite() {
    delete sim_;
    std::filesystem::remove_all(*folder_);
    delete folder_;
  }

  void SetUp() override {
    sim_->SetSecurityCheck(false);
    const auto loaded = net::LoadEndpointSettings(sim_->EndpointsFile());
    ASSERT_TRUE(loaded.settings) << loaded.error;
    endpoints_ = *loaded.settings;
    collect_ = Make(std::chrono::milliseconds(200));
    target_ = TargetFor(list_, log_);
  }
  void TearDown() override { collect_.reset(); }

  std::unique_ptr<desktop::ListingCollect> Make(std::chrono::milliseconds pageTime) {
    return std::make_unique<desktop::ListingCollect>(desktop::ListingCollect::Setup{
        .state = state_,
        .net = app::MakeNetContext(endpoints_, std::make_shared<net::CookieStore>()),
        .endpoints = endpoints_,
        .dataFolder = folder_->string(),
        .clock = clock_,
        .minimumPageTime = pageTime,
    });
  }
  desktop::CollectTarget TargetFor(collect::ItemList& list, std::vector<std::string>& log) {
    desktop::CollectTarget target;
    target.view = &view_;
    target.post = gate_;
    target.list = &list;
    target.appendRow = [&list](collect::ItemRow row) { list.Append(std::move(row)); };
    target.appendLog = [&log](const std::string& message) { log.push_back(text::GbkToUtf8(message)); };
    target.appendLine = [&log](const std::string& line) {
      std::string shown = text::GbkToUtf8(line);
      if (shown.ends_with("\r\n")) shown.resize(shown.size() - 2);
      log.push_back(WithoutStamp(shown));
    };
    return target;
  }
  bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  bool ListingEnds(desktop::ListingCollect& collect, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (collect.ListingRunning()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (view_.Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  ListingResult ListWithCli(const std::string& mode, const std::string& address, const std::string& pages) {
    const std::string list = (*folder_ / "cli-list.txt").string();
    std::filesystem::remove(list);
    std::vector<std::string> args = {"add",
                                     "--mode",
                                     mode,
                                     "--list",
                                     list,
                                     "--page-wait-ms",
                                     "0",
                                     "--endpoints",
                                     sim_->EndpointsFile(),
                                     "--data-dir",
                                     (*folder_ / "cli").string()};
    if (!pages.empty()) args.insert(args.end(), {"--pages", pages});
    args.push_back(address);
    const std::vector<std::string> before = Described(sim_->RecordedRequests());
    std::ostringstream out;
    std::ostringstream err;
    cli::RunCli(args, out, err);
    ListingResult result;
    result.requests = Since(before);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) result.log.push_back(WithoutStamp(line));
    std::ifstream rows(list, std::ios::binary);
    if (rows) result.rows = collect::ReadListFile(rows);
    return result;
  }

  ListingResult ListInWindow(const std::string& mode, const std::string& address, const std::string& pages) {
    // A jar of its own, as the command line starts with, and no waiting between pages.
    const std::unique_ptr<desktop::ListingCollect> collect = Make(std::chrono::milliseconds(0));
    collect::ItemList list;
    ListingResult result;
    desktop::CollectTarget target = TargetFor(list, result.log);
    state_.collectMode = mode == "shop" ? collect::CollectMode::Shop : collect::CollectMode::Category;
    const std::vector<std::string> before = Described(sim_->RecordedRequests());
    view_.pageRange.reset();
    collect->AddAddress(text::GbkToUtf8(address), target);
    if (!pages.empty()) {
      EXPECT_TRUE(view_.WaitFor([&] { return view_.pageRange.has_value(); }));
      if (view_.pageRange) {
        const size_t dash = pages.find('-');
        EXPECT_EQ(view_.pageRange->confirm(pages.substr(0, dash), pages.substr(dash + 1)), "");
      }
    }
    EXPECT_TRUE(ListingEnds(*collect, 240));
    result.requests = Since(before);
    result.rows = list.Rows();
    return result;
  }

  std::vector<std::string> Since(const std::vector<std::string>& before) const {
    const std::vector<std::string> after = Described(sim_->RecordedRequests());
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    return made;
  }

  static std::filesystem::path* folder_;
  static marketsim::MarketSim* sim_;
  net::EndpointSettings endpoints_;
  FakeView view_;
  std::shared_ptr<desktop::PostGate> gate_ = std::make_shared<desktop::PostGate>(view_);
  app::AppState state_;
  text::SystemLocalClock clock_;
  collect::ItemList list_;
  std::vector<std::string> log_;
  desktop::CollectTarget target_;
  std::unique_ptr<desktop::ListingCollect> collect_;
};

std::filesystem::path* ListingCollectTest::folder_ = nullptr;
marketsim::MarketSim* ListingCollectTest::sim_ = nullptr;

// One click, one request off the UI thread, one row with the address as typed; a page without an
// item gives the failure line.
TEST_F(ListingCollectTest, SingleItemsAreAddedOffTheUiThread) {
  state_.collectMode = collect::CollectMode::SingleItem;
  const std::string address = text::GbkToUtf8(sim_->ItemAddress(marketsim::fixture::kShirtWithSkus));
  collect_->AddAddress(address, target_);
  collect_->AddAddress(address, target_);
  collect_->AddAddress("请输入宝贝地址", target_);
  collect_->AddAddress("   ", target_);  // nothing typed: nothing asked
  EXPECT_EQ(list_.RowCount(), 0);        // the answers come through the window's event loop
  ASSERT_TRUE(view_.WaitFor([&] { return list_.RowCount() == 2 && log_.size() == 1; }));
  EXPECT_EQ(list_.Rows()[0].id, std::to_string(marketsim::fixture::kShirtWithSkus));
  EXPECT_EQ(text::GbkToUtf8(list_.Rows()[1].address), address);
  EXPECT_EQ(log_[0], "  地址输入不正确，未识别到宝贝！");
}

// An answer that comes after the window's behaviour has gone is dropped.
TEST_F(ListingCollectTest, AnswersAfterTheWindowAreDropped) {
  state_.collectMode = collect::CollectMode::SingleItem;
  collect_->AddAddress(text::GbkToUtf8(sim_->ItemAddress(marketsim::fixture::kShirtWithSkus)), target_);
  gate_->Shut();
  collect_.reset();  // joins the request
  EXPECT_EQ(view_.Drain(), 0);
  EXPECT_EQ(list_.RowCount(), 0);
}

// A shop of fewer than 36 pages is read whole, rows appearing page by page, and a second listing
// while it runs is refused with a line of its own.
TEST_F(ListingCollectTest, ShopIsListedPageByPage) {
  state_.collectMode = collect::CollectMode::Shop;
  const std::string shop = text::GbkToUtf8(sim_->ShopAddress(3));
  collect_->AddAddress(shop, target_);
  EXPECT_TRUE(collect_->ListingRunning());
  collect_->AddAddress(shop, target_);
  EXPECT_TRUE(Logged("  正在列出宝贝，请等本次列出结束后再添加！"));
  ASSERT_TRUE(view_.WaitFor([&] { return list_.RowCount() > 0; }));
  EXPECT_TRUE(collect_->ListingRunning());
  ASSERT_TRUE(ListingEnds(*collect_, 240));
  EXPECT_TRUE(Logged("  宝贝下载完成 【共提取了：  " + std::to_string(list_.RowCount()) + "  个宝贝】"));
  EXPECT_FALSE(view_.pageRange);
}

// More than 35 pages: the range is asked; a wrong range is refused with its error and the question
// stays, a right one reads just those pages.
TEST_F(ListingCollectTest, LongShopAsksForARange) {
  state_.collectMode = collect::CollectMode::Shop;
  collect_->AddAddress(text::GbkToUtf8(sim_->ShopAddress(0)), target_);
  ASSERT_TRUE(view_.WaitFor([&] { return view_.pageRange.has_value(); }));
  EXPECT_EQ(view_.pageRange->caption, "待列出宝贝数量太多！");
  EXPECT_EQ(view_.pageRange->note,
            "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！");
  const std::tuple<const char*, const char*, const char*> refused[] = {
      {"1", "37", "超始页大于结束页或间隔大于35页！请修改！"}, {"5", "3", "超始页大于结束页或间隔大于35页！请修改！"},
      {"0", "3", "起始页或结束页输入有误！请修改！"},          {"a", "3", "起始页或结束页输入有误！请修改！"},
      {"39", "41", "起始页或结束页输入有误！请修改！"},
  };
  for (const auto& [first, last, error] : refused) EXPECT_EQ(view_.pageRange->confirm(first, last), error) << first;
  EXPECT_EQ(view_.pageRange->confirm("39", "40"), "");
  ASSERT_TRUE(ListingEnds(*collect_, 120));
  EXPECT_TRUE(Logged("  线程：1  正在读取宝贝列表 第：  39 /40 页"));
  EXPECT_FALSE(Logged("  线程：1  正在读取宝贝列表 第：  38 /40 页"));
  EXPECT_GT(list_.RowCount(), 0);
}

// Closing the range question (close box, Escape) ends the listing with nothing added and one line
// saying so; the next listing starts as usual.
TEST_F(ListingCollectTest, LeavingTheRangeQuestionCancelsTheListing) {
  state_.collectMode = collect::CollectMode::Shop;
  collect_->AddAddress(text::GbkToUtf8(sim_->ShopAddress(0)), target_);
  ASSERT_TRUE(view_.WaitFor([&] { return view_.pageRange.has_value(); }));
  const size_t linesBefore = log_.size();
  auto closed = view_.pageRange->closed;
  view_.pageRange.reset();
  closed();
  ASSERT_TRUE(ListingEnds(*collect_));
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_EQ(std::vector<std::string>(log_.begin() + static_cast<long>(linesBefore), log_.end()),
            std::vector<std::string>{"  未输入页码范围，已取消本次列出，没有添加宝贝！"});

  collect_->AddAddress(text::GbkToUtf8(sim_->ShopAddress(6)), target_);
  ASSERT_TRUE(ListingEnds(*collect_, 120));
  EXPECT_GT(list_.RowCount(), 0);
}

// The window lists through the engine of `vendral-cli add`: for shops of all seven page layouts,
// categories of the three address kinds and a shop behind the security check, both front ends give
// the same rows, the same log lines and the same requests.
TEST_F(ListingCollectTest, WindowAndCommandLineListAlike) {
  struct Case {
    std::string mode, address, pages;
    bool securityCheck;
  };
  std::vector<Case> cases;
  for (int shop = 0; shop < 7; ++shop) {
    // Shops 0 and 2 have more than 35 pages and take a range.
    cases.push_back({"shop", sim_->ShopAddress(shop), shop == 0 ? "3-38" : shop == 2 ? "1-36" : "", false});
  }
  for (int shop : {1, 4}) {
    const marketsim::Shop& seller = sim_->GetCatalogue().Shops()[static_cast<size_t>(shop)];
    for (const marketsim::ShopCategory& category : seller.categories)
      cases.push_back({"category", marketsim::ShopCategoryAddress(seller, category, sim_->Hosts()), "", false});
  }
  cases.push_back({"shop", sim_->ShopAddress(5), "", true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    sim_->SetSecurityCheck(c.securityCheck);
    const ListingResult cli = ListWithCli(c.mode, c.address, c.pages);
    const ListingResult window = ListInWindow(c.mode, c.address, c.pages);
    EXPECT_FALSE(cli.log.empty());
    EXPECT_FALSE(cli.requests.empty());
    EXPECT_EQ(window.log, cli.log);
    EXPECT_TRUE(window.rows == cli.rows);
    EXPECT_EQ(window.requests, cli.requests);
    EXPECT_EQ(window.rows.empty(), c.securityCheck);
  }
}

// The spreadsheet view writes temp.xlsx in the data folder and hands it to the default program;
// when nothing opens it, the window says where it is.
TEST_F(ListingCollectTest, SpreadsheetViewOpensTheWrittenFile) {
  list_.Append({text::Utf8ToGbk("名称"), "1.00", "http://x/1", "1"});
  collect_->ShowInSpreadsheet(target_);
  const std::string sheet = (*folder_ / "temp.xlsx").string();
  EXPECT_EQ(view_.opened, std::vector<std::string>{sheet});
  EXPECT_TRUE(std::filesystem::exists(sheet));
  view_.opens = false;
  collect_->ShowInSpreadsheet(target_);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0], "提示: 系统无法打开这个文件，请手动打开：\n" + sheet);
}

}  // namespace
}  // namespace vendral::desktoptest
