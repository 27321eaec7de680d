#include "gui/secondary/login_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <memory>

#include "gui/browser/web_profile.h"
#include "gui_test_registry.h"
#include "marketsim/marketsim.h"
#include "net/endpoint_settings.h"

namespace vendral::gui::testing {
namespace {

constexpr int kLoadMs = 30000;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the cookie database in `storageFolder` holds a committed cookie named `name` (the name is
// stored as plain text; while a write is going, its rollback journal is not empty). A profile writes
// its cookies late, at the latest while the browser tears it down after the profile object is gone,
// and a new profile reads only what is on disk.
bool CookieStored(const QString& storageFolder, const QByteArray& name) {
  const QDir folder(storageFolder);
  if (QFileInfo(folder.filePath(QStringLiteral("Cookies-journal"))).size() > 0) return false;
  QFile database(folder.filePath(QStringLiteral("Cookies")));
  return database.open(QIODevice::ReadOnly) && database.readAll().contains(name);
}

// Loads `address` in `page`; true when the load ended well.
bool Load(QWebEnginePage* page, const QUrl& address) {
  QSignalSpy finished(page, &QWebEnginePage::loadFinished);
  page->load(address);
  if (!finished.wait(kLoadMs)) return false;
  return finished.last().first().toBool();
}

// The simulator with its shops behind the security check: only a visitor with the login cookie
// reaches a shop's pages, everyone else is sent to the security host.
class LoginWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    marketsim::SimOptions options;
    options.items = 40;
    options.outDir = NewDataFolder().toStdString();
    sim_ = std::make_unique<marketsim::MarketSim>(options);
    QVERIFY2(sim_->Start(), sim_->Error().c_str());
    sim_->SetSecurityCheck(true);
    // The program's own path: the endpoints file names the login page and the certificate to trust.
    const auto endpoints = net::LoadEndpointSettings(sim_->EndpointsFile());
    QVERIFY2(endpoints.settings, endpoints.error.c_str());
    endpoints_ = *endpoints.settings;
    loginPage_ = QUrl(QStringLiteral("https://%1/").arg(FromUtf8(sim_->Hosts().tls)));
    certificate_ = ReadTrustedCertificates(endpoints_.caFile);
    QCOMPARE(certificate_, QByteArray::fromStdString(sim_->CaCertificatePem()));
  }

  void cleanupTestCase() {
    sim_.reset();
    // A profile's browser writes its last files a moment after the profile object is gone; a removal
    // that meets a file being written fails and is tried again.
    for (const QString& folder : folders_) QTRY_VERIFY(QDir(folder).removeRecursively());
  }

