#include <windows.h>
// windows.h first: the WinHTTP and certificate headers need its types.
#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "net/cancel_token.h"
#include "net/connection_pool.h"
#include "net/cookie_rules.h"
#include "net/cookie_store.h"
#include "net/transfer.h"
#include "text/wide_text.h"

// PerformTransfer over WinHTTP, asynchronous, so that the calling thread waits for the next step of
// the exchange, the deadline, the stall limit and the cancel token at once and can abandon the
// request at any of them. Redirects and cookies are handled here rather than by WinHTTP, so the
// request carries exactly the caller's header lines and the transfer's own cookie list, as the
// libcurl build does.
namespace vendral::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 20;

// What WinHTTP's callbacks and the waiting thread share for one request. The callbacks hold it
// through a heap copy of a shared pointer (the request's context value), freed when WinHTTP says the
// handle is closing; the waiting thread holds its own.
struct Exchange {
  HANDLE stepDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // auto-reset: a step completed or a cancel
  HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);     // manual: WinHTTP let go of the handle
  std::atomic<bool> completed{false};  // set with the fields below before stepDone is signalled
  DWORD status = 0;                    // the callback status of the step
  DWORD bytes = 0;                     // bytes available or read
  DWORD error = 0;                     // the error of WINHTTP_CALLBACK_STATUS_REQUEST_ERROR
  // Set: the server's chain must end in one of these or a system root. A reference of its own, as a
  // late callback of an abandoned request may outlive the pool.
  HCERTSTORE anchors = nullptr;
  std::wstring host;  // the name the certificate must carry
  std::atomic<bool> certChecked{false};
  std::atomic<bool> certRefused{false};
  std::atomic<bool> handleClosed{false};
  HINTERNET request = nullptr;
  // What WinHTTP reads into and sends from. Owned here, not by the waiting thread: a request it
  // abandons (deadline, stall, cancel) is not waited for, and a late read or send must still land
  // in live memory.
  std::array<char, 16384> readBuffer{};
  std::string sentBody;

  ~Exchange() {
    if (anchors) CertCloseStore(anchors, 0);
    CloseHandle(stepDone);
    CloseHandle(closed);
  }
  // Closes the request handle once, whichever side gets there first; pending steps then fail.
  void CloseRequest() {
    if (!handleClosed.exchange(true)) WinHttpCloseHandle(request);
  }
};

// Hands a user name and password to WinHTTP under the options of their kind (server or proxy),
// used when the peer asks for them.
void SetCredentials(HINTERNET handle, DWORD userOption, const std::string& user, DWORD passwordOption,
                    const std::string& password) {
  const std::wstring wideUser = text::WideFromUtf8(user);
  const std::wstring widePassword = text::WideFromUtf8(password);
  WinHttpSetOption(handle, userOption, const_cast<wchar_t*>(wideUser.c_str()), static_cast<DWORD>(wideUser.size()));
  WinHttpSetOption(handle, passwordOption, const_cast<wchar_t*>(widePassword.c_str()),
                   static_cast<DWORD>(widePassword.size()));
}

