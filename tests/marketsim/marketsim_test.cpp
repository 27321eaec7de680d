// The simulator started in-process, as integration tests will start it: files a client reads, the
// HTTPS certificate, the security check and the faults.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "marketsim/marketsim.h"
#include "net/endpoint_settings.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// The outcome of one request: the curl result for the transport, the HTTP status (left 0 when no
// response arrived), and the raw header and body bytes.
struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string headers;
  std::string body;
};

// Serves as both the body and the header callback, appending each chunk to the std::string given
// as user data; returning the full size*count tells curl the chunk was taken, and any other value
// would abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// One blocking curl request. It is a GET unless postBody is non-empty, because setting POSTFIELDS
// turns it into a POST with that form body. With an empty caFile curl keeps its default trust
// store, which the unverified stock request relies on.
Fetched Fetch(const std::string& address, const std::vector<std::string>& headerLines = {},
              const std::string& caFile = {}, const std::string& postBody = {}) {
  Fetched fetched;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fetched.headers);
  // A ten-second cap, so a listener that never answers fails the test instead of hanging it.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  if (!postBody.empty()) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.c_str());
  curl_slist* list = nullptr;
  for (const auto& line : headerLines) list = curl_slist_append(list, line.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  fetched.code = curl_easy_perform(curl);
  // Read even when perform failed; the status then stays 0, which the assertions treat as a failed
  // request.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
  // The header list is freed only after perform, because curl reads it during the transfer.
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return fetched;
}

// Reads the whole file as bytes; a missing file yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class MarketSimTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so concurrent runs and separate tests
  // never share files; leftovers from an earlier run are removed before the simulator writes
  // there.
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("marketsim-test-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(MarketSimTest, WritesTheClientFilesAndServesThemOverHttpAndHttps) {
  SimOptions options;
  options.outDir = folder_.string();
  options.requestLogPath = (folder_ / "requests.log").string();
  MarketSim sim(options);
  ASSERT_TRUE(sim.Start()) << sim.Error();

  // Start writes this endpoints file. Every host except stock and the security check points at the
  // main HTTP listener.
  const auto endpoints = net::LoadEndpointSettings(sim.EndpointsFile());
  ASSERT_TRUE(endpoints.settings) << endpoints.error;
  const std::string main = "127.0.0.1:" + std::to_string(sim.HttpPort());
  const std::string tls = "127.0.0.1:" + std::to_string(sim.HttpsPort());
  EXPECT_EQ(endpoints.settings->itemPageHost, main);
  EXPECT_EQ(endpoints.settings->mallItemPageHost, main);
  EXPECT_EQ(endpoints.settings->mobileDetailHost, main);
  EXPECT_EQ(endpoints.settings->toolsHost, main);
  EXPECT_EQ(endpoints.settings->gatewayHost, main);
  EXPECT_EQ(endpoints.settings->proxyServiceHost, main);
  EXPECT_EQ(endpoints.settings->stockHost, tls);
  EXPECT_EQ(endpoints.settings->securityCheckHost, "127.0.0.1:" + std::to_string(sim.SecurityPort()));
  EXPECT_EQ(endpoints.settings->loginPageAddress, "https://" + tls + "/");
  EXPECT_EQ(endpoints.settings->prefixAddress, "http://" + main + "/prefix/item?id=");
  EXPECT_EQ(endpoints.settings->caFile, sim.CaFile());

  // The configuration service and the credentials file agree: KEY:SECRET entries, 8 and 32 characters.
  const Fetched config = Fetch(sim.ConfigServiceAddress());
  ASSERT_EQ(config.status, 200);
  EXPECT_EQ(config.body, ReadFile(sim.CredentialsFile()));
  // Splits on commas, with <= so that a trailing comma yields an empty last entry that fails the
  // checks. Example: "K:S,K:S" (size 7) gives entries at 0..3 and 4..7, then start becomes 8 and
  // the loop ends with entries == 2. Four 41-character entries give a 167-byte body.
  size_t entries = 0;
  for (size_t start = 0; start <= config.body.size(); ++entries) {
    const size_t comma = std::min(config.body.find(',', start), config.body.size());
    const std::string entry = config.body.substr(start, comma - start);
    EXPECT_EQ(entry.find(':'), 8u) << entry;
    EXPECT_EQ(entry.size(), 8u + 1 + 32) << entry;
    start = comma + 1;
  }
  EXPECT_EQ(entries, 4u);

  const int64_t id = fixture::kShirtWithSkus;
  const Fetched page = Fetch(sim.ItemAddress(id));
  ASSERT_EQ(page.status, 200);
  // The served page must equal, byte for byte, what the router renders for the same catalogue
  // item.
  EXPECT_EQ(page.body, *sim.Router()->ItemPage(*sim.GetCatalogue().FindItem(id)));

  // Stock over HTTPS: the written certificate verifies the listener, and the answer needs the
  // item page as referrer.
  const std::string stock = "https://" + tls + "/stock/sib.htm?itemId=" + std::to_string(id);
  // The referrer names the item page on the main listener, and Host is the HTTPS listener's own
  // address.
  const Fetched answered =
      Fetch(stock, {"Referer: https://" + main + "/item.htm?id=" + std::to_string(id), "Host: " + tls}, sim.CaFile());
  ASSERT_EQ(answered.code, CURLE_OK) << curl_easy_strerror(answered.code);
  EXPECT_NE(answered.body.find("\"stock\":        \""), std::string::npos);
  // The _gbk literal is GBK bytes, so this checks that the answer is GBK-encoded.
  EXPECT_NE(answered.body.find("sendCity\":\"浙江杭州"_gbk), std::string::npos);
  const Fetched noReferer = Fetch(stock, {}, sim.CaFile());
  // Without a referrer the request still completes, but the answer has no sendCity field.
  EXPECT_EQ(noReferer.body.find("sendCity"), std::string::npos);
  // With no CaFile, curl cannot verify the simulator's certificate and refuses the TLS handshake.
  EXPECT_NE(Fetch(stock).code, CURLE_OK) << "an unverified certificate must be refused";

  const std::string log = ReadFile(options.requestLogPath);
  // Log lines are tab-separated: target, route name, status.
  EXPECT_NE(log.find("/item.htm?id=" + std::to_string(id) + "\titem\t200"), std::string::npos) << log;
  // Covers the configuration fetch, the item page and the two verified stock requests.
  EXPECT_GE(sim.RequestLog().size(), 4u);
}

