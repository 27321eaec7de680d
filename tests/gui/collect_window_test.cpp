#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/package_generator.h"
#include "cli/cli_commands.h"
#include "gui/collect/page_range_window.h"
#include "gui/collect/window_collect_actions.h"
#include "gui/common/qt_text.h"
#include "gui/windows/cookie_mirror.h"
#include "gui/windows/web_profile.h"
#include "gui_test_registry.h"
#include "marketsim/marketsim.h"
#include "marketsim/shop_pages.h"
#include "net/cookie_store.h"
#include "text/gbk_literal.h"

namespace vendral::guitest {
namespace {

using namespace text::literals;
constexpr int kListingMs = 60000;

// A log line as both front ends show it, without its time stamp (which tells nothing apart and
// drops its zero fields).
QString WithoutStamp(const QString& line) {
  static const QRegularExpression stamp(QStringLiteral("^\\d+年\\d+月\\d+日(\\d+时(\\d+分(\\d+秒)?)?)?"));
  return QString(line).remove(stamp);
}

// A request as the simulator received it, all but the connection it came on.
std::string Described(const loopback::RecordedRequest& request) {
  std::string text =
      std::to_string(request.localPort) + (request.tls ? " tls " : " ") + request.method + " " + request.target;
  for (const auto& [name, value] : request.headers) text += "\n" + name + ": " + value;
  return text + "\n" + request.body;
}

std::vector<std::string> Described(const std::vector<loopback::RecordedRequest>& requests) {
  std::vector<std::string> described;
  for (const auto& request : requests) described.push_back(Described(request));
  std::sort(described.begin(), described.end());
  return described;
}

// What one listing did: its rows, its log lines without stamps, the requests it made.
struct ListingResult {
  std::vector<collect::ItemRow> rows;
  QStringList log;
  std::vector<std::string> requests;
};

// "添加到列表" from the window against the simulated marketplace: single items, shops page by page
// through the listing engine, the page-range window, the security check and a login mirrored from
// the browser profile into the listing's cookie jar; and the window and vendral-cli listing alike.
class CollectWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(data_.isValid());
    marketsim::SimOptions options;
    options.outDir = data_.filePath(QStringLiteral("sim")).toStdString();
    sim_ = std::make_unique<marketsim::MarketSim>(options);
    QVERIFY2(sim_->Start(), sim_->Error().c_str());
    const auto endpoints = net::LoadEndpointSettings(sim_->EndpointsFile());
    QVERIFY2(endpoints.settings, endpoints.error.c_str());
    endpoints_ = *endpoints.settings;
    profile_ = std::make_unique<gui::WebProfile>(data_.filePath(QStringLiteral("data")),
                                                 gui::ReadTrustedCertificates(endpoints_.caFile));
    mirror_ = std::make_unique<gui::CookieMirror>(*profile_->Profile()->cookieStore(), cookies_);
    window_ = std::make_unique<QWidget>();
    actions_ = MakeActions(cookies_, std::chrono::milliseconds(200));
    target_.window = window_.get();
    target_.list = &list_;
    target_.appendRow = [this](collect::ItemRow row) { list_.Append(std::move(row)); };
    target_.appendLog = [this](const std::string& message) { log_ << gui::FromGbk(message); };
    target_.appendLine = [this](const std::string& line) { log_ << WithoutStamp(gui::FromLogLine(line)); };
  }

  void cleanupTestCase() {
    actions_.reset();
    window_.reset();
    mirror_.reset();
    profile_.reset();
    sim_.reset();
  }

  void init() {
    list_.Clear();
    log_.clear();
    sim_->SetSecurityCheck(false);
  }

  // One click, one request off the UI thread, one row with the address as typed; a page without an
  // item gives the failure line.
  void singleItemsAreAddedWithoutBlockingTheWindow() {
    state_.collectMode = collect::CollectMode::SingleItem;
    const QString address = gui::FromGbk(sim_->ItemAddress(marketsim::fixture::kShirtWithSkus));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(1);
    actions_->AddAddress(address, target_);
    actions_->AddAddress(address, target_);
    actions_->AddAddress(QStringLiteral("请输入宝贝地址"), target_);
    QTRY_COMPARE_WITH_TIMEOUT(list_.RowCount(), 2, kListingMs);
    QTRY_COMPARE_WITH_TIMEOUT(log_.size(), 1, kListingMs);
    QVERIFY(ticks > 0);
    QCOMPARE(list_.Rows()[0].id, std::to_string(marketsim::fixture::kShirtWithSkus));
    QCOMPARE(gui::FromGbk(list_.Rows()[1].address), address);
    QCOMPARE(log_.first(), QStringLiteral("  地址输入不正确，未识别到宝贝！"));
  }

