// Link collection: template matching per listing page for each of the seven shapes (pages built by
// the simulator without sockets), and a headless shop listing of 30 pages at zero page wait against
// the simulator in a child process: pages per second and CPU per page of the lister alone.
//
//   collect_bench [repeats=200]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cli/cli_commands.h"
#include "collect/listing_page.h"
#include "marketsim/marketsim.h"
#include "marketsim/shop_pages.h"
#include "text/gbk_codec.h"

namespace fs = std::filesystem;

namespace {

using vendral::bench::CpuSeconds;

void BenchTemplates(int repeats) {
  const auto catalogue = vendral::marketsim::Catalogue::Build(1);
  vendral::marketsim::SimHosts hosts{"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:3", {}};
  for (size_t i = 0; i < catalogue.Shops().size(); ++i) hosts.shops.push_back("127.0.0.1:" + std::to_string(10 + i));
  vendral::net::EndpointSettings endpoints;
  endpoints.itemPageHost = hosts.main;
  vendral::collect::ListingMatcher matcher(endpoints);
  for (const auto& shop : catalogue.Shops()) {
    vendral::marketsim::ListingRequest request;
    request.linkBase = "http://" + hosts.shops[static_cast<size_t>(shop.index)] + "/search.htm?search=y";
    const std::string page = vendral::marketsim::BuildListingPage(catalogue, shop, hosts, request);
    size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) rows = matcher.Match(vendral::collect::SearchArea(page)).rows.size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("template %d %s: %5zu KB page, %2zu rows, %.3f ms per page\n", static_cast<int>(shop.shape),
                vendral::text::GbkToUtf8(vendral::marketsim::ListingShapeName(shop.shape)).c_str(), page.size() / 1024,
                rows, ms / repeats);
  }
}

// The simulator in a child process, so that this process's CPU time is the lister's alone.
pid_t StartSimulator(const fs::path& folder) {
  vendral::marketsim::SimOptions options;
  options.keepRecords = false;
  return vendral::bench::StartChildSimulator(folder, options, [&folder](vendral::marketsim::MarketSim& sim) {
    std::ofstream(folder / "shop0") << sim.ShopAddress(0);
  });
}

void BenchListing() {
  const fs::path scratch = fs::temp_directory_path() / ("vendral-collect-bench-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "sim");
  const pid_t simulator = StartSimulator(scratch / "sim");
  if (simulator < 0) {
    std::cerr << "the simulator did not start\n";
    return;
  }
  std::string shop;
  std::getline(std::ifstream(scratch / "sim" / "shop0"), shop);
  const int pages = 30;
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::ostringstream out, err;
  const int status = vendral::cli::RunCli(
      {"add", "--mode", "shop", "--list", (scratch / "list.txt").string(), "--pages", "1-" + std::to_string(pages),
       "--page-wait-ms", "0", "--endpoints", (scratch / "sim" / "endpoints.ini").string(), "--data-dir",
       (scratch / "data").string(), shop},
      out, err);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  kill(simulator, SIGTERM);
  waitpid(simulator, nullptr, 0);
  size_t rows = 0;
  std::ifstream list(scratch / "list.txt");
  for (std::string line; std::getline(list, line);) ++rows;
  // The first page is read twice: once for the page count, once as page 1.
  const int loads = pages + 1;
  std::printf("shop listing: %d pages (+1 counting load), exit %d, %zu rows, %.3f s, %.1f pages/s, %.2f ms CPU/page\n",
              pages, status, rows, seconds, loads / seconds, 1000.0 * cpu / loads);
  fs::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::stoi(argv[1]) : 200;
  BenchTemplates(repeats);
  BenchListing();
  return 0;
}
