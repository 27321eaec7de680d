/*
 * Turns the simulator's command line into SimOptions. Each known flag maps to a setter lambda that
 * parses and range-checks its value into a local SimOptions. ParseSimFlags walks the arguments
 * once and stops at the first help, version, unknown flag, missing value or refused value. Options
 * are handed back only when every argument was accepted, and the number readers reject partial
 * parses, so trailing text never slips through as a valid value.
 */
#include "marketsim/sim_flags.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <map>

#include "marketsim/comma_list.h"

namespace vendral::marketsim {
namespace {

// from_chars has to consume the whole text: "12x" stops before "x" and fails, an empty text or a
// leading "+" or space fails, and a value too large for Number fails with an out-of-range error
// (for uint16_t, "70000"). The bounds are inclusive, and out is left untouched on failure.
template <typename Number>
bool ReadNumber(const std::string& text, Number& out, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// std::stod throws for text with no number or out of its range, and the catch turns that into a
// refusal. Checking used against the size refuses "0.5x", while forms such as "1e-1" are accepted.
bool ReadRate(const std::string& text, double& out) {
  try {
    size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size() || value < 0.0 || value > 1.0) return false;
    out = value;
    return true;
  } catch (...) {
    return false;
  }
}

// A whole number of milliseconds, at most an hour.
bool ReadMilliseconds(const std::string& text, std::chrono::milliseconds& out) {
  // For example, "3600000" is accepted, while "3600001" and "-1" fall outside the bounds and are
  // refused.
  int64_t ms = 0;
  if (!ReadNumber<int64_t>(text, ms, 0, 3600000)) return false;
  out = std::chrono::milliseconds(ms);
  return true;
}

// The non-empty entries of a comma list.
std::vector<std::string> NonEmptyEntries(const std::string& text) {
  std::vector<std::string> words;
  // Empty entries are dropped, so stray commas add no route.
  for (const std::string_view entry : SplitCommaList(text))
    if (!entry.empty()) words.emplace_back(entry);
  return words;
}

}  // namespace

std::string SimUsage() {
  return "usage: vendral-marketsim [flags]\n"
         "  --port N              HTTP port of the marketplace hosts (0: a free port; default 0)\n"
         "  --tls-port N          HTTPS port for stock answers and the login page (0: free; default 0)\n"
         "  --shop-port-base N    shop k on N+k, the security check on N+7 (default: free ports)\n"
         "  --out-dir DIR         write endpoints.ini, credentials.txt, marketsim-ca.pem, items.txt,\n"
         "                        fixtures.txt and shops.txt there\n"
         "  --seed N              makes catalogue, secrets and faults reproducible (default 1)\n"
         "  --items N             catalogue size, at least the 12 fixtures (default 520)\n"
         "  --latency-ms N        added to every answer (default 0)\n"
         "  --jitter-ms N         plus up to N ms more (default 0)\n"
         "  --rtt-ms N            network round trip: a new connection waits one before its first\n"
         "                        request, a TLS handshake one more, every answer one (default 0)\n"
         "  --fault-rate P        share of answers with a fault, 0 to 1 (default 0)\n"
         "  --faults LIST         fault kinds: reset,stall,500,truncate,garbage (default all)\n"
         "  --fault-routes LIST   only these routes get faults, e.g. item,picture,stock (default all)\n"
         "  --stall-ms N          how long a stalled answer waits (default 120000)\n"
         "  --security-check on|off  redirect shop pages to the security check (default off)\n"
         "  --credentials LIST    one credential pair per entry: gateway,proxy,prefix\n"
         "                        (default gateway,gateway,proxy,prefix)\n"
         "  --timestamp-skew-s N  gateway time-stamp window in seconds, -1: unchecked (default 600)\n"
         "  --request-log FILE    one tab-separated line per request\n"
         "  --version             print the version and exit\n"
         "  --help                this text\n";
}

FlagsResult ParseSimFlags(const std::vector<std::string>& args) {
  FlagsResult result;
  // Options start from SimOptions' defaults. keepRecords is set before any flag is read, and no
  // flag changes it.
  SimOptions options;
  // A running program has no in-process reader of its records; the request log file is its record.
  options.keepRecords = false;
  using Setter = std::function<bool(const std::string&)>;
  // Every lambda writes straight into options by reference and returns false on a bad value. The
  // lookup below needs the exact flag text. --shop-port-base has a lower cap than the other ports
  // because the usage text places further listeners above it.
  const std::map<std::string, Setter> setters = {
      {"--port", [&](const std::string& v) { return ReadNumber<uint16_t>(v, options.httpPort, 0, 65535); }},
      {"--tls-port", [&](const std::string& v) { return ReadNumber<uint16_t>(v, options.tlsPort, 0, 65535); }},
      {"--shop-port-base",
       [&](const std::string& v) { return ReadNumber<uint16_t>(v, options.shopPortBase, 0, 65000); }},
      {"--out-dir",
       [&](const std::string& v) {
         // The assignment happens even for an empty value, but the false return ends the parse
         // with an error, so no empty outDir is ever returned.
         options.outDir = v;
         return !v.empty();
       }},
      {"--seed", [&](const std::string& v) { return ReadNumber<uint64_t>(v, options.seed, 0, UINT64_MAX); }},
      {"--items",
       [&](const std::string& v) { return ReadNumber<int>(v, options.items, Catalogue::FixtureCount(), 10000000); }},
      {"--latency-ms", [&](const std::string& v) { return ReadMilliseconds(v, options.faults.latency); }},
      {"--jitter-ms", [&](const std::string& v) { return ReadMilliseconds(v, options.faults.jitter); }},
      {"--rtt-ms", [&](const std::string& v) { return ReadMilliseconds(v, options.roundTrip); }},
      {"--stall-ms", [&](const std::string& v) { return ReadMilliseconds(v, options.faults.stall); }},
      {"--fault-rate", [&](const std::string& v) { return ReadRate(v, options.faults.rate); }},
      {"--faults",
       [&](const std::string& v) {
         auto kinds = ParseFaultKinds(v);
         if (!kinds) return false;
         options.faults.kinds = *kinds;
         return true;
       }},
      {"--fault-routes",
       [&](const std::string& v) {
         // This flag never fails. A value holding only commas leaves an empty routes list.
         options.faults.routes = NonEmptyEntries(v);
         return true;
       }},
      {"--security-check",
       [&](const std::string& v) {
         // Only the exact lowercase words are accepted, so "ON" or "1" is refused.
         if (v != "on" && v != "off") return false;
         options.securityCheck = v == "on";
         return true;
       }},
      {"--credentials",
       [&](const std::string& v) {
         auto modes = ParseCredentialModes(v);
         if (!modes) return false;
         options.credentials = *modes;
         return true;
       }},
      {"--timestamp-skew-s",
       [&](const std::string& v) { return ReadNumber<int>(v, options.timestampSkewSeconds, -1, 100000000); }},
      {"--request-log",
       [&](const std::string& v) {
         options.requestLogPath = v;
         return !v.empty();
       }},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    // Help and version win only when reached before any error. Arguments after them are not
    // examined, and options stays unset.
    if (flag == "--help" || flag == "-h") {
      result.help = true;
      return result;
    }
    if (flag == "--version") {
      result.version = true;
      return result;
    }
    std::string value;
    bool hasValue = false;
    // The text is split at the first "=": "--out-dir=a=b" gives the value "a=b". "--port=" counts
    // as having a value, the empty one, which the setter then refuses.
    if (const auto equals = flag.find('='); equals != std::string::npos) {
      value = flag.substr(equals + 1);
      flag = flag.substr(0, equals);
      hasValue = true;
    }
    const auto setter = setters.find(flag);
    if (setter == setters.end()) {
      // The flag is looked up before its value is read, so "--bogus=1" is reported by its name
      // alone.
      result.error = "unknown flag " + flag;
      return result;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        result.error = flag + " needs a value";
        return result;
      }
      // The next argument is taken as the value even if it looks like a flag, so "--out-dir
      // --seed" sets outDir to "--seed".
      value = args[++i];
    }
    if (!setter->second(value)) {
      result.error = "invalid value for " + flag + ": " + value;
      return result;
    }
  }
  // This is the only place options is set, so a result with an error, help or version never
  // carries options.
  result.options = options;
  return result;
}

}  // namespace vendral::marketsim
