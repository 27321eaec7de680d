#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <memory>

#include "app/program_sources.h"
#include "desktop/listing_collect.h"
#include "gui/browser/cookie_mirror.h"
#include "gui/browser/web_profile.h"
#include "gui/collect/address_box.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/collect/page_range_window.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/operation_log.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"
#include "marketsim/marketsim.h"
#include "marketsim/shop_pages.h"
#include "net/cookie_store.h"

namespace vendral::guitest {
namespace {

constexpr int kListingMs = 60000;

// "添加到列表" from the real window against the simulated marketplace, where Qt takes part: the
// page-range window's widgets, its close box and Escape, and a login in the browser profile that
// the listing's cookie jar takes over. What the listing does is tested in the desktop layer's tests.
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
  }

  void cleanupTestCase() {
    mirror_.reset();
    profile_.reset();
    sim_.reset();
  }

  void init() {
    sim_->SetSecurityCheck(false);
    fixture_ = std::make_unique<WindowFixture>();
    collect_ = std::make_unique<desktop::ListingCollect>(desktop::ListingCollect::Setup{
        .state = fixture_->state,
        .net = app::MakeNetContext(endpoints_, cookies_),
        .endpoints = endpoints_,
        .dataFolder = data_.path().toStdString(),
        .clock = fixture_->clock,
        .minimumPageTime = std::chrono::milliseconds(200),
    });
    window_ = std::make_unique<gui::MainWindow>(gui::MainWindowDeps{
        fixture_->state, fixture_->dialogs, *collect_,
        [this](run::RunShell& shell) {
          return std::make_unique<FakeRun>(shell, fixture_->clock, "/nonexistent", fixture_->release);
        },
        fixture_->parts, fixture_->Path(QStringLiteral("options.ini")).toStdString(), fixture_->clock});
  }

  void cleanup() {
    window_.reset();
    collect_.reset();
    fixture_.reset();
  }

  // A click hands the box's text to the program; the row it finds reaches the list while the
  // window goes on answering.
  void singleItemReachesTheList() {
    const QString address = gui::FromGbk(sim_->ItemAddress(marketsim::fixture::kShirtWithSkus));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(1);
    Add(address);
    QTRY_COMPARE_WITH_TIMEOUT(window_->Model().rowCount(), 1, kListingMs);
    QVERIFY(ticks > 0);
    QCOMPARE(window_->Collect().countLabel->text(), QStringLiteral("1"));
    QCOMPARE(window_->Model().index(0, 2).data().toString(), address);
  }

  // More than 35 pages: the range window opens with the program's texts; a wrong range keeps it
  // open showing the program's error, a right one closes it and the listing goes on.
  void rangeWindowShowsTheQuestion() {
    window_->SetMode(3);
    Add(gui::FromGbk(sim_->ShopAddress(0)));
    QTRY_VERIFY_WITH_TIMEOUT(window_->OpenRangeWindow() != nullptr, kListingMs);
    gui::PageRangeWindow* range = window_->OpenRangeWindow();
    QCOMPARE(range->windowTitle(), QStringLiteral("待列出宝贝数量太多！"));
    QCOMPARE(range->size(), QSize(361, 169));
    auto* first = range->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    auto* last = range->findChild<QLineEdit*>(QStringLiteral("编辑框2"));
    auto* ok = range->findChild<QPushButton*>(QStringLiteral("确定"));
    auto* error = range->findChild<QLabel*>(QStringLiteral("错误提示"));
    QVERIFY(first && last && ok && error);
    QVERIFY(!error->isVisible());
    first->setText(QStringLiteral("1"));
    last->setText(QStringLiteral("37"));
    ok->click();
    QVERIFY(range->isVisible());
    QCOMPARE(error->text(), QStringLiteral("超始页大于结束页或间隔大于35页！请修改！"));
    first->setText(QStringLiteral("39"));
    last->setText(QStringLiteral("40"));
    ok->click();
    QTRY_VERIFY_WITH_TIMEOUT(!collect_->ListingRunning(), kListingMs * 2);
    QVERIFY(window_->Log().toPlainText().contains(QStringLiteral("  线程：1  正在读取宝贝列表 第：  39 /40 页")));
    QVERIFY(window_->Model().rowCount() > 0);
  }

  // The close box and Escape leave the range window: the listing ends with nothing added and one
  // line saying so.
  void rangeWindowCanBeLeft_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
  }
  void rangeWindowCanBeLeft() {
    QFETCH(bool, escape);
    window_->show();
    window_->SetMode(3);
    Add(gui::FromGbk(sim_->ShopAddress(0)));
    QTRY_VERIFY_WITH_TIMEOUT(window_->OpenRangeWindow() != nullptr, kListingMs);
    QPointer<gui::PageRangeWindow> range = window_->OpenRangeWindow();
    QTRY_VERIFY(range->isVisible());
    if (escape)
      QTest::keyClick(range, Qt::Key_Escape);
    else
      range->close();
    QTRY_VERIFY(!collect_->ListingRunning());
    QTRY_VERIFY(range.isNull() || !range->isVisible());
    QCOMPARE(window_->Model().rowCount(), 0);
    QVERIFY(
        window_->Log().toPlainText().endsWith(QStringLiteral("  未输入页码范围，已取消本次列出，没有添加宝贝！\n")));
  }

  // Behind the security check the listing logs the lock line once for its one page and finds
  // nothing; a login in the shared browser profile reaches the listing's jar and the same shop
  // lists its items. A cookie a listing request receives reaches the profile, and a cookie the
  // profile drops leaves the jar.
  void loginInTheProfileAppliesToListings() {
    sim_->SetSecurityCheck(true);
    window_->SetMode(3);
    const QString shop = gui::FromGbk(sim_->ShopAddress(3));
    Add(shop);
    QTRY_VERIFY_WITH_TIMEOUT(!collect_->ListingRunning(), kListingMs);
    QCOMPARE(window_->Log().toPlainText().count(QStringLiteral("  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！")),
             1);
    QCOMPARE(window_->Model().rowCount(), 0);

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

    window_->Log().clear();
    Add(shop);
    QTRY_VERIFY_WITH_TIMEOUT(!collect_->ListingRunning(), kListingMs * 4);
    QVERIFY(window_->Model().rowCount() > 0);
    QVERIFY(!window_->Log().toPlainText().contains(QStringLiteral("淘宝锁定")));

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

 private:
  void Add(const QString& address) {
    window_->Collect().addressBox->setText(address);
    window_->Collect().addButton->click();
  }

  bool JarHolds(const std::string& name) const {
    const long long now = static_cast<long long>(std::time(nullptr));
    const auto lines = cookies_->Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      const auto cookie = net::ParseCookieLine(line);
      return cookie && cookie->name == name && (cookie->expires == 0 || cookie->expires > now);
    });
  }

  QTemporaryDir data_;
  std::unique_ptr<marketsim::MarketSim> sim_;
  net::EndpointSettings endpoints_;
  std::unique_ptr<gui::WebProfile> profile_;
  std::shared_ptr<net::CookieStore> cookies_ = std::make_shared<net::CookieStore>();
  std::unique_ptr<gui::CookieMirror> mirror_;
  std::unique_ptr<WindowFixture> fixture_;
  std::unique_ptr<desktop::ListingCollect> collect_;
  std::unique_ptr<gui::MainWindow> window_;
};

VENDRAL_GUI_TEST(CollectWindowTest);

}  // namespace
}  // namespace vendral::guitest

#include "collect_window_test.moc"
