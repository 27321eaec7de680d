// A whole generation run against vendral-marketsim (in a child process): items per second, CPU
// seconds per item, connections per item and peak memory of the generator, at 0 ms and at 50 ms of
// added latency per answer. With latency, the run is compared with the limit of five workers that each
// make their item's requests one after another; with a simulated round trip (--rtt-ms), with the
// limit of five workers whose every request costs one round trip on a kept connection.
//
//   generate_bench [--rtt-ms N] [items=200] [latency-ms ...]      e.g. generate_bench --rtt-ms 40 200 0
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cli/cli_commands.h"
#include "marketsim/marketsim.h"

namespace fs = std::filesystem;

namespace {

using vendral::bench::CpuSeconds;

long PeakRssKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The simulator in a child process, so that this process's CPU time and memory are the generator's
// alone.
pid_t StartSimulator(const fs::path& folder, int items, int latencyMs, int rttMs) {
  vendral::marketsim::SimOptions options;
  options.items = items;
  options.keepRecords = false;
  options.requestLogPath = (folder / "requests.log").string();
  options.faults.latency = std::chrono::milliseconds(latencyMs);
  options.roundTrip = std::chrono::milliseconds(rttMs);
  return vendral::bench::StartChildSimulator(folder, options);
}

struct LogCounts {
  size_t requests = 0;
  size_t connections = 0;
};

// Requests are the log's lines; connections the distinct "listener#connection" fields that end them.
LogCounts CountLog(const fs::path& path) {
  std::ifstream in(path);
  LogCounts counts;
  std::set<std::string> connections;
  for (std::string line; std::getline(in, line);) {
    ++counts.requests;
    connections.insert(line.substr(line.rfind('\t') + 1));
  }
  counts.connections = connections.size();
  return counts;
}

void RunOnce(int items, int latencyMs, int rttMs) {
  const fs::path scratch = fs::temp_directory_path() / ("vendral-bench-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "sim");
  const pid_t simulator = StartSimulator(scratch / "sim", items, latencyMs, rttMs);
  if (simulator < 0) {
    std::cerr << "the simulator did not start\n";
    return;
  }

  // The list: the first `items` items of the simulator's own list file.
  std::ifstream all(scratch / "sim" / "items.txt", std::ios::binary);
  std::ofstream list(scratch / "list.txt", std::ios::binary);
  std::string line;
  int count = 0;
  while (count < items && std::getline(all, line)) {
    list << line << "\n";
    ++count;
  }
  list.close();

  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::ostringstream out, err;
  const int status = vendral::cli::RunCli(
      {"generate", "--list", (scratch / "list.txt").string(), "--out", (scratch / "pkg.csv").string(), "--endpoints",
       (scratch / "sim" / "endpoints.ini").string(), "--credentials", (scratch / "sim" / "credentials.txt").string(),
       "--data-dir", (scratch / "data").string()},
      out, err);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  kill(simulator, SIGTERM);
  waitpid(simulator, nullptr, 0);
  const LogCounts log = CountLog(scratch / "sim" / "requests.log");
  // The package: the CSV file and its picture folder beside it.
  uintmax_t packageBytes = 0;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(scratch, ignored))
    if (entry.is_regular_file(ignored) && entry.path().string().find("/sim/") == std::string::npos &&
        entry.path().string().find("/data/") == std::string::npos && entry.path().filename() != "list.txt")
      packageBytes += entry.file_size(ignored);

  const uintmax_t csvBytes = fs::file_size(scratch / "pkg.csv", ignored);
  const double perItemRequests = static_cast<double>(log.requests) / count;
  std::printf(
      "latency %3d ms, rtt %3d ms: %d items, exit %d, %.2f s, %.1f items/s, %.4f CPU s/item (generator only), "
      "%.1f requests/item, %.2f connections/item, peak RSS %ld MB, package %.1f MB (CSV %.1f MB)\n",
      latencyMs, rttMs, count, status, seconds, count / seconds, cpu / count, perItemRequests,
      static_cast<double>(log.connections) / count, PeakRssKilobytes() / 1024,
      static_cast<double>(packageBytes) / (1024.0 * 1024.0), static_cast<double>(csvBytes) / (1024.0 * 1024.0));
  // Each request costs its latency plus, at best, one round trip for the answer on a kept connection.
  const int perRequestMs = latencyMs + rttMs;
  if (perRequestMs > 0) {
    const double limit = 5.0 / (perItemRequests * perRequestMs / 1000.0);
    std::printf("                five sequential workers can reach %.2f items/s at %d ms per request: ratio %.2f\n",
                limit, perRequestMs, (count / seconds) / limit);
  }
  fs::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int rttMs = 0;
  if (args.size() >= 2 && args[0] == "--rtt-ms") {
    rttMs = std::stoi(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  const int items = !args.empty() ? std::stoi(args[0]) : 200;
  std::vector<int> latencies;
  for (size_t i = 1; i < args.size(); ++i) latencies.push_back(std::stoi(args[i]));
  if (latencies.empty()) latencies = rttMs > 0 ? std::vector<int>{0} : std::vector<int>{0, 50};
  for (int latency : latencies) RunOnce(items, latency, rttMs);
  return 0;
}
