#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "marketsim/catalogue.h"
#include "marketsim/faults.h"
#include "marketsim/open_platform.h"
#include "marketsim/sim_hosts.h"
#include "marketsim/sim_router.h"

namespace vendral::marketsim {

struct SimOptions {
  uint16_t httpPort = 0;      // 0: a free port
  uint16_t tlsPort = 0;       // 0: a free port
  uint16_t shopPortBase = 0;  // 0: free ports; else shop k listens on base + k, the security check on base + 7
  uint64_t seed = 1;
  int items = Catalogue::kDefaultItemCount;
  FaultSettings faults;
  // Simulated network round trip on every listener: a new connection pays one before its first
  // request, a TLS handshake one more, every answer one (on top of the faults' latency).
  std::chrono::milliseconds roundTrip{0};
  bool securityCheck = false;
  int timestampSkewSeconds = 600;  // negative: the gateway does not check time stamps
  std::vector<CredentialMode> credentials = {CredentialMode::kGateway, CredentialMode::kGateway, CredentialMode::kProxy,
                                             CredentialMode::kPrefix};
  // Folder for endpoints.ini, credentials.txt, marketsim-ca.pem, items.txt, fixtures.txt and
  // shops.txt; empty: nothing is written.
  std::string outDir;
  std::string requestLogPath;  // one line per request; empty: no file
  // Keep every request in memory for RequestLog() and RecordedRequests(). A long benchmark run
  // turns this off (the command line does) so memory stays flat; the log file still gets every line.
  bool keepRecords = true;
};

// One answered request, as the request log keeps it.
struct RequestLogEntry {
  uint64_t sequence = 0;
  std::string listener;  // "main", "tls", "shop0".."shop6", "security"
  std::string method;
  std::string target;
  std::string route;
  int status = 0;
  size_t bodyBytes = 0;
  FaultKind fault = FaultKind::kNone;
  std::chrono::milliseconds delay{0};
  uint64_t connection = 0;  // serial number of the connection within its listener
};

// The simulated marketplace, started in-process: one HTTP listener (with an HTTPS twin) for the
// marketplace's hosts, one listener per shop and one for the security check, all on 127.0.0.1.
// Start() binds, makes the TLS certificate and writes the clients' files; Stop() (and the
// destructor) ends everything.
class MarketSim {
 public:
  explicit MarketSim(SimOptions options);
  ~MarketSim();
  MarketSim(const MarketSim&) = delete;
  MarketSim& operator=(const MarketSim&) = delete;

  // False with Error() set when a port cannot be bound or a file cannot be written.
  bool Start();
  void Stop();
  std::string Error() const;

  uint16_t HttpPort() const;
  uint16_t HttpsPort() const;
  uint16_t SecurityPort() const;
  uint16_t ShopPort(int shop) const;
  const SimHosts& Hosts() const { return hosts_; }
  const Catalogue& GetCatalogue() const { return catalogue_; }
  const std::vector<Credential>& Credentials() const { return credentials_; }

  // "http://127.0.0.1:P/" of a shop; "http://127.0.0.1:P/item.htm?id=N" of an item.
  std::string ShopAddress(int shop) const;
  std::string ItemAddress(int64_t id) const;
  // The configuration service: answers the credential entries "KEY:SECRET,...".
  std::string ConfigServiceAddress() const;
  // Paths of the written files (empty before Start or without an output folder).
  std::string EndpointsFile() const;
  std::string CredentialsFile() const;
  std::string CaFile() const;
  // The endpoints file's text (also without an output folder).
  std::string EndpointsIni() const;
  // The self-signed certificate of the HTTPS listener (PEM).
  std::string CaCertificatePem() const;

  std::vector<RequestLogEntry> RequestLog() const;
  void ClearRequestLog();
  // Every request as received, all listeners together, in no particular order between listeners.
  std::vector<loopback::RecordedRequest> RecordedRequests() const;
  // Connections accepted by all listeners together since Start().
  uint64_t ConnectionCount() const;

  void SetSecurityCheck(bool on);
  void SetFaults(FaultSettings settings);
  // The router behind the listeners (valid after Start), for answers without HTTP.
  SimRouter* Router() { return router_.get(); }

  // What a person starting the simulator needs: ports, addresses, files (UTF-8).
  void WriteSummary(std::ostream& out) const;

 private:
  loopback::Reply Serve(const Listener& listener, const std::string& listenerName,
                        const loopback::RecordedRequest& request);
  bool WriteFiles();

  SimOptions options_;
  Catalogue catalogue_;
  std::vector<Credential> credentials_;
  FaultPlan faults_;
  SimHosts hosts_;
  std::optional<loopback::TlsIdentity> identity_;
  std::unique_ptr<loopback::LoopbackServer> mainServer_;
  std::vector<std::unique_ptr<loopback::LoopbackServer>> shopServers_;
  std::unique_ptr<loopback::LoopbackServer> securityServer_;
  std::unique_ptr<SimRouter> router_;
  std::atomic<SimRouter*> liveRouter_{nullptr};  // set once the hosts are known; requests before get 503
  std::string error_;
  std::string endpointsFile_;
  std::string credentialsFile_;
  std::string caFile_;

  mutable std::mutex logMutex_;  // guards log_, sequence_ and logFile_
  std::vector<RequestLogEntry> log_;
  uint64_t sequence_ = 0;
  std::ofstream logFile_;
  std::atomic<uint64_t> served_{0};
};

}  // namespace vendral::marketsim