  void windowLayout() {
    const QString data = NewDataFolder();
    WebProfile profile(data, certificate_);
    {
      LoginWindow window(profile, loginPage_);
      QCOMPARE(window.windowTitle(), QStringLiteral("浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）"));
      QCOMPARE(window.size(), QSize(596, 471));
      QVERIFY(window.isModal());
      QCOMPARE(window.Browser()->objectName(), QStringLiteral("互联网浏览器1"));
      QCOMPARE(window.Browser()->size(), QSize(596, 384));
      QCOMPARE(window.Browser()->page()->profile(), profile.Profile());
      QCOMPARE(LoginWindow::NoteText().split(QStringLiteral("\r\n")).size(), 3);
    }
    QCOMPARE(profile.Profile()->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    QCOMPARE(profile.Profile()->persistentStoragePath(), WebProfile::StorageFolder(data));
    QVERIFY(!profile.Profile()->isOffTheRecord());
  }

  // The login made in the login window carries over to a second view on the same profile (the shop
  // listing, refused before, now opens) and to the next start of the program.
  void loginCarriesOverToTheListingBrowser() {
    const QString data = NewDataFolder();
    auto profile = std::make_unique<WebProfile>(data, certificate_);
    const QUrl shop(FromUtf8(sim_->ShopAddress(0)));
    const QString shopHost = FromUtf8(sim_->Hosts().shops.at(0));

    auto listing = std::make_unique<QWebEngineView>();
    listing->setPage(profile->NewPage(listing.get()));
    QVERIFY(Load(listing->page(), shop));
    QVERIFY2(!listing->url().toString().contains(shopHost), qPrintable(listing->url().toString()));

    QSignalSpy cookies(profile->Profile()->cookieStore(), &QWebEngineCookieStore::cookieAdded);
    auto window = std::make_unique<LoginWindow>(*profile, QUrl(QString::fromStdString(endpoints_.loginPageAddress)));
    QSignalSpy loaded(window->Browser(), &QWebEngineView::loadFinished);
    QVERIFY(loaded.wait(kLoadMs));
    QVERIFY(loaded.last().first().toBool());
    QCOMPARE(window->Browser()->title(), QStringLiteral("淘宝网 - 淘！我喜欢"));
    QCOMPARE(window->Browser()->url(), loginPage_);

    window->Browser()->page()->runJavaScript(
        QStringLiteral("document.querySelector('[name=TPL_username]').value = 'tester';"
                       "document.querySelector('[name=TPL_password]').value = 'secret';"
                       "document.getElementById('J_Form').submit();"));
    QTRY_VERIFY_WITH_TIMEOUT(window->Browser()->title() == QStringLiteral("登录成功"), kLoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(cookies.begin(), cookies.end(),
                                         [](const QList<QVariant>& added) {
                                           return added.first().value<QNetworkCookie>().name() == "login_token";
                                         }),
                             kLoadMs);
    window.reset();

    QVERIFY(Load(listing->page(), shop));
    QVERIFY2(listing->url().toString().contains(shopHost), qPrintable(listing->url().toString()));

    // The next start: a new profile over the same data folder still holds the login.
    listing.reset();
    profile.reset();
    QTRY_VERIFY_WITH_TIMEOUT(CookieStored(WebProfile::StorageFolder(data), "login_token"), kLoadMs);
    WebProfile restarted(data, certificate_);
    QWebEngineView next;
    next.setPage(restarted.NewPage(&next));
    QVERIFY(Load(next.page(), shop));
    QVERIFY2(next.url().toString().contains(shopHost), qPrintable(next.url().toString()));
  }

  // The login lives in the data folder's profile, not in the process: another folder has none.
  void anotherDataFolderHasNoLogin() {
    WebProfile other(NewDataFolder(), certificate_);
    QWebEngineView view;
    view.setPage(other.NewPage(&view));
    QVERIFY(Load(view.page(), QUrl(FromUtf8(sim_->ShopAddress(0)))));
    QVERIFY2(!view.url().toString().contains(FromUtf8(sim_->Hosts().shops.at(0))), qPrintable(view.url().toString()));
  }

  // Only the configured certificate is trusted: a profile without it cannot open the login page.
  void otherCertificatesAreRefused() {
    WebProfile profile(NewDataFolder());
    LoginWindow window(profile, loginPage_);
    QSignalSpy loaded(window.Browser(), &QWebEngineView::loadFinished);
    QVERIFY(loaded.wait(kLoadMs));
    QVERIFY(!loaded.last().first().toBool());
    QVERIFY(window.Browser()->title() != QStringLiteral("淘宝网 - 淘！我喜欢"));
  }

 private:
  // A data folder of its own for each test, removed when all are done.
  QString NewDataFolder() {
    QTemporaryDir folder;
    folder.setAutoRemove(false);
    folders_ << folder.path();
    return folder.path();
  }

  std::unique_ptr<marketsim::MarketSim> sim_;
  QStringList folders_;
  net::EndpointSettings endpoints_;
  QUrl loginPage_;
  QByteArray certificate_;
};

}  // namespace

VENDRAL_GUI_TEST(LoginWindowTest);

}  // namespace vendral::gui::testing

#include "login_window_test.moc"