// The four bytes of a dotted IPv4 address; none for a host name.
std::optional<std::array<BYTE, 4>> Ipv4Bytes(std::wstring_view host) {
  std::array<BYTE, 4> bytes{};
  size_t part = 0;
  unsigned value = 0;
  size_t digits = 0;
  for (const wchar_t c : host) {
    if (c >= L'0' && c <= L'9' && digits < 3) {
      value = value * 10 + static_cast<unsigned>(c - L'0');
      ++digits;
    } else if (c == L'.' && digits > 0 && part < 3 && value <= 255) {
      bytes[part++] = static_cast<BYTE>(value);
      value = 0;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  if (part != 3 || digits == 0 || value > 255) return std::nullopt;
  bytes[3] = static_cast<BYTE>(value);
  return bytes;
}

// A certificate's DNS name (a leading "*." standing for one label) against the host, letter case
// ignored.
bool DnsNameMatches(std::wstring_view pattern, std::wstring_view host) {
  if (pattern.starts_with(L"*.")) {
    const size_t dot = host.find(L'.');
    if (dot == std::wstring_view::npos || dot == 0) return false;
    pattern.remove_prefix(1);
    host.remove_prefix(dot);
  }
  return pattern.size() == host.size() &&
         CompareStringOrdinal(pattern.data(), static_cast<int>(pattern.size()), host.data(),
                              static_cast<int>(host.size()), TRUE) == CSTR_EQUAL;
}

// The certificate names the host: a subject alternative name of the host's kind (an IP address for
// an address), else, without such names, the common name. Checked here because the system's check
// does not match IP addresses under every Windows (nor under Wine).
bool NamesHost(PCCERT_CONTEXT certificate, const std::wstring& host) {
  const std::optional<std::array<BYTE, 4>> address = Ipv4Bytes(host);
  const CERT_INFO* info = certificate->pCertInfo;
  if (const CERT_EXTENSION* extension =
          CertFindExtension(szOID_SUBJECT_ALT_NAME2, info->cExtension, info->rgExtension)) {
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData, extension->Value.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size))
      return false;
    bool named = false;
    for (DWORD i = 0; i < names->cAltEntry && !named; ++i) {
      const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
      if (address && entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && entry.IPAddress.cbData == 4)
        named = std::equal(address->begin(), address->end(), entry.IPAddress.pbData);
      else if (!address && entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME && entry.pwszDNSName)
        named = DnsNameMatches(entry.pwszDNSName, host);
    }
    LocalFree(names);
    return named;
  }
  wchar_t common[256] = {};
  CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), common, 256);
  return address ? host == common : DnsNameMatches(common, host);
}

// The server's certificate is valid now, names the host, and either is itself one of the extra
// anchors or has a chain that ends in a system root or in one of them. The extra anchors are trusted
// here because WinHTTP can only be told to trust the system's roots.
bool ServerTrusted(HINTERNET request, const Exchange& exchange) {
  PCCERT_CONTEXT certificate = nullptr;
  DWORD size = sizeof certificate;
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) || !certificate)
    return false;
  bool trusted = CertVerifyTimeValidity(nullptr, certificate->pCertInfo) == 0 && NamesHost(certificate, exchange.host);
  PCCERT_CONTEXT asAnchor = trusted ? CertFindCertificateInStore(exchange.anchors, X509_ASN_ENCODING, 0,
                                                                 CERT_FIND_EXISTING, certificate, nullptr)
                                    : nullptr;
  if (asAnchor) {
    CertFreeCertificateContext(asAnchor);  // the server shows an anchor itself, as a self-signed one
  } else if (trusted) {
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    trusted =
        CertGetCertificateChain(nullptr, certificate, nullptr, exchange.anchors, &parameters, 0, nullptr, &chain) != 0;
    if (trusted) {
      const DWORD errors = chain->TrustStatus.dwErrorStatus;
      bool rootIsAnchor = false;
      if (chain->cChain > 0 && chain->rgpChain[0]->cElement > 0) {
        const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
        PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
        if (PCCERT_CONTEXT found =
                CertFindCertificateInStore(exchange.anchors, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, root, nullptr)) {
          rootIsAnchor = true;
          CertFreeCertificateContext(found);
        }
      }
      // An anchor is an untrusted root to the system; revocation cannot be asked of a private CA.
      const DWORD tolerated =
          CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
      trusted = errors == CERT_TRUST_NO_ERROR || (rootIsAnchor && (errors & ~tolerated) == 0);
      CertFreeCertificateChain(chain);
    }
  }
  CertFreeCertificateContext(certificate);
  return trusted;
}

