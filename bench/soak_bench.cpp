// A soak run under network faults: the same items generated once from a clean simulator and then
// with a share of its answers faulted (resets, 500 pages, bodies cut short, stalls shorter than the
// time-outs), in the default mode and in strict mode. Reports items written, incomplete, failed and
// left, the wall time, and how many written rows differ from the clean run (picture names aside),
// and checks that nothing is lost: every listed item is written or left, exactly once.
//
//   soak_bench [items=1000] [fault-rate=0.1] [stall-ms=2000]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "marketsim/marketsim.h"

namespace fs = std::filesystem;
using vendral::marketsim::FaultKind;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Records of a CSV text (quotes doubled inside quoted fields, CR LF between records).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(std::move(field));
      field.clear();
      records.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  if (!records.back().empty() || !field.empty()) records.back().push_back(field);
  if (records.back().empty()) records.pop_back();
  return records;
}

struct RunResult {
  int exitCode = 0;
  double seconds = 0;
  std::map<std::string, std::vector<std::string>> rows;  // by num_id, the picture column blanked
  std::vector<std::string> left;                         // ids of the remaining list
  int incomplete = 0;
  int failed = 0;
  size_t duplicates = 0;
};

RunResult Generate(const fs::path& scratch, const fs::path& sim, bool strict) {
  std::vector<std::string> args = {"generate",
                                   "--list",
                                   (scratch / "list.txt").string(),
                                   "--out",
                                   (scratch / "pkg.csv").string(),
                                   "--endpoints",
                                   (sim / "endpoints.ini").string(),
                                   "--credentials",
                                   (sim / "credentials.txt").string(),
                                   "--data-dir",
                                   (scratch / "data").string(),
                                   "--remaining",
                                   (scratch / "left.txt").string()};
  if (strict) args.push_back("--strict");
  fs::remove_all(scratch / "data");  // no category cache carried over from an earlier run
  fs::remove_all(scratch / "pkg");
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  RunResult result;
  result.exitCode = vendral::cli::RunCli(args, out, err);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const auto records = ParseCsv(ReadFile(scratch / "pkg.csv"));
  if (records.size() >= 2) {
    const auto& keys = records[1];
    size_t idColumn = 0, pictureColumn = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == "num_id") idColumn = i;
      if (keys[i] == "picture") pictureColumn = i;
    }
    for (size_t r = 3; r < records.size(); ++r) {
      std::vector<std::string> row = records[r];
      if (row.size() <= idColumn) continue;
      if (pictureColumn < row.size()) row[pictureColumn].clear();
      if (!result.rows.emplace(row[idColumn], row).second) ++result.duplicates;
    }
  }
  std::istringstream left(ReadFile(scratch / "left.txt"));
  for (std::string line; std::getline(left, line);) {
    const size_t first = line.find("||");
    if (first != std::string::npos)
      result.left.push_back(line.substr(first + 2, line.find("||", first + 2) - first - 2));
  }
  std::smatch match;
  const std::string summary = err.str();
  if (std::regex_search(summary, match, std::regex(R"(incomplete (\d+)\), failed (\d+))"))) {
    result.incomplete = std::stoi(match[1]);
    result.failed = std::stoi(match[2]);
  }
  return result;
}

void Report(const char* label, const RunResult& run, const RunResult& clean, const std::vector<std::string>& listed) {
  size_t differing = 0;
  for (const auto& [id, row] : run.rows) {
    const auto found = clean.rows.find(id);
    if (found == clean.rows.end() || found->second != row) ++differing;
  }
  std::set<std::string> seen;
  size_t lost = 0, twice = run.duplicates;
  for (const auto& [id, row] : run.rows) seen.insert(id);
  for (const auto& id : run.left)
    if (!seen.insert(id).second) ++twice;
  for (const auto& id : listed)
    if (!seen.contains(id)) ++lost;
  std::printf(
      "%-14s exit %d, %.1f s: written %zu (incomplete %d), failed %d, left %zu; lost %zu, twice %zu; "
      "%zu of %zu written rows differ from the clean run (%.2f%%)\n",
      label, run.exitCode, run.seconds, run.rows.size(), run.incomplete, run.failed, run.left.size(), lost, twice,
      differing, run.rows.size(), run.rows.empty() ? 0.0 : 100.0 * differing / run.rows.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int items = argc > 1 ? std::stoi(argv[1]) : 1000;
  const double rate = argc > 2 ? std::stod(argv[2]) : 0.1;
  const int stallMs = argc > 3 ? std::stoi(argv[3]) : 2000;

  const fs::path scratch = fs::temp_directory_path() / ("vendral-soak-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "sim");
  vendral::marketsim::SimOptions options;
  options.outDir = (scratch / "sim").string();
  options.items = items + vendral::marketsim::Catalogue::FixtureCount();
  options.keepRecords = false;
  vendral::marketsim::MarketSim sim(options);
  if (!sim.Start()) {
    std::cerr << "simulator: " << sim.Error() << "\n";
    return 1;
  }

  // The list: `items` items of the simulator's own list file.
  std::ifstream all(scratch / "sim" / "items.txt", std::ios::binary);
  std::ofstream list(scratch / "list.txt", std::ios::binary);
  std::vector<std::string> listed;
  for (std::string line; static_cast<int>(listed.size()) < items && std::getline(all, line);) {
    list << line << "\n";
    const size_t first = line.find("||");
    listed.push_back(line.substr(first + 2, line.find("||", first + 2) - first - 2));
  }
  list.close();

  const RunResult clean = Generate(scratch, scratch / "sim", false);
  Report("clean", clean, clean, listed);

  vendral::marketsim::FaultSettings faults;
  faults.rate = rate;
  faults.kinds = {FaultKind::kReset, FaultKind::kServerError, FaultKind::kTruncate, FaultKind::kStall};
  faults.stall = std::chrono::milliseconds(stallMs);
  sim.SetFaults(faults);
  Report("faults", Generate(scratch, scratch / "sim", false), clean, listed);
  Report("faults strict", Generate(scratch, scratch / "sim", true), clean, listed);
  sim.Stop();
  fs::remove_all(scratch);
  return 0;
}