  // A shop of fewer than 36 pages is read whole, rows appearing page by page, and a second listing
  // while it runs is refused with a line of its own.
  void shopIsListedPageByPage() {
    state_.collectMode = collect::CollectMode::Shop;
    const QString shop = gui::FromGbk(sim_->ShopAddress(3));
    actions_->AddAddress(shop, target_);
    QVERIFY(actions_->ListingRunning());
    actions_->AddAddress(shop, target_);
    QVERIFY(log_.contains(QStringLiteral("  正在列出宝贝，请等本次列出结束后再添加！")));
    // Rows arrive while the listing still runs, page by page.
    QTRY_VERIFY_WITH_TIMEOUT(list_.RowCount() > 0, kListingMs);
    QVERIFY(actions_->ListingRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs * 4);
    QVERIFY(list_.RowCount() > 0);
    QVERIFY(log_.contains(QStringLiteral("  宝贝下载完成 【共提取了：  %1  个宝贝】").arg(list_.RowCount())));
    QVERIFY(actions_->OpenRangeWindow() == nullptr);
  }

  // More than 35 pages: the range window opens; a wrong range keeps it open with its error, a right
  // one reads just those pages.
  void longShopAsksForARange() {
    state_.collectMode = collect::CollectMode::Shop;
    actions_->AddAddress(gui::FromGbk(sim_->ShopAddress(0)), target_);
    QTRY_VERIFY_WITH_TIMEOUT(actions_->OpenRangeWindow() != nullptr, kListingMs);
    gui::PageRangeWindow* window = actions_->OpenRangeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("待列出宝贝数量太多！"));
    QCOMPARE(window->size(), QSize(361, 169));
    auto* first = window->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    auto* last = window->findChild<QLineEdit*>(QStringLiteral("编辑框2"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("确定"));
    auto* error = window->findChild<QLabel*>(QStringLiteral("错误提示"));
    QVERIFY(first && last && ok && error);
    QVERIFY(!error->isVisible());
    first->setText(QStringLiteral("1"));
    last->setText(QStringLiteral("37"));
    ok->click();
    QVERIFY(window->isVisible());
    QCOMPARE(error->text(), QStringLiteral("超始页大于结束页或间隔大于35页！请修改！"));
    first->setText(QStringLiteral("39"));
    last->setText(QStringLiteral("40"));
    ok->click();
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs * 2);
    QVERIFY(log_.contains(QStringLiteral("  线程：1  正在读取宝贝列表 第：  39 /40 页")));
    QVERIFY(!log_.contains(QStringLiteral("  线程：1  正在读取宝贝列表 第：  38 /40 页")));
    QVERIFY(list_.RowCount() > 0);
  }

  // The close box and Escape leave the range window: the listing ends with nothing added and one
  // line saying so, and the next listing starts as usual.
  void rangeWindowCanBeLeft_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
  }
  void rangeWindowCanBeLeft() {
    QFETCH(bool, escape);
    state_.collectMode = collect::CollectMode::Shop;
    window_->show();
    actions_->AddAddress(gui::FromGbk(sim_->ShopAddress(0)), target_);
    QTRY_VERIFY_WITH_TIMEOUT(actions_->OpenRangeWindow() != nullptr, kListingMs);
    QPointer<gui::PageRangeWindow> window = actions_->OpenRangeWindow();
    QTRY_VERIFY(window->isVisible());
    const qsizetype linesBefore = log_.size();
    if (escape)
      QTest::keyClick(window, Qt::Key_Escape);
    else
      window->close();
    QTRY_VERIFY(!actions_->ListingRunning());
    QTRY_VERIFY(window.isNull() || !window->isVisible());
    QCOMPARE(list_.RowCount(), 0);
    QCOMPARE(log_.mid(linesBefore), QStringList{QStringLiteral("  未输入页码范围，已取消本次列出，没有添加宝贝！")});
    window_->hide();

    actions_->AddAddress(gui::FromGbk(sim_->ShopAddress(6)), target_);
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs);
    QVERIFY(list_.RowCount() > 0);
  }

  // Behind the security check the listing logs the lock line once for its one page and finds
  // nothing; a login in the shared browser profile reaches the listing's jar and the same shop
  // lists its items. A cookie a listing request receives reaches the profile, and a cookie the
  // profile drops leaves the jar.
  void loginInTheProfileAppliesToListings() {
    sim_->SetSecurityCheck(true);
    state_.collectMode = collect::CollectMode::Shop;
    const QString shop = gui::FromGbk(sim_->ShopAddress(3));
    actions_->AddAddress(shop, target_);
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs);
    QCOMPARE(log_.count(QStringLiteral("  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！")), 1);
    QCOMPARE(list_.RowCount(), 0);

    QWebEngineView login;
    login.setPage(profile_->NewPage(&login));
    QSignalSpy loaded(&login, &QWebEngineView::loadFinished);
    login.load(QUrl(QStringLiteral("https://%1/").arg(gui::FromFileName(sim_->Hosts().tls))));
    QVERIFY(loaded.wait(kListingMs));
    login.page()->runJavaScript(
        QStringLiteral("document.querySelector('[name=TPL_username]').value = 'tester';"
                       "document.querySelector('[name=TPL_password]').value = 'secret';"
                       "document.getElementById('J_Form').submit();"));
    QTRY_VERIFY_WITH_TIMEOUT(login.title() == QStringLiteral("登录成功"), kListingMs);
    QTRY_VERIFY_WITH_TIMEOUT(JarHolds("login_token"), kListingMs);

    log_.clear();
    actions_->AddAddress(shop, target_);
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs * 4);
    QVERIFY(list_.RowCount() > 0);
    QVERIFY(std::none_of(log_.begin(), log_.end(),
                         [](const QString& line) { return line.contains(QStringLiteral("淘宝锁定")); }));

    // The page client keeps what a reply sets in the jar; the mirror hands it to the profile.
    QWebEngineCookieStore* profileCookies = profile_->Profile()->cookieStore();
    QSignalSpy added(profileCookies, &QWebEngineCookieStore::cookieAdded);
    cookies_->Store("127.0.0.1", "seen", "yes; path=/");
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(added.begin(), added.end(),
                                         [](const QList<QVariant>& signal) {
                                           const auto cookie = signal.at(0).value<QNetworkCookie>();
                                           return cookie.name() == "seen" && cookie.value() == "yes";
                                         }),
                             kListingMs);
    profileCookies->deleteAllCookies();
    QTRY_VERIFY_WITH_TIMEOUT(!JarHolds("login_token") && !JarHolds("seen"), kListingMs);
  }

  // The window lists through the engine of `vendral-cli add`: for shops of all seven page layouts,
  // categories of the three address kinds and a shop behind the security check, both front ends
  // give the same rows, the same log lines and the same requests.
  void windowAndCommandLineListAlike_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("securityCheck");
    for (int shop = 0; shop < 7; ++shop) {
      // Shops 0 and 2 have more than 35 pages and take a range.
      const QString pages = shop == 0 ? QStringLiteral("3-38") : shop == 2 ? QStringLiteral("1-36") : QString();
      QTest::addRow("shop %d", shop) << QStringLiteral("shop") << gui::FromGbk(sim_->ShopAddress(shop)) << pages
                                     << false;
    }
    for (int shop : {1, 4}) {
      const marketsim::Shop& seller = sim_->GetCatalogue().Shops()[static_cast<size_t>(shop)];
      for (const marketsim::ShopCategory& category : seller.categories)
        QTest::addRow("shop %d category of kind %d", shop, static_cast<int>(category.kind))
            << QStringLiteral("category")
            << gui::FromGbk(marketsim::ShopCategoryAddress(seller, category, sim_->Hosts())) << QString() << false;
    }
    QTest::newRow("security check") << QStringLiteral("shop") << gui::FromGbk(sim_->ShopAddress(5)) << QString()
                                    << true;
  }
  void windowAndCommandLineListAlike() {
    QFETCH(QString, mode);
    QFETCH(QString, address);
    QFETCH(QString, pages);
    QFETCH(bool, securityCheck);
    sim_->SetSecurityCheck(securityCheck);
    const ListingResult cli = ListWithCli(mode, address, pages);
    const ListingResult window = ListInWindow(mode, address, pages);
    QVERIFY(!cli.log.isEmpty());
    QVERIFY(!cli.requests.empty());
    QCOMPARE(window.log, cli.log);
    QVERIFY(window.rows == cli.rows);
    QVERIFY(window.requests == cli.requests);
    QCOMPARE(window.rows.empty(), securityCheck);
  }

  // The spreadsheet view writes temp.xlsx in the data folder and hands it to the default program.
  void spreadsheetViewOpensTheWrittenFile() {
    list_.Append({"名称"_gbk, "1.00", "http://x/1", "1"});
    actions_->ShowInSpreadsheet(target_);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_.first(), QUrl::fromLocalFile(data_.filePath(QStringLiteral("temp.xlsx"))));
    QVERIFY(QFile::exists(data_.filePath(QStringLiteral("temp.xlsx"))));
  }

 private:
  std::unique_ptr<gui::WindowCollectActions> MakeActions(std::shared_ptr<net::CookieStore> jar,
                                                         std::chrono::milliseconds pageTime) {
    return std::make_unique<gui::WindowCollectActions>(gui::WindowCollectActions::Setup{
        .state = state_,
        .net = app::MakeNetContext(endpoints_, std::move(jar)),
        .endpoints = endpoints_,
        .dataFolder = data_.path().toStdString(),
        .clock = clock_,
        .openFile = [this](const QUrl& file) { opened_ << file; },
        .minimumPageTime = pageTime,
    });
  }

  bool JarHolds(const std::string& name) const {
    const long long now = static_cast<long long>(std::time(nullptr));
    const auto lines = cookies_->Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      const auto cookie = net::ParseCookieLine(line);
      return cookie && cookie->name == name && (cookie->expires == 0 || cookie->expires > now);
    });
  }

  std::vector<std::string> RequestsSince(const std::vector<std::string>& before) const {
    const std::vector<std::string> after = Described(sim_->RecordedRequests());
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    return made;
  }

  ListingResult ListWithCli(const QString& mode, const QString& address, const QString& pages) {
    const std::string list = data_.filePath(QStringLiteral("cli-list.txt")).toStdString();
    std::remove(list.c_str());
    std::vector<std::string> args = {"add",
                                     "--mode",
                                     mode.toStdString(),
                                     "--list",
                                     list,
                                     "--page-wait-ms",
                                     "0",
                                     "--endpoints",
                                     sim_->EndpointsFile(),
                                     "--data-dir",
                                     data_.filePath(QStringLiteral("cli")).toStdString()};
    if (!pages.isEmpty()) args.insert(args.end(), {"--pages", pages.toStdString()});
    args.push_back(address.toStdString());
    const std::vector<std::string> before = Described(sim_->RecordedRequests());
    std::ostringstream out;
    std::ostringstream err;
    cli::RunCli(args, out, err);
    ListingResult result;
    result.requests = RequestsSince(before);
    for (const QString& line : QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      result.log << WithoutStamp(line);
    std::ifstream rows(list, std::ios::binary);
    if (rows) result.rows = collect::ReadListFile(rows);
    return result;
  }

  ListingResult ListInWindow(const QString& mode, const QString& address, const QString& pages) {
    // A jar of its own, as the command line starts with, and no waiting between pages.
    const std::unique_ptr<gui::WindowCollectActions> actions =
        MakeActions(std::make_shared<net::CookieStore>(), std::chrono::milliseconds(0));
    collect::ItemList list;
    ListingResult result;
    gui::CollectTarget target = target_;
    target.list = &list;
    target.appendRow = [&list](collect::ItemRow row) { list.Append(std::move(row)); };
    target.appendLine = [&result](const std::string& line) { result.log << WithoutStamp(gui::FromLogLine(line)); };
    state_.collectMode = mode == QLatin1String("shop") ? collect::CollectMode::Shop : collect::CollectMode::Category;
    const std::vector<std::string> before = Described(sim_->RecordedRequests());
    actions->AddAddress(address, target);
    if (!pages.isEmpty()) {
      [&] { QTRY_VERIFY_WITH_TIMEOUT(actions->OpenRangeWindow() != nullptr, kListingMs); }();
      if (gui::PageRangeWindow* range = actions->OpenRangeWindow()) {
        range->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(pages.section(QLatin1Char('-'), 0, 0));
        range->findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText(pages.section(QLatin1Char('-'), 1, 1));
        range->findChild<QPushButton*>(QStringLiteral("确定"))->click();
      }
    }
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!actions->ListingRunning(), kListingMs * 4); }();
    result.requests = RequestsSince(before);
    result.rows = list.Rows();
    return result;
  }

  QTemporaryDir data_;
  std::unique_ptr<marketsim::MarketSim> sim_;
  net::EndpointSettings endpoints_;
  std::unique_ptr<gui::WebProfile> profile_;
  std::shared_ptr<net::CookieStore> cookies_ = std::make_shared<net::CookieStore>();
  std::unique_ptr<gui::CookieMirror> mirror_;
  std::unique_ptr<QWidget> window_;
  app::AppState state_;
  text::SystemLocalClock clock_;
  collect::ItemList list_;
  gui::CollectTarget target_;
  QStringList log_;
  QList<QUrl> opened_;
  std::unique_ptr<gui::WindowCollectActions> actions_;
};

VENDRAL_GUI_TEST(CollectWindowTest);

}  // namespace
}  // namespace vendral::guitest

#include "collect_window_test.moc"