void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* holder = reinterpret_cast<std::shared_ptr<Exchange>*>(context);
  if (!holder) return;
  Exchange& exchange = **holder;
  auto complete = [&](DWORD bytes, DWORD error) {
    exchange.status = status;
    exchange.bytes = bytes;
    exchange.error = error;
    exchange.completed.store(true);
    SetEvent(exchange.stepDone);
  };
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
      // The connection (and its TLS handshake) stands and nothing has been sent: the moment to
      // refuse a server the extra anchors do not vouch for.
      if (exchange.anchors && !exchange.certChecked.exchange(true) && !ServerTrusted(handle, exchange)) {
        exchange.certRefused.store(true);
        exchange.CloseRequest();
      }
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      complete(0, 0);
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      complete(*static_cast<DWORD*>(info), 0);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      complete(length, 0);
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      complete(0, static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError);
      break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: {
      const std::shared_ptr<Exchange> keep = *holder;
      delete holder;
      SetEvent(keep->closed);
      break;
    }
    default:
      break;
  }
}

// Header bytes as WinHTTP's wide header calls take them: one unit per byte, so GBK bytes in a cookie
// or a referer go on the wire unchanged.
std::wstring ByteUnits(std::string_view bytes) {
  std::wstring units;
  units.reserve(bytes.size());
  for (const char c : bytes) units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return units;
}

std::string NarrowUnits(std::wstring_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (const wchar_t unit : units) bytes.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  return bytes;
}

struct Target {
  bool https = false;
  std::wstring host;
  std::string hostBytes;
  INTERNET_PORT port = 0;
  std::string path;  // path and query, as the request line carries it
};

// Scheme, host, port and target of an absolute http or https address; none for anything else.
std::optional<Target> ReadTarget(const std::string& url) {
  Target target;
  std::string_view rest(url);
  if (rest.starts_with("https://")) {
    target.https = true;
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  const size_t slash = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, slash);
  target.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (target.path.starts_with('?')) target.path.insert(0, "/");
  if (const size_t hash = target.path.find('#'); hash != std::string::npos) target.path.resize(hash);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  unsigned port = target.https ? 443 : 80;
  if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string digits(authority.substr(colon + 1));
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    port = static_cast<unsigned>(std::stoul(digits));
    authority = authority.substr(0, colon);
  }
  if (authority.empty() || port == 0 || port > 65535) return std::nullopt;
  target.hostBytes = std::string(authority);
  std::transform(target.hostBytes.begin(), target.hostBytes.end(), target.hostBytes.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  target.host = text::WideFromUtf8(target.hostBytes);
  target.port = static_cast<INTERNET_PORT>(port);
  return target;
}

// Where a redirect's Location leads from `from`: an absolute address as it is, a path on the same
// server, or a name beside the current path.
std::string RedirectUrl(const Target& from, std::string_view location) {
  const std::string origin =
      std::string(from.https ? "https://" : "http://") + from.hostBytes + ":" + std::to_string(from.port);
  if (location.starts_with("http://") || location.starts_with("https://")) return std::string(location);
  if (location.starts_with("//")) return std::string(from.https ? "https:" : "http:") + std::string(location);
  if (location.starts_with('/')) return origin + std::string(location);
  const std::string path = from.path.substr(0, from.path.find('?'));
  return origin + path.substr(0, path.rfind('/') + 1) + std::string(location);
}

