#include "net/connection_pool.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <map>
#include <mutex>
#include <vector>

#include "net/curl_global_posix.h"

namespace vendral::net {
// Named rather than anonymous: ConnectionPool::Impl, which has external linkage, holds TrustSlots.
namespace trust_detail {

struct StoreDeleter {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using StorePtr = std::unique_ptr<X509_STORE, StoreDeleter>;

// The trust store of one extra anchor file, parsed when the first TLS connection needs it (plain
// requests never pay for the bundle).
struct TrustSlot {
  std::string caFile;
  std::once_flag loaded;
  StorePtr store;
};

}  // namespace trust_detail

namespace {

using trust_detail::StorePtr;
using trust_detail::TrustSlot;

// Connections a session keeps open: an item's requests go to a handful of hosts (the item pages,
// the secure stock host, the picture hosts, a shop); more would only hold sockets.
constexpr long kConnectionsPerSession = 16;

// A certificate decodes its extensions (key identifiers, constraints, its digest) into caches of its
// own the first time a verification looks at it, and a later reader does not wait for that filling.
// The store is shared by every connection of every worker, so two handshakes at once could fill
// and read one certificate's caches together; filled here, before the store is shared, they are
// only ever read.
void FillCertificateCaches(X509_STORE* store) {
  STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
  for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
    if (X509* cert = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i))) X509_check_purpose(cert, -1, 0);
  }
}

// The trust libcurl would use on its own (its configured bundle and folder, as Debian builds it),
// plus the certificates of `caFile`. An unreadable extra file leaves the system store alone.
StorePtr LoadTrustStore(const std::string& caFile) {
  StorePtr store(X509_STORE_new());
  if (!store) return nullptr;
  // The verification flags libcurl sets on the stores it fills itself.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  const char* bundle = info->age >= CURLVERSION_SEVENTH ? info->cainfo : nullptr;
  const char* folder = info->age >= CURLVERSION_SEVENTH ? info->capath : nullptr;
  if (!bundle && !folder) {
    X509_STORE_set_default_paths(store.get());
  } else {
    if (bundle) X509_STORE_load_file(store.get(), bundle);
    if (folder) X509_STORE_load_path(store.get(), folder);  // looked up by subject hash when needed
  }
  if (!caFile.empty()) {
    if (BIO* file = BIO_new_file(caFile.c_str(), "r")) {
      while (X509* cert = PEM_read_bio_X509(file, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store.get(), cert);
        X509_free(cert);
      }
      BIO_free(file);
    }
  }
  FillCertificateCaches(store.get());
  return store;
}

// Installs the pool's store into the TLS context libcurl made for a new connection; the context
// takes its own reference.
CURLcode InstallTrustStore(CURL*, void* sslContext, void* slotPointer) {
  auto& slot = *static_cast<TrustSlot*>(slotPointer);
  std::call_once(slot.loaded, [&slot] { slot.store = LoadTrustStore(slot.caFile); });
  if (!slot.store || X509_STORE_up_ref(slot.store.get()) != 1) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), slot.store.get());
  return CURLE_OK;
}

}  // namespace

struct ConnectionPool::Impl {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;  // one per kind of data the share holds

  mutable std::mutex mutex;  // guards the members below
  std::vector<CURLM*> idle;  // sessions not lent out, most recently returned last
  size_t sessions = 0;
  std::map<std::string, std::unique_ptr<trust_detail::TrustSlot>> trust;  // by extra anchor file

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].unlock();
  }
};

ConnectionPool::ConnectionPool() : impl_(std::make_unique<Impl>()) {
  EnsureCurlGlobal();
  impl_->share = curl_share_init();
  if (impl_->share) {
    curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::Lock);
    curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::Unlock);
    curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
    // Connections stay out of the share: libcurl's connection cache is not for concurrent threads,
    // so each session keeps its own.
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
}

ConnectionPool::~ConnectionPool() {
  // Every lease has ended (each holds the pool through its context), so all sessions are idle.
  for (CURLM* multi : impl_->idle) curl_multi_cleanup(multi);
  if (impl_->share) curl_share_cleanup(impl_->share);
}

ConnectionPool::Lease ConnectionPool::Borrow() {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->idle.empty()) {
      CURLM* multi = impl_->idle.back();
      impl_->idle.pop_back();
      return Lease(this, multi);
    }
  }
  CURLM* multi = curl_multi_init();
  if (multi) {
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kConnectionsPerSession);
    std::lock_guard lock(impl_->mutex);
    ++impl_->sessions;
  }
  return Lease(this, multi);
}

void ConnectionPool::GiveBack(void* multi) {
  std::lock_guard lock(impl_->mutex);
  impl_->idle.push_back(static_cast<CURLM*>(multi));
}

size_t ConnectionPool::SessionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sessions;
}

bool ConnectionPool::Prepare(void* easy, const std::string& caFile) {
  TrustSlot* slot = nullptr;
  {
    std::lock_guard lock(impl_->mutex);
    auto& entry = impl_->trust[caFile];
    if (!entry) {
      entry = std::make_unique<TrustSlot>();
      entry->caFile = caFile;
    }
    slot = entry.get();
  }
  CURL* handle = static_cast<CURL*>(easy);
  if (impl_->share) curl_easy_setopt(handle, CURLOPT_SHARE, impl_->share);
  // libcurl loads no certificates of its own; the context gets the store parsed once above.
  curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  // libcurl's own store cache is keyed by its bundle setting alone and would hand one anchor's store
  // to a request that names another.
  curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, InstallTrustStore);
  curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, slot);
  return true;
}

}  // namespace vendral::net
