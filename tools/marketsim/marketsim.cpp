/*
 * Runs the simulated marketplace in-process. MarketSim builds its catalogue, credentials and fault
 * plan from the seed at construction; Start() then brings up the main listener with its HTTPS
 * twin, one listener per shop and a security-check listener, publishes a router and writes the
 * client files. Every listener's callback goes into Serve, which asks the live router for a reply,
 * lets the fault plan change faultable replies, and logs the exchange under one mutex. The router
 * is published atomically only once every host is known, so earlier requests get 503; Stop()
 * withdraws it before tearing everything down, and Start() calls Stop() first, so the simulator
 * can be started again.
 */
#include "marketsim/marketsim.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "marketsim/sim_files.h"
#include "text/gbk_codec.h"

namespace vendral::marketsim {
namespace {

std::string HostOf(uint16_t port) {
  return "127.0.0.1:" + std::to_string(port);
}

// Writes `text` to `path` in one step (temporary file, then rename); false on failure.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text, bool privateFile = false) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    if (privateFile) ::chmod(temporary.c_str(), 0600);
    file << text;
    // Flushing inside the scope surfaces write errors before the rename, and closing the stream at
    // the end of the scope completes the file before it replaces the target.
    if (!file.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

// Called on serving threads, so it uses localtime_r rather than the shared-buffer localtime.
// "YYYY-MM-DD HH:MM:SS" is 19 characters and fits the 32-byte buffer.
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

// The member initialisers after options_ read options_, not the moved-from parameter. This works
// because options_ is declared first in the class and is therefore initialised first.
MarketSim::MarketSim(SimOptions options)
    : options_(std::move(options)),
      catalogue_(Catalogue::Build(options_.seed, options_.items)),
      credentials_(MakeCredentials(options_.seed, options_.credentials)),
      faults_(options_.seed, options_.faults) {}

// Stopping here keeps listener threads from calling Serve on a half-destroyed object.
MarketSim::~MarketSim() {
  Stop();
}

// Runs concurrently on every listener's threads. The only shared state it touches is the atomic
// router pointer, the atomic served_ counter, the fault plan and the log, which is guarded by
// logMutex_.
loopback::Reply MarketSim::Serve(const Listener& listener, const std::string& listenerName,
                                 const loopback::RecordedRequest& request) {
  // Loaded once, so one request uses one router even if Stop() withdraws it meanwhile.
  SimRouter* router = liveRouter_.load();
  RoutedReply routed;
  // No router yet (before Start publishes one) or any more (after Stop): the reply is 503 with
  // route "starting" and is never given a fault.
  if (!router) {
    routed.reply.status = 503;
    routed.reply.reason = "Service Unavailable";
    routed.route = "starting";
    routed.faultable = false;
  } else {
    routed = router->Handle(listener, request);
    // served_ counts only routed requests. With keepRecords off, every 4096th one empties all
    // listeners' recorded requests, e.g. on the 4096th, 8192nd and so on.
    if (!options_.keepRecords && ++served_ % 4096 == 0) {
      // The servers record every request; without a reader that only costs memory.
      mainServer_->ClearRequests();
      for (auto& server : shopServers_) server->ClearRequests();
      securityServer_->ClearRequests();
    }
  }
  FaultDecision decision;
  // A decision is drawn for every faultable reply. When the settings name routes, a route not in
  // the list has its decision forced to kNone; an empty list lets every route be faulted.
  if (routed.faultable) {
    const FaultSettings settings = faults_.Settings();
    decision = faults_.Decide(routed.faultKey);
    if (!settings.routes.empty() &&
        std::find(settings.routes.begin(), settings.routes.end(), routed.route) == settings.routes.end())
      decision.kind = FaultKind::kNone;
    FaultPlan::Apply(decision, settings, routed.reply);
  }
  // Filled after the fault is applied, so status, body size and delay describe the reply actually
  // sent.
  RequestLogEntry entry;
  entry.listener = listenerName;
  entry.method = request.method;
  entry.target = request.target;
  entry.route = routed.route;
  entry.status = routed.reply.status;
  entry.bodyBytes = routed.reply.body.size();
  entry.fault = decision.kind;
  entry.delay = routed.reply.delay;
  entry.connection = request.connection;
  {
    // The sequence number is taken under the same lock that writes the file and log_, so sequence
    // order matches line order in both.
    std::lock_guard lock(logMutex_);
    entry.sequence = ++sequence_;
    if (logFile_.is_open()) {
      // One tab-separated line: sequence, local time, listener, method, target, route, status,
      // body bytes, fault name, delay in ms, and "listener#connection".
      logFile_ << entry.sequence << '\t' << LocalTimeText() << '\t' << entry.listener << '\t' << entry.method << '\t'
               << entry.target << '\t' << entry.route << '\t' << entry.status << '\t' << entry.bodyBytes << '\t'
               << FaultName(entry.fault) << '\t' << entry.delay.count() << "ms\t" << entry.listener << '#'
               << entry.connection << '\n';
      // Flushed per line so the file stays complete up to the last request if the process is
      // killed.
      logFile_.flush();
    }
    // The entry is moved in only after its last use for the file line.
    if (options_.keepRecords) log_.push_back(std::move(entry));
  }
  return std::move(routed.reply);
}

bool MarketSim::Start() {
  // Stop() first, so calling Start again rebinds from scratch rather than leaking running
  // listeners.
  Stop();
  error_.clear();
  // The gateway reads request times as local time on every serving thread; the first mktime reads
  // the time zone and stores it, which glibc guards with a lock of its own. Read once here, before
  // any thread serves, so the threads only ever read it.
  tzset();
  // The log is truncated on each Start. A failure to create its folder is ignored and shows up as
  // the open failure reported below.
  if (!options_.requestLogPath.empty()) {
    std::lock_guard lock(logMutex_);
    const auto logFolder = std::filesystem::path(options_.requestLogPath).parent_path();
    std::error_code ignored;
    if (!logFolder.empty()) std::filesystem::create_directories(logFolder, ignored);
    logFile_.open(options_.requestLogPath, std::ios::binary | std::ios::trunc);
    if (!logFile_) {
      error_ = "cannot write the request log " + options_.requestLogPath;
      return false;
    }
  }
  // A fresh self-signed identity on each Start, so a client must read the CA file again after a
  // restart.
  identity_ = loopback::TlsIdentity::MakeSelfSigned();

  loopback::ServerOptions mainOptions;
  mainOptions.roundTrip = options_.roundTrip;
  mainOptions.httpPort = options_.httpPort;
  mainOptions.httpsPort = options_.tlsPort;
  mainOptions.tlsIdentity = identity_;
  mainServer_ = std::make_unique<loopback::LoopbackServer>(
      [this](const loopback::RecordedRequest& request) {
        // The main server answers both plain and TLS requests; request.tls picks the role and the
        // log name. Listeners that are not shops carry shop index -1.
        const Listener listener{request.tls ? ListenerRole::kTls : ListenerRole::kMain, -1};
        return Serve(listener, request.tls ? "tls" : "main", request);
      },
      mainOptions);
  if (!mainServer_->Start()) {
    error_ = "main listener: " + mainServer_->Error();
    // Stop() tears down whatever listeners already started, leaving nothing bound after a failed
    // Start.
    Stop();
    return false;
  }
  const size_t shopCount = catalogue_.Shops().size();
  for (size_t shop = 0; shop < shopCount; ++shop) {
    loopback::ServerOptions shopOptions;
    shopOptions.roundTrip = options_.roundTrip;
    // With shopPortBase 9000 and three shops, the shops listen on 9000, 9001 and 9002, and the
    // security check below on 9003, the port after the last shop.
    if (options_.shopPortBase != 0) shopOptions.httpPort = static_cast<uint16_t>(options_.shopPortBase + shop);
    const std::string name = "shop" + std::to_string(shop);
    auto server = std::make_unique<loopback::LoopbackServer>(
        [this, shop, name](const loopback::RecordedRequest& request) {
          return Serve(Listener{ListenerRole::kShop, static_cast<int>(shop)}, name, request);
        },
        shopOptions);
    if (!server->Start()) {
      error_ = name + " listener: " + server->Error();
      Stop();
      return false;
    }
    shopServers_.push_back(std::move(server));
  }
  loopback::ServerOptions securityOptions;
  securityOptions.roundTrip = options_.roundTrip;
  if (options_.shopPortBase != 0) securityOptions.httpPort = static_cast<uint16_t>(options_.shopPortBase + shopCount);
  securityServer_ = std::make_unique<loopback::LoopbackServer>(
      [this](const loopback::RecordedRequest& request) {
        return Serve(Listener{ListenerRole::kSecurity, -1}, "security", request);
      },
      securityOptions);
  if (!securityServer_->Start()) {
    error_ = "security-check listener: " + securityServer_->Error();
    Stop();
    return false;
  }

  // Built from the ports actually bound, so a requested port of 0 resolves to the real free port.
  hosts_ = SimHosts{};
  hosts_.main = HostOf(mainServer_->HttpPort());
  hosts_.tls = HostOf(mainServer_->HttpsPort());
  hosts_.security = HostOf(securityServer_->HttpPort());
  for (const auto& server : shopServers_) hosts_.shops.push_back(HostOf(server->HttpPort()));

  RouterSettings settings;
  settings.securityCheck = options_.securityCheck;
  settings.timestampSkewSeconds = options_.timestampSkewSeconds;
  // The router gets the final hosts; only after this does the store let Serve route requests
  // instead of answering 503.
  router_ = std::make_unique<SimRouter>(catalogue_, hosts_, credentials_, settings);
  liveRouter_.store(router_.get());

  // A file failure after publication still ends in Stop(), so Start never returns false with
  // listeners running.
  if (!WriteFiles()) {
    Stop();
    return false;
  }
  return true;
}

// Without an output folder nothing is written and the file paths stay empty, yet Start still
// succeeds.
bool MarketSim::WriteFiles() {
  if (options_.outDir.empty()) return true;
  namespace fs = std::filesystem;
  std::error_code error;
  // Errors from create_directories and absolute are not checked here; a missing folder shows up as
  // the certificate write failing.
  fs::create_directories(options_.outDir, error);
  const fs::path folder = fs::absolute(options_.outDir, error);
  const fs::path ca = folder / "marketsim-ca.pem";
  // The certificate goes first because caFile_ feeds the text EndpointsIni() produces below.
  if (!identity_->WriteCertificate(ca.string())) {
    error_ = "cannot write " + ca.string();
    return false;
  }
  caFile_ = ca.string();

  // Both lists are in catalogue order; fixtures.txt holds the subset flagged as fixtures.
  std::vector<int64_t> all;
  std::vector<int64_t> fixtures;
  for (const auto& item : catalogue_.Items()) {
    all.push_back(item.id);
    if (item.fixture) fixtures.push_back(item.id);
  }
  std::ostringstream items;
  std::ostringstream fixtureList;
  std::ostringstream shops;
  WriteListFile(items, catalogue_, all, hosts_);
  WriteListFile(fixtureList, catalogue_, fixtures, hosts_);
  WriteShopsOverview(shops, catalogue_, hosts_);

  const struct {
    const char* name;
    std::string text;
    bool privateFile;
  } files[] = {{"endpoints.ini", EndpointsIni(), false},
               {"credentials.txt", CredentialsText(credentials_), true},
               {"items.txt", items.str(), false},
               {"fixtures.txt", fixtureList.str(), false},
               {"shops.txt", shops.str(), false}};
  // Writing stops at the first failure; files written before it stay on disk.
  for (const auto& file : files) {
    if (!WriteFileAtomically(folder / file.name, file.text, file.privateFile)) {
      error_ = "cannot write " + (folder / file.name).string();
      return false;
    }
  }
  // The paths are set only once every file succeeded, so the summary lists files only when all
  // exist.
  endpointsFile_ = (folder / "endpoints.ini").string();
  credentialsFile_ = (folder / "credentials.txt").string();
  return true;
}

// The router is withdrawn first so new requests get 503. It is destroyed only after every server
// has been stopped. Each step checks or clears its member, so calling Stop again does nothing
// more. hosts_, the file paths and log_ remain readable afterwards.
void MarketSim::Stop() {
  liveRouter_.store(nullptr);
  if (mainServer_) mainServer_->Stop();
  for (auto& server : shopServers_) server->Stop();
  if (securityServer_) securityServer_->Stop();
  mainServer_.reset();
  shopServers_.clear();
  securityServer_.reset();
  router_.reset();
  std::lock_guard lock(logMutex_);
  if (logFile_.is_open()) logFile_.close();
}

std::string MarketSim::Error() const {
  return error_;
}
// These port getters return 0 before Start, after Stop, or for a shop index out of range.
uint16_t MarketSim::HttpPort() const {
  return mainServer_ ? mainServer_->HttpPort() : 0;
}
uint16_t MarketSim::HttpsPort() const {
  return mainServer_ ? mainServer_->HttpsPort() : 0;
}
uint16_t MarketSim::SecurityPort() const {
  return securityServer_ ? securityServer_->HttpPort() : 0;
}
uint16_t MarketSim::ShopPort(int shop) const {
  return shop >= 0 && static_cast<size_t>(shop) < shopServers_.size()
             ? shopServers_[static_cast<size_t>(shop)]->HttpPort()
             : 0;
}

std::string MarketSim::ShopAddress(int shop) const {
  return "http://" + HostOf(ShopPort(shop)) + "/";
}
// Item pages are always addressed on the main host, never on a shop's listener.
std::string MarketSim::ItemAddress(int64_t id) const {
  return "http://" + hosts_.main + "/item.htm?id=" + std::to_string(id);
}
std::string MarketSim::ConfigServiceAddress() const {
  return "http://" + hosts_.main + "/config/credentials";
}
std::string MarketSim::EndpointsFile() const {
  return endpointsFile_;
}
std::string MarketSim::CredentialsFile() const {
  return credentialsFile_;
}
std::string MarketSim::CaFile() const {
  return caFile_;
}
// Empty before the first Start.
std::string MarketSim::CaCertificatePem() const {
  return identity_ ? identity_->certificatePem : std::string();
}

// Works without an output folder; the CA path in the text is then empty.
std::string MarketSim::EndpointsIni() const {
  std::ostringstream text;
  WriteEndpointsIni(text, hosts_, caFile_);
  return text.str();
}

// A copy taken under the lock; it stays empty when keepRecords is off.
std::vector<RequestLogEntry> MarketSim::RequestLog() const {
  std::lock_guard lock(logMutex_);
  return log_;
}

void MarketSim::ClearRequestLog() {
  std::lock_guard lock(logMutex_);
  log_.clear();
}

// Concatenated as main, then shops by index, then security, each in its own server's order.
std::vector<loopback::RecordedRequest> MarketSim::RecordedRequests() const {
  std::vector<loopback::RecordedRequest> all;
  auto add = [&](const loopback::LoopbackServer* server) {
    if (!server) return;
    for (auto& request : server->Requests()) all.push_back(std::move(request));
  };
  add(mainServer_.get());
  for (const auto& server : shopServers_) add(server.get());
  add(securityServer_.get());
  return all;
}

// Summed over the current servers; 0 before Start and after Stop.
uint64_t MarketSim::ConnectionCount() const {
  uint64_t count = mainServer_ ? mainServer_->ConnectionCount() : 0;
  for (const auto& server : shopServers_) count += server->ConnectionCount();
  if (securityServer_) count += securityServer_->ConnectionCount();
  return count;
}

void MarketSim::SetSecurityCheck(bool on) {
  // Stored in options_ as well, so a later Start builds its router with the same setting.
  options_.securityCheck = on;
  if (router_) router_->SetSecurityCheck(on);
}

void MarketSim::SetFaults(FaultSettings settings) {
  // faults_ outlives Start and Stop, so the settings carry over a restart.
  faults_.SetSettings(std::move(settings));
}

// Shop names are stored as GBK and converted to UTF-8 for the terminal. The template is printed as
// the shape's integer value, and the file lines appear only when an output folder was given.
void MarketSim::WriteSummary(std::ostream& out) const {
  out << "vendral-marketsim on 127.0.0.1 (seed " << options_.seed << ", " << catalogue_.Items().size() << " items)\n";
  out << "  http port        " << HttpPort() << "\n";
  out << "  https port       " << HttpsPort() << "\n";
  out << "  security check   port " << SecurityPort() << (router_ && router_->SecurityCheck() ? " (on)" : " (off)")
      << "\n";
  for (const auto& shop : catalogue_.Shops())
    out << "  shop " << shop.index << "           " << ShopAddress(shop.index) << "  " << text::GbkToUtf8(shop.name)
        << ", template " << static_cast<int>(shop.shape) << ", " << shop.PageCount(shop.items.size()) << " pages\n";
  out << "  config service   " << ConfigServiceAddress() << "\n";
  if (!endpointsFile_.empty()) {
    out << "  endpoints file   " << endpointsFile_ << "\n";
    out << "  credentials file " << credentialsFile_ << "\n";
    out << "  CA certificate   " << caFile_ << "\n";
    const auto folder = std::filesystem::path(endpointsFile_).parent_path();
    out << "  item lists       " << (folder / "items.txt").string() << ", " << (folder / "fixtures.txt").string()
        << "\n";
    out << "  shops overview   " << (folder / "shops.txt").string() << "\n";
  }
  if (!options_.requestLogPath.empty()) out << "  request log      " << options_.requestLogPath << "\n";
}

}  // namespace vendral::marketsim