// The value of the Cookie line for a request to `target`: every cookie of `jar` whose domain, path
// and secure flag fit and that has not expired, longer paths first.
std::string CookieValue(const std::vector<StoredCookie>& jar, const Target& target) {
  const auto now = static_cast<long long>(std::time(nullptr));
  const std::string path = target.path.substr(0, target.path.find('?'));
  std::vector<const StoredCookie*> fitting;
  for (const StoredCookie& cookie : jar) {
    const bool domainFits = target.hostBytes == cookie.domain ||
                            (cookie.tailMatch && target.hostBytes.size() > cookie.domain.size() &&
                             target.hostBytes.ends_with(cookie.domain) &&
                             target.hostBytes[target.hostBytes.size() - cookie.domain.size() - 1] == '.');
    const bool pathFits =
        path.starts_with(cookie.path) &&
        (path.size() == cookie.path.size() || cookie.path.ends_with('/') || path[cookie.path.size()] == '/');
    if (domainFits && pathFits && (!cookie.secure || target.https) && (cookie.expires == 0 || cookie.expires > now))
      fitting.push_back(&cookie);
  }
  // libcurl's order: longer paths first, then longer domains, then longer names, then the older.
  std::stable_sort(fitting.begin(), fitting.end(), [](const StoredCookie* a, const StoredCookie* b) {
    if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
    if (a->domain.size() != b->domain.size()) return a->domain.size() > b->domain.size();
    return a->name.size() > b->name.size();
  });
  std::string value;
  for (const StoredCookie* cookie : fitting) value += (value.empty() ? "" : "; ") + cookie->name + "=" + cookie->value;
  return value;
}

// Keeps what the reply's Set-Cookie lines set in the transfer's own cookie list.
void TakeReplyCookies(std::vector<StoredCookie>& jar, std::string_view headerBlock, const std::string& host) {
  while (!headerBlock.empty()) {
    const size_t end = headerBlock.find("\r\n");
    std::string_view line = headerBlock.substr(0, end);
    headerBlock = end == std::string_view::npos ? std::string_view() : headerBlock.substr(end + 2);
    if (line.size() < 11 || _strnicmp(line.data(), "set-cookie:", 11) != 0) continue;
    line.remove_prefix(11);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::optional<StoredCookie> cookie = CookieFromReply(host, line.substr(0, equals), line.substr(equals + 1));
    if (!cookie) continue;
    std::erase_if(jar, [&](const StoredCookie& held) {
      return held.domain == cookie->domain && held.path == cookie->path && held.name == cookie->name;
    });
    jar.push_back(*cookie);
  }
}

std::optional<std::string> HeaderValue(std::string_view headerBlock, std::string_view name) {
  while (!headerBlock.empty()) {
    const size_t end = headerBlock.find("\r\n");
    const std::string_view line = headerBlock.substr(0, end);
    headerBlock = end == std::string_view::npos ? std::string_view() : headerBlock.substr(end + 2);
    if (line.size() > name.size() && line[name.size()] == ':' &&
        _strnicmp(line.data(), name.data(), name.size()) == 0) {
      std::string_view value = line.substr(name.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
  }
  return std::nullopt;
}

int StatusCode(std::string_view headerBlock) {
  const size_t space = headerBlock.find(' ');
  if (space == std::string_view::npos || space + 4 > headerBlock.size()) return 0;
  int code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (headerBlock[i] < '0' || headerBlock[i] > '9') return 0;
    code = code * 10 + (headerBlock[i] - '0');
  }
  return code;
}

TransferEnd EndOfError(DWORD error, bool responded) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return TransferEnd::kConnectionLost;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      // A connection closed before any answer reads as a malformed one to WinHTTP.
      return responded ? TransferEnd::kFailed : TransferEnd::kConnectionLost;
    case ERROR_WINHTTP_TIMEOUT:
      return TransferEnd::kTimedOut;
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return TransferEnd::kNotStarted;
    default:
      return TransferEnd::kFailed;
  }
}

// One request and its answer on `session`, with the state the redirects share.
class Exchanger {
 public:
  Exchanger(const TransferRequest& request, HINTERNET session, HCERTSTORE anchors,
            std::optional<Clock::time_point> deadline, TransferOutcome& outcome)
      : request_(request), session_(session), anchors_(anchors), deadline_(deadline), outcome_(outcome) {}

  // Whether the hops now go to another scheme, host or port than the request's own address: the
  // caller's Cookie and Authorization lines and the server credentials are then left out, as
  // libcurl leaves them out, so that a redirect cannot hand them to another server.
  void SetCrossOrigin(bool crossOrigin) { crossOrigin_ = crossOrigin; }

