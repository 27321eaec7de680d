/*
 * Runs one item at a time through ItemWorker::ProcessItem against a simulated marketplace,
 * checking the package row it gives, the routes it asks and the log lines it writes. RouterFetcher
 * turns each request into a RecordedRequest for SimRouter, records the route that answered, and
 * returns nothing for dropped routes or non-200 replies. The fixture builds one catalogue and
 * router shared by every case and points every endpoint host at the router's main or TLS host.
 * Process then sets up a one-row run, hands a fresh fetcher to a fresh worker, and copies out the
 * routes and failed parts before the worker and its fetcher are gone.
 */
#include "run/item_worker.h"

#include <gtest/gtest.h>

#include <set>

#include "marketsim/catalogue.h"
#include "marketsim/sim_router.h"
#include "recording_shell.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"

namespace vendral::run {
namespace {

// Answers the worker's requests from the simulated marketplace's router directly, without sockets;
// routes named in `dropped` answer nothing, as a failed request does.
class RouterFetcher : public item::ItemFetcher {
 public:
  RouterFetcher(marketsim::SimRouter& router, std::set<std::string> dropped)
      : router_(router), dropped_(std::move(dropped)) {}

  // The last two arguments are ignored; the request asks the item page path on the main host with
  // the id as query.
  std::string FetchItemData(const std::string& itemId, const std::string&, const std::string&) override {
    return Serve("http://" + router_.Hosts().main + "/item.htm?id=" + itemId, "");
  }
  std::string Get(const std::string& address) override { return Serve(address, ""); }
  std::string GetWithHeaders(const std::string& address, const std::string& headerLines) override {
    return Serve(address, headerLines);
  }
  std::string GetThroughRequestObject(const std::string& address) override { return Serve(address, ""); }

  // Holds every route the router matched, in request order, dropped ones included, since each
  // route is recorded before the drop check.
  std::vector<std::string> routes;

 private:
  std::string Serve(const std::string& address, const std::string& headerLines) {
    loopback::RecordedRequest request;
    request.method = "GET";
    request.version = "HTTP/1.1";
    // The host lies between the "//" and the next slash. With no slash after it, substr to npos
    // takes the rest as host and the target becomes "/".
    const size_t hostStart = address.find("//") + 2;
    const size_t pathStart = address.find('/', hostStart);
    const std::string host = address.substr(hostStart, pathStart - hostStart);
    request.target = pathStart == std::string::npos ? "/" : address.substr(pathStart);
    request.tls = address.starts_with("https://");
    request.headers.emplace_back("Host", host);
    // headerLines holds CRLF-separated "Name: value" lines. Blanks after the colon are skipped, a
    // line without a colon is ignored, and the last line may lack its CRLF.
    for (size_t start = 0; start < headerLines.size();) {
      size_t end = headerLines.find("\r\n", start);
      if (end == std::string::npos) end = headerLines.size();
      const std::string line = headerLines.substr(start, end - start);
      if (const size_t colon = line.find(':'); colon != std::string::npos) {
        const size_t value = line.find_first_not_of(' ', colon + 1);
        request.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
      }
      start = end + 2;
    }
    marketsim::Listener listener;
    // Only the scheme picks the listener: https goes to the TLS role and everything else to the
    // main role, whatever the host.
    listener.role = request.tls ? marketsim::ListenerRole::kTls : marketsim::ListenerRole::kMain;
    const marketsim::RoutedReply routed = router_.Handle(listener, request);
    routes.push_back(routed.route);
    // A dropped route and any status but 200 both give an empty body, the same answer a failed
    // request gives.
    if (dropped_.contains(routed.route) || routed.reply.status != 200) return {};
    return routed.reply.body;
  }

  marketsim::SimRouter& router_;
  std::set<std::string> dropped_;
};

class FixedClock : public text::LocalClock {
 public:
  // The same local time on every call, so two rows built in one test can be compared as whole
  // strings.
  text::LocalDateTime Now() const override { return {2014, 12, 16, 9, 30, 5, 0}; }
};

// Host names only: the fetcher routes by path and never connects.
marketsim::SimHosts SimHostsFor(const marketsim::Catalogue& catalogue) {
  // Shop N gets sim.shopN:80, in the catalogue's shop order.
  marketsim::SimHosts hosts{"sim.main:80", "sim.tls:443", "sim.security:80", {}};
  for (size_t shop = 0; shop < catalogue.Shops().size(); ++shop)
    hosts.shops.push_back("sim.shop" + std::to_string(shop) + ":80");
  return hosts;
}

class ItemWorkerTest : public ::testing::Test {
 protected:
  // The initialisers rely on declaration order: scratch_ exists before propsCache_ takes its
  // folder, and catalogue_ before router_ and SimHostsFor read it.
  ItemWorkerTest()
      : catalogue_(marketsim::Catalogue::Build(1, marketsim::Catalogue::FixtureCount())),
        router_(catalogue_, SimHostsFor(catalogue_), {}, marketsim::RouterSettings{}),
        propsCache_((scratch_.Path() / "options").string()) {
    // The four page and tool hosts share the router's main host; only the stock host is the TLS
    // one.
    endpoints_.itemPageHost = endpoints_.mallItemPageHost = endpoints_.mobileDetailHost = endpoints_.toolsHost =
        router_.Hosts().main;
    endpoints_.stockHost = router_.Hosts().tls;
    // Pictures, failure handling and layout are set once here. Tests change only the rules and
    // terms, between calls of Process.
    settings_.mirrors.pictureDownload = package::PictureDownload::All;
    settings_.mirrors.pictureFailure = package::PictureFailureHandling::RetryThenDelete;
    settings_.mirrors.layout = package::PackageLayout::Version5;
    run_.outputFolder = scratch_.Path().string() + "/";
    run_.packageBaseName = "pkg";
  }