TEST_F(MarketSimTest, SecurityCheckRedirectsShopPagesUntilLoggedIn) {
  SimOptions options;
  options.securityCheck = true;
  options.outDir = folder_.string();
  MarketSim sim(options);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // ShopAddress(0) is joined directly to host and port, so it supplies only the part in front of
  // them.
  const std::string listing =
      sim.ShopAddress(0) + "127.0.0.1:" + std::to_string(sim.ShopPort(0)) + "/search.htm?search=y&pageNum=2";

  const Fetched redirected = Fetch(listing);
  // The shop page is answered with a redirect to the security listener while the check is on and
  // no login cookie is sent.
  EXPECT_EQ(redirected.status, 302);
  EXPECT_NE(redirected.headers.find("Location: http://127.0.0.1:" + std::to_string(sim.SecurityPort()) + "/"),
            std::string::npos);

  // A POST over HTTPS; the reply is expected to set the login cookie.
  const Fetched login = Fetch("https://127.0.0.1:" + std::to_string(sim.HttpsPort()) + "/member/login.jhtml", {},
                              sim.CaFile(), "TPL_username=a&TPL_password=b");
  const auto cookieAt = login.headers.find("Set-Cookie: ");
  ASSERT_NE(cookieAt, std::string::npos) << curl_easy_strerror(login.code) << " " << login.status << "\n"
                                         << login.headers;
  // Skips the 12 characters of "Set-Cookie: " and keeps the text up to the first ';', the
  // name=value pair without its attributes.
  const std::string cookie = login.headers.substr(cookieAt + 12, login.headers.find(';', cookieAt) - cookieAt - 12);
  const Fetched listed = Fetch(listing, {"Cookie: " + cookie});
  EXPECT_EQ(listed.status, 200);
  // The page indicator shows page 2 of the shop's 40 pages.
  EXPECT_NE(listed.body.find("<span class=\"page-info\">2/40</span>"), std::string::npos);

  sim.SetSecurityCheck(false);
  // With the check switched off, the same request succeeds without a cookie.
  EXPECT_EQ(Fetch(listing).status, 200);
}

TEST_F(MarketSimTest, FaultsFollowTheSettingsAndRepeatUnderTheSameSeed) {
  MarketSim sim(SimOptions{});
  ASSERT_TRUE(sim.Start()) << sim.Error();
  const std::string item = sim.ItemAddress(fixture::kFood);
  const std::string detail =
      "http://127.0.0.1:" + std::to_string(sim.HttpPort()) + "/cache/wdetail/5.0/?id=" + std::to_string(fixture::kFood);

  FaultSettings errors;
  errors.rate = 1.0;
  errors.kinds = {FaultKind::kServerError};
  // Faults are limited to the "item" route, so even at rate 1.0 the mobile detail request on
  // another route succeeds.
  errors.routes = {"item"};
  sim.SetFaults(errors);
  EXPECT_EQ(Fetch(item).status, 500);
  EXPECT_EQ(Fetch(detail).status, 200);

  FaultSettings everything;
  everything.rate = 1.0;
  // No routes are named, so the reset applies to every route; the configuration service is the
  // exception checked next.
  everything.kinds = {FaultKind::kReset};
  sim.SetFaults(everything);
  EXPECT_NE(Fetch(detail).code, CURLE_OK);
  EXPECT_EQ(Fetch(sim.ConfigServiceAddress()).status, 200) << "the configuration service never fails";

  FaultSettings truncated = everything;
  truncated.kinds = {FaultKind::kTruncate};
  sim.SetFaults(truncated);
  // A truncated reply ends before its announced length, which curl reports as CURLE_PARTIAL_FILE.
  EXPECT_EQ(Fetch(detail).code, CURLE_PARTIAL_FILE);
  const auto log = sim.RequestLog();
  ASSERT_FALSE(log.empty());
  // The newest log entry records which fault was applied.
  EXPECT_EQ(log.back().fault, FaultKind::kTruncate);

  FaultSettings half;
  half.rate = 0.5;
  // Builds a string of 64 fault names from a plan with the given seed, asking about 8 distinct
  // targets 8 times each.
  auto decisions = [&](uint64_t seed) {
    FaultPlan plan(seed, half);
    std::string kinds;
    for (int i = 0; i < 64; ++i) kinds += FaultName(plan.Decide("GET /item.htm?id=" + std::to_string(i % 8)).kind);
    return kinds;
  };
  // The same seed must repeat the exact sequence and a different seed must change it, so fault
  // runs are reproducible.
  EXPECT_EQ(decisions(9), decisions(9));
  EXPECT_NE(decisions(9), decisions(10));
}

}  // namespace
}  // namespace vendral::marketsim