  // Runs one hop to `target`; the answer's header block and body land in the outcome. False when the
  // exchange ended without a whole answer (the outcome says how).
  bool Hop(const Target& target, const std::string& method, bool withBody, const std::string& cookieValue,
           bool probe = false);

  // With extra anchors, the server's certificate is checked by a request that carries nothing of the
  // caller's (HEAD / without header lines, cookies or body) before the request itself goes out: the
  // check in the SENDING_REQUEST callback cannot stop the send everywhere (Wine sends regardless).
  // False when the exchange ended there (the outcome says how).
  bool ServerVouchedFor(const Target& target);

 private:
  enum class Wait { kStep, kCancelled, kTimedOut, kStalled };
  Wait WaitForStep(Exchange& exchange);
  bool Step(Exchange& exchange, DWORD expected);
  // The request handle's options: no redirects or cookies of WinHTTP's own, the certificate checks
  // left to the callback when there are extra anchors, the proxy, the credentials, the time limits.
  void SetRequestOptions(HINTERNET handle, const Exchange& exchange) const;
  // The caller's header lines with the stored cookies' line; none for a probe.
  void AddHeaderLines(HINTERNET handle, const std::string& cookieValue) const;
  // The answer's header block and body, once the headers are there; false when it ended short.
  bool ReadAnswer(HINTERNET handle, Exchange& exchange, std::string& body);

  const TransferRequest& request_;
  HINTERNET session_;
  HCERTSTORE anchors_;
  std::optional<Clock::time_point> deadline_;
  TransferOutcome& outcome_;
  Clock::time_point lastActivity_ = Clock::now();
  bool crossOrigin_ = false;
};

// Whether a caller's header line names the caller to the server (its own cookies, its credentials).
bool CarriesIdentity(std::string_view line) {
  for (std::string_view name : {std::string_view("Cookie:"), std::string_view("Authorization:")})
    if (line.size() >= name.size() && _strnicmp(line.data(), name.data(), name.size()) == 0) return true;
  return false;
}

bool SameOrigin(const Target& a, const Target& b) {
  return a.https == b.https && a.hostBytes == b.hostBytes && a.port == b.port;
}

Exchanger::Wait Exchanger::WaitForStep(Exchange& exchange) {
  CancelToken* cancel = request_.control.cancel;
  for (;;) {
    if (cancel && cancel->Cancelled()) return Wait::kCancelled;
    if (exchange.completed.exchange(false)) {
      lastActivity_ = Clock::now();
      return Wait::kStep;
    }
    const auto now = Clock::now();
    auto waitFor = std::chrono::milliseconds(1000);
    if (request_.limits.stall.count() > 0) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastActivity_);
      if (idle >= request_.limits.stall) return Wait::kStalled;
      waitFor = std::min(waitFor, request_.limits.stall - idle);
    }
    if (deadline_) {
      if (now >= *deadline_) return Wait::kTimedOut;
      waitFor = std::min(waitFor, std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - now) +
                                      std::chrono::milliseconds(1));
    }
    WaitForSingleObject(exchange.stepDone, static_cast<DWORD>(std::max<long long>(waitFor.count(), 1)));
  }
}

// Waits for the step `expected`; false when the exchange ended instead (the outcome says how).
bool Exchanger::Step(Exchange& exchange, DWORD expected) {
  switch (WaitForStep(exchange)) {
    case Wait::kCancelled:
      outcome_.abandoned = true;
      outcome_.end = TransferEnd::kFailed;
      return false;
    case Wait::kTimedOut:
      outcome_.timedOut = true;
      outcome_.end = TransferEnd::kFailed;
      return false;
    case Wait::kStalled:
      outcome_.stalled = true;
      outcome_.end = TransferEnd::kTimedOut;
      return false;
    case Wait::kStep:
      break;
  }
  if (exchange.certRefused.load()) {
    outcome_.end = TransferEnd::kFailed;
    return false;
  }
  if (exchange.status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
    outcome_.end = EndOfError(exchange.error, outcome_.responded);
    if (exchange.error == ERROR_WINHTTP_TIMEOUT) outcome_.stalled = true;
    return false;
  }
  return exchange.status == expected;
}