  // Processes one item with a fresh worker; returns its package row, if any.
  std::optional<std::string> Process(int64_t id, std::set<std::string> dropped = {}) {
    // One row whose id is the item id. Index 0 below names it, and totalItems gives the "1/1" seen
    // in the log lines.
    run_.rows = {collect::ItemRow{"name", "", "", std::to_string(id)}};
    run_.rowKeys = {1};
    run_.totalItems = 1;
    auto fetcher = std::make_unique<RouterFetcher>(router_, std::move(dropped));
    // A raw pointer is kept because the worker takes ownership of the fetcher.
    fetcher_ = fetcher.get();
    ItemWorkerEnvironment environment{shell_,
                                      clock_,
                                      endpoints_,
                                      credentials_,
                                      [this] { return settings_; },
                                      propsCache_,
                                      files_,
                                      [this] { return terms_; }};
    ItemWorker worker(1, environment, std::move(fetcher));
    ItemOutcome outcome = worker.ProcessItem(0, run_);
    // Copied while the worker, and so the fetcher, still lives; fetcher_ points at a freed object
    // once Process returns.
    routes_ = fetcher_->routes;
    failedParts_ = outcome.failedParts;
    return outcome.row;
  }

  testing::ScratchFolder scratch_;
  text::DiskFileStore files_;
  marketsim::Catalogue catalogue_;
  marketsim::SimRouter router_;
  net::EndpointSettings endpoints_;
  item::CategoryPropsCache propsCache_;
  std::vector<item::Credential> credentials_{{"12345678", std::string(32, 'a')}};
  SettingsSnapshot settings_;
  collect::ItemList list_;
  testing::RecordingShell shell_{list_};
  FixedClock clock_;
  RunState run_;
  RouterFetcher* fetcher_ = nullptr;
  std::vector<std::string> routes_;
  std::vector<std::string> failedParts_;
  std::shared_ptr<const text::TermFinder> terms_ = std::make_shared<const text::TermFinder>();
};

TEST_F(ItemWorkerTest, ItemWithTitleGivesItsRowAndLogsEachStep) {
  const auto row = Process(marketsim::fixture::kShirtWithSkus);
  ASSERT_TRUE(row);
  // Each piece is looked for as a substring anywhere in the row; field order is not checked.
  for (const char* piece : {"50000436", "20000:3226292;13021751:573570674;", "YH-T2051,", ":1:0:|;"})
    EXPECT_NE(row->find(piece), std::string::npos) << piece;
  for (const char* route : {"item", "wdetail", "props", "stock"})
    EXPECT_NE(std::find(routes_.begin(), routes_.end(), route), routes_.end()) << route;
  // Each log line must appear once, for item 1 of a total of 1, named by its row name.
  EXPECT_EQ(shell_.CountLogsContaining("线程：1  开始下载 第：1/1 个宝贝:name"), 1u);
  EXPECT_EQ(shell_.CountLogsContaining("线程：1  获取成功 第：1/1 个宝贝   基本信息！"), 1u);
  EXPECT_EQ(shell_.CountLogsContaining("线程：1  成功获取 第：1/1  个宝贝   描述信息！"), 1u);
}

TEST_F(ItemWorkerTest, ItemWithoutTitleFailsAfterItsRequests) {
  // The item data is the only source of the title: without it the item fails, with no row.
  EXPECT_FALSE(Process(marketsim::fixture::kShirtWithSkus, {"item"}));
  EXPECT_FALSE(Process(99999999999));  // not in the catalogue: the router answers 404
}

TEST_F(ItemWorkerTest, PartialAnswersLeaveOnlyTheirFieldsEmpty) {
  // The same item is processed twice by fresh workers, once with every route answering and once
  // with three routes dropped.
  const auto whole = Process(marketsim::fixture::kShirtWithSkus);
  const auto partial = Process(marketsim::fixture::kShirtWithSkus, {"wdetail", "stock", "props"});
  ASSERT_TRUE(whole);
  ASSERT_TRUE(partial) << "an item with a title still gives a row";
  // The rows differ, so the dropped routes did feed the whole row.
  EXPECT_NE(*whole, *partial);
  // Category properties and typed values need the mobile detail and the property tool; the title,
  // the category and the page's own sales properties do not.
  for (const char* piece : {"20000:3226292;", "YH-T2051,"}) EXPECT_EQ(partial->find(piece), std::string::npos) << piece;
  for (const char* piece : {"50000436", "1627207:28320;"}) EXPECT_NE(partial->find(piece), std::string::npos) << piece;
}

// The seller's rules apply as the row is built: at their defaults the row is the one without them.
TEST_F(ItemWorkerTest, SellerRulesShapeTheRowAndLeaveItAsItWasAtTheirDefaults) {
  // The row before this test sets any seller rule.
  const auto plain = Process(marketsim::fixture::kFood);
  item::SellerRulesText defaults;
  defaults.priceFactor = "1";
  defaults.priceAdd = "0";
  defaults.priceRound = "cent";
  defaults.titleMaxBytes = "0";
  // Factor 1, add 0, cent rounding and a zero title limit must change nothing: the row has to
  // equal plain exactly.
  settings_.mirrors.rules = item::ReadSellerRules(defaults).rules;
  EXPECT_EQ(Process(marketsim::fixture::kFood), plain);

  item::SellerRulesText rules;
  rules.priceFactor = "2";
  rules.stockFixed = "4";
  rules.titlePrefix = "[copy]";
  settings_.mirrors.rules = item::ReadSellerRules(rules).rules;
  const auto shaped = Process(marketsim::fixture::kFood);
  ASSERT_TRUE(plain && shaped);
  // At factor 2 the first SKU's 17.17 becomes 34.34, and the fixed stock replaces 93 with 4 for
  // each of the three SKUs, so the quantity checked next is 3 × 4 = 12.
  EXPECT_NE(plain->find("17.17:93::122216348:3423505;"), std::string::npos);
  EXPECT_NE(shaped->find("34.34:4::122216348:3423505;33.06:4::122216348:3423502;31.80:4::122216348:3423501;"),
            std::string::npos);
  EXPECT_NE(shaped->find(",0,12,7,"), std::string::npos) << "the quantity is the stocks' sum";
  // The prefix goes right after the row's leading |*| marker, ahead of the item's own title.
  EXPECT_TRUE(shaped->starts_with("|*|[copy]"));
}

// A price rule that takes a price below one cent: the item fails, logged with the price and the rule.
TEST_F(ItemWorkerTest, PriceRulesGivingNoValidPriceFailTheItem) {
  item::SellerRulesText rules;
  rules.priceAdd = "-100";
  settings_.mirrors.rules = item::ReadSellerRules(rules).rules;
  // Adding −100 to the first SKU's 17.17 gives a negative price, below 0.01, so the item gives no
  // row.
  EXPECT_FALSE(Process(marketsim::fixture::kFood));
  EXPECT_EQ(shell_.CountLogsContaining("低于0.01，不生成：(price_add=-100) name"), 1u);
  // A second log line starts the computed price with its minus sign.
  EXPECT_EQ(shell_.CountLogsContaining("价格规则算出的价格 -"), 1u);
}

TEST_F(ItemWorkerTest, DroppedTermsLeaveTheTitleAndAreLogged) {
  const auto plain = Process(marketsim::fixture::kFood);
  ASSERT_TRUE(plain && plain->starts_with("|*|"));
  // The title sits between the three-character |*| marker and the first comma.
  const std::string title = plain->substr(3, plain->find(',') - 3);
  // The title's first character stands in for a banned term.
  const std::string term = title.substr(0, text::GbkCharacterLength(title, 0));
  terms_ = std::make_shared<const text::TermFinder>(std::vector<std::string>{term});
  item::SellerRulesText rules;
  rules.titleDropTerms = "1";
  settings_.mirrors.rules = item::ReadSellerRules(rules).rules;
  const auto dropped = Process(marketsim::fixture::kFood);
  ASSERT_TRUE(dropped);
  const std::string newTitle = dropped->substr(3, dropped->find(',') - 3);
  // On failure the GBK title is shown as UTF-8 so it reads in the test output.
  EXPECT_EQ(newTitle.find(term), std::string::npos) << text::GbkToUtf8(newTitle);
  EXPECT_EQ(shell_.CountLogsContaining("个宝贝 标题去掉了极限词：" + text::GbkToUtf8(term)), 1u);
}

TEST_F(ItemWorkerTest, StoppedRunAbandonsTheItem) {
  // The gate is stopped before ProcessItem is called, yet exactly one request still goes out, as
  // the route count shows.
  run_.gate.Stop();
  EXPECT_FALSE(Process(marketsim::fixture::kShirtWithSkus));
  EXPECT_EQ(routes_.size(), 1u) << "no request after the first step boundary";
}

}  // namespace
}  // namespace vendral::run
