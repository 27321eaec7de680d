#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

#include "gui/collect/listing_browser.h"
#include "gui/collect/page_range_window.h"
#include "gui/collect/window_collect_actions.h"
#include "gui/common/qt_text.h"
#include "gui/windows/web_profile.h"
#include "gui_test_registry.h"
#include "marketsim/marketsim.h"
#include "text/gbk_literal.h"

namespace vendral::guitest {
namespace {

using namespace text::literals;
constexpr int kListingMs = 60000;

// "添加到列表" from the window against the simulated marketplace: single items, shops page by page
// in the hidden listing browser, the page-range window, the security check and a login.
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
    window_ = std::make_unique<QWidget>();
    actions_ = std::make_unique<gui::WindowCollectActions>(gui::WindowCollectActions::Setup{
        .state = state_,
        .net = net::NetContext{},
        .endpoints = endpoints_,
        .dataFolder = data_.path().toStdString(),
        .makeListingPage = [this](QObject* parent) { return profile_->NewPage(parent); },
        .clock = clock_,
        .openFile = [this](const QUrl& file) { opened_ << file; },
        .browserStep = std::chrono::milliseconds(5),
    });
    target_.window = window_.get();
    target_.list = &list_;
    target_.appendRow = [this](collect::ItemRow row) { list_.Append(std::move(row)); };
    target_.appendLog = [this](const std::string& message) { log_ << gui::FromGbk(message); };
    // The listing's lines come stamped; the test compares what follows the stamp ("...秒").
    target_.appendLine = [this](const std::string& line) {
      const QString shown = gui::FromLogLine(line);
      log_ << shown.mid(shown.indexOf(QStringLiteral("秒")) + 1);
    };
  }

  void cleanupTestCase() {
    actions_.reset();
    window_.reset();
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
    QVERIFY(std::any_of(log_.begin(), log_.end(),
                        [](const QString& line) { return line.contains(QStringLiteral("宝贝下载完成")); }));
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
    window->close();  // the close box does not close it
    QVERIFY(window->isVisible());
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

  // Behind the security check the listing logs the lock line and finds nothing; after a login in the
  // shared profile the same shop lists its items.
  void loginLetsTheShopList() {
    sim_->SetSecurityCheck(true);
    state_.collectMode = collect::CollectMode::Shop;
    const QString shop = gui::FromGbk(sim_->ShopAddress(3));
    actions_->AddAddress(shop, target_);
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs);
    QVERIFY(std::any_of(log_.begin(), log_.end(),
                        [](const QString& line) { return line.contains(QStringLiteral("淘宝锁定")); }));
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

    log_.clear();
    actions_->AddAddress(shop, target_);
    QTRY_VERIFY_WITH_TIMEOUT(!actions_->ListingRunning(), kListingMs * 4);
    QVERIFY(list_.RowCount() > 0);
    QVERIFY(std::none_of(log_.begin(), log_.end(),
                         [](const QString& line) { return line.contains(QStringLiteral("淘宝锁定")); }));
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
  QTemporaryDir data_;
  std::unique_ptr<marketsim::MarketSim> sim_;
  net::EndpointSettings endpoints_;
  std::unique_ptr<gui::WebProfile> profile_;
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