bool Exchanger::ServerVouchedFor(const Target& target) {
  const TransferOutcome before = outcome_;
  if (!Hop(target, "HEAD", false, {}, true)) return false;
  outcome_ = before;
  return true;
}

void Exchanger::SetRequestOptions(HINTERNET handle, const Exchange& exchange) const {
  DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(handle, WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof redirects);
  DWORD disabled = WINHTTP_DISABLE_COOKIES;
  WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
  if (exchange.anchors) {
    // WinHTTP checks the chain against the system's roots only; the extra anchors, the name and the
    // dates are checked in the callback before anything is sent (ServerTrusted).
    DWORD security =
        SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    WinHttpSetOption(handle, WINHTTP_OPTION_SECURITY_FLAGS, &security, sizeof security);
  }
  if (!request_.proxy.empty()) {
    const std::wstring proxy = text::WideFromUtf8(request_.proxy);
    WINHTTP_PROXY_INFO info{};
    info.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    info.lpszProxy = const_cast<wchar_t*>(proxy.c_str());
    WinHttpSetOption(handle, WINHTTP_OPTION_PROXY, &info, sizeof info);
    if (!request_.proxyUser.empty())
      SetCredentials(handle, WINHTTP_OPTION_PROXY_USERNAME, request_.proxyUser, WINHTTP_OPTION_PROXY_PASSWORD,
                     request_.proxyPassword);
  }
  if (!request_.serverUser.empty() && !crossOrigin_)
    SetCredentials(handle, WINHTTP_OPTION_USERNAME, request_.serverUser, WINHTTP_OPTION_PASSWORD,
                   request_.serverPassword);
  // The connect limit bounds resolving and connecting; sending and receiving are bounded by the
  // stall limit and the deadline, which the waits below keep.
  const int connectMs = request_.limits.connect.count() > 0 ? static_cast<int>(request_.limits.connect.count()) : 0;
  // WinHTTP's own send and receive limits are the stall limit too, so that a request abandoned while
  // the system waits on a silent server does not wait forever.
  const int stallMs = request_.limits.stall.count() > 0 ? static_cast<int>(request_.limits.stall.count()) : 0;
  WinHttpSetTimeouts(handle, connectMs, connectMs, stallMs, stallMs);
}

void Exchanger::AddHeaderLines(HINTERNET handle, const std::string& cookieValue) const {
  // Each line is added on its own: lines handed over together replace an earlier line of the same
  // name, and the stored cookies' line must go out beside a caller's own Cookie line.
  std::vector<std::string> lines;
  if (!request_.userAgent.empty()) lines.push_back("User-Agent: " + request_.userAgent);
  if (!cookieValue.empty()) lines.push_back("Cookie: " + cookieValue);
  for (const std::string& line : request_.headerLines)
    if (!line.empty() && !(crossOrigin_ && CarriesIdentity(line))) lines.push_back(line);
  for (const std::string& line : lines) {
    const std::wstring units = ByteUnits(line);
    WinHttpAddRequestHeaders(handle, units.c_str(), static_cast<DWORD>(units.size()), WINHTTP_ADDREQ_FLAG_ADD);
  }
}

