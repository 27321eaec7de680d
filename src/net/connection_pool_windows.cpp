#include <windows.h>
// windows.h first: the WinHTTP and certificate headers need its types.
#include <wincrypt.h>
#include <winhttp.h>

#include <map>
#include <mutex>
#include <vector>

#include "net/connection_pool.h"
#include "text/whole_file.h"

namespace vendral::net {
namespace {

// Connections a session keeps open to one server: an item's requests go to a handful of hosts.
constexpr DWORD kConnectionsPerServer = 16;

// Every "-----BEGIN CERTIFICATE-----" block of a PEM file, added to a new memory store.
HCERTSTORE LoadAnchors(const std::string& caFile) {
  std::string pem;
  if (!text::ReadWholeFile(caFile, pem)) return nullptr;
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  if (!store) return nullptr;
  static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  size_t added = 0;
  for (size_t begin = pem.find(kBegin); begin != std::string::npos; begin = pem.find(kBegin, begin + 1)) {
    const size_t end = pem.find(kEnd, begin);
    if (end == std::string::npos) break;
    const std::string block = pem.substr(begin, end + kEnd.size() - begin);
    DWORD size = 0;
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                              &size, nullptr, nullptr))
      continue;
    std::vector<BYTE> der(size);
    if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                             &size, nullptr, nullptr) &&
        CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_REPLACE_EXISTING,
                                         nullptr))
      ++added;
  }
  if (added == 0) {
    CertCloseStore(store, 0);
    return nullptr;
  }
  return store;
}

}  // namespace

struct ConnectionPool::Impl {
  mutable std::mutex mutex;     // guards the members below
  std::vector<HINTERNET> idle;  // sessions not lent out, most recently returned last
  size_t sessions = 0;
  std::map<std::string, HCERTSTORE> anchors;  // by extra anchor file; null: none in it
};

ConnectionPool::ConnectionPool() : impl_(std::make_unique<Impl>()) {}

ConnectionPool::~ConnectionPool() {
  // Every lease has ended (each holds the pool through its context), so all sessions are idle.
  for (HINTERNET session : impl_->idle) WinHttpCloseHandle(session);
  for (auto& [file, store] : impl_->anchors)
    if (store) CertCloseStore(store, 0);
}

ConnectionPool::Lease ConnectionPool::Borrow() {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->idle.empty()) {
      HINTERNET session = impl_->idle.back();
      impl_->idle.pop_back();
      return Lease(this, session);
    }
  }
  // No agent of the session's own (the requests name theirs), no proxy but the one a request names,
  // whatever the system's settings say, as libcurl is told on Linux. Asynchronous, so that a
  // transfer can wait for its next step, its deadline and its cancel token at once.
  HINTERNET session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                  WINHTTP_FLAG_ASYNC);
  if (session) {
    DWORD connections = kConnectionsPerServer;
    WinHttpSetOption(session, WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &connections, sizeof connections);
    std::lock_guard lock(impl_->mutex);
    ++impl_->sessions;
  }
  return Lease(this, session);
}

void ConnectionPool::GiveBack(void* multi) {
  std::lock_guard lock(impl_->mutex);
  impl_->idle.push_back(static_cast<HINTERNET>(multi));
}

size_t ConnectionPool::SessionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sessions;
}

bool ConnectionPool::Prepare(void*, const std::string&) {
  return true;  // WinHTTP requests need nothing from the pool but their session and TrustAnchors
}

void* ConnectionPool::TrustAnchors(const std::string& caFile) {
  if (caFile.empty()) return nullptr;
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->anchors.find(caFile);
  if (found == impl_->anchors.end()) found = impl_->anchors.emplace(caFile, LoadAnchors(caFile)).first;
  return found->second;
}

}  // namespace vendral::net