bool Exchanger::ReadAnswer(HINTERNET handle, Exchange& exchange, std::string& body) {
  DWORD size = 0;
  WinHttpQueryHeaders(handle, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  if (WinHttpQueryHeaders(handle, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                          WINHTTP_NO_HEADER_INDEX)) {
    raw.resize(size / sizeof(wchar_t));
    outcome_.headerBlock = NarrowUnits(raw);
  }
  outcome_.responded = true;
  char* const buffer = exchange.readBuffer.data();
  for (;;) {
    if (!WinHttpQueryDataAvailable(handle, nullptr) || !Step(exchange, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE)) {
      return false;
    }
    if (exchange.bytes == 0) return true;  // the end of the body
    const DWORD want = std::min<DWORD>(exchange.bytes, static_cast<DWORD>(exchange.readBuffer.size()));
    if (!WinHttpReadData(handle, buffer, want, nullptr) || !Step(exchange, WINHTTP_CALLBACK_STATUS_READ_COMPLETE)) {
      return false;
    }
    if (request_.maxBodyBytes && body.size() + exchange.bytes > request_.maxBodyBytes) {
      outcome_.bodyTooLarge = true;
      outcome_.end = TransferEnd::kFailed;
      return false;
    }
    body.append(buffer, exchange.bytes);
  }
}

bool Exchanger::Hop(const Target& target, const std::string& method, bool withBody, const std::string& cookieValue,
                    bool probe) {
  HINTERNET connection = WinHttpConnect(session_, target.host.c_str(), target.port, 0);
  if (!connection) {
    outcome_.end = TransferEnd::kNotStarted;
    return false;
  }
  // The target goes out as written: no escaping of its own, dot segments kept.
  const DWORD flags =
      (target.https ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  HINTERNET handle =
      WinHttpOpenRequest(connection, text::WideFromUtf8(method).c_str(), ByteUnits(probe ? "/" : target.path).c_str(),
                         nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
  if (!handle) {
    WinHttpCloseHandle(connection);
    outcome_.end = TransferEnd::kNotStarted;
    return false;
  }
  auto exchange = std::make_shared<Exchange>();
  exchange->request = handle;
  exchange->host = target.host;
  exchange->anchors = target.https && anchors_ ? CertDuplicateStore(anchors_) : nullptr;
  auto* holder = new std::shared_ptr<Exchange>(exchange);
  WinHttpSetStatusCallback(
      handle, OnStatus,
      WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES | WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0);
  DWORD_PTR contextValue = reinterpret_cast<DWORD_PTR>(holder);
  WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &contextValue, sizeof contextValue);

  SetRequestOptions(handle, *exchange);
  if (!probe) AddHeaderLines(handle, cookieValue);

  if (CancelToken* cancel = request_.control.cancel) cancel->AddWaiter(exchange->stepDone);
  bool whole = false;
  std::string body;
  const bool sending = withBody && request_.body && !probe;
  if (sending) exchange->sentBody = *request_.body;
  const std::string* sent = sending ? &exchange->sentBody : nullptr;
  if (!WinHttpSendRequest(
          handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, sent ? const_cast<char*>(sent->data()) : WINHTTP_NO_REQUEST_DATA,
          sent ? static_cast<DWORD>(sent->size()) : 0, sent ? static_cast<DWORD>(sent->size()) : 0, 0)) {
    outcome_.end = EndOfError(GetLastError(), false);
  } else if (Step(*exchange, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE) && WinHttpReceiveResponse(handle, nullptr) &&
             Step(*exchange, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE)) {
    if (exchange->anchors && !exchange->certChecked.exchange(true) && !ServerTrusted(handle, *exchange)) {
      // The system gave no chance to check before sending; the answer is refused all the same.
      outcome_.end = TransferEnd::kFailed;
    } else {
      whole = ReadAnswer(handle, *exchange, body);
    }
  }
  if (!whole && outcome_.end == TransferEnd::kComplete) outcome_.end = TransferEnd::kFailed;
  outcome_.body = std::move(body);
  if (CancelToken* cancel = request_.control.cancel) cancel->RemoveWaiter(exchange->stepDone);

  // A request closed before its end takes its connection down with it; a finished one leaves the
  // connection with the session for the next request, and WinHTTP lets go of its handle at once.
  // An abandoned one returns at once too: WinHTTP may still be blocked reading from a server that
  // says nothing (Wine lets go only when the socket ends), and its late callbacks touch only the
  // exchange they share.
  const bool abandoned = outcome_.abandoned || outcome_.timedOut || outcome_.stalled;
  exchange->CloseRequest();
  WinHttpCloseHandle(connection);
  if (!abandoned) WaitForSingleObject(exchange->closed, 5000);

  if (whole && method != "HEAD") {
    // A body that ends before its announced length is a cut-off answer, whatever the system says.
    const int status = StatusCode(outcome_.headerBlock);
    const std::optional<std::string> length = HeaderValue(outcome_.headerBlock, "Content-Length");
    if (length && status != 204 && status != 304 && length->find_first_not_of("0123456789") == std::string::npos &&
        !length->empty() && outcome_.body.size() < std::stoull(*length)) {
      outcome_.end = TransferEnd::kShortBody;
      whole = false;
    }
  }
  return whole;
}

}  // namespace

TransferOutcome PerformTransfer(const TransferRequest& request, ConnectionPool* pool) {
  const std::optional<Clock::time_point> deadline = TransferDeadline(request);
  TransferOutcome outcome;
  if (request.control.cancel && request.control.cancel->Cancelled()) {
    outcome.abandoned = true;
    outcome.end = TransferEnd::kFailed;
    return outcome;
  }
  std::optional<Target> target = ReadTarget(request.url);
  if (!target) {
    outcome.end = TransferEnd::kNotStarted;
    return outcome;
  }
  std::optional<ConnectionPool> ownPool;
  if (!pool) pool = &ownPool.emplace();
  const ConnectionPool::Lease session = pool->Borrow();
  if (!session.Multi()) {
    outcome.end = TransferEnd::kNotStarted;
    return outcome;
  }
  const auto anchors = static_cast<HCERTSTORE>(pool->TrustAnchors(request.caFile));

  // The transfer's own cookie list, filled from the store: what matches goes out, what replies set
  // stays with the transfer (the callers decide what goes back into the store).
  std::vector<StoredCookie> jar;
  if (request.storedCookies)
    for (const std::string& line : request.storedCookies->Lines())
      if (std::optional<StoredCookie> cookie = ParseCookieLine(line)) jar.push_back(std::move(*cookie));

  Exchanger exchanger(request, static_cast<HINTERNET>(session.Multi()), anchors, deadline, outcome);
  std::string method = request.method;
  bool withBody = request.body.has_value();
  const Target origin = *target;
  for (int hop = 0;; ++hop) {
    exchanger.SetCrossOrigin(!SameOrigin(*target, origin));
    const std::string cookieValue = request.storedCookies ? CookieValue(jar, *target) : std::string();
    if (target->https && anchors && !exchanger.ServerVouchedFor(*target)) break;
    if (!exchanger.Hop(*target, method, withBody, cookieValue)) break;
    if (request.storedCookies) TakeReplyCookies(jar, outcome.headerBlock, target->hostBytes);
    const int status = StatusCode(outcome.headerBlock);
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!request.followRedirects || !redirect) break;
    const std::optional<std::string> location = HeaderValue(outcome.headerBlock, "Location");
    if (!location || location->empty()) break;
    if (hop + 1 > kMaxRedirects) {
      outcome.end = TransferEnd::kFailed;
      break;
    }
    std::optional<Target> next = ReadTarget(RedirectUrl(*target, *location));
    if (!next) {
      outcome.end = TransferEnd::kFailed;
      break;
    }
    // A POST answered by 301, 302 or 303 is followed with a GET without its body, as browsers and
    // libcurl do; 307 and 308 repeat the request as it was.
    if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
      method = status == 303 && method == "HEAD" ? "HEAD" : "GET";
      withBody = false;
    }
    target = std::move(next);
  }
  return outcome;
}

}  // namespace vendral::net
