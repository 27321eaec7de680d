// The run journal: what appending one finished item costs (written and flushed to the disk), and
// how long a resume takes to read a 1000-item journal back. Rows are as large as real ones (about
// 50 KB: the description dominates).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run/run_journal.h"
#include "text/file_store.h"

namespace {

namespace fs = std::filesystem;
using namespace vendral;

run::JournalItem Item(int n) {
  const std::string id = std::to_string(600000000000 + n);
  std::string row = "|*|title " + id + "|*|,50000436,|*||*|,1,";
  while (row.size() < 50 * 1024) row += "<p><img src=\"\"file:///home/u/pkg/" + id + "/a.jpg\"\" /> text </p>";
  row += "\r\n";
  return {{"name " + id, id, "12.00", "http://item.example/item.htm?id=" + id}, row, {id + ".tbi", id + "/a.jpg"}};
}

fs::path Scratch() {
  const fs::path folder = fs::temp_directory_path() / ("vendral-journal-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

void BM_AppendOneItemDurably(benchmark::State& state) {
  const fs::path folder = Scratch();
  text::DiskFileStore files;
  run::RunJournal journal(files, (folder / "bench.journal").string());
  journal.Start({});
  const run::JournalItem item = Item(1);
  for (auto _ : state) journal.Append(item);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * item.packageRow.size()));
  fs::remove_all(folder);
}
BENCHMARK(BM_AppendOneItemDurably)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ReadA1000ItemJournal(benchmark::State& state) {
  const fs::path folder = Scratch();
  text::DiskFileStore files;
  run::RunJournal journal(files, (folder / "bench.journal").string());
  run::JournalHeader header;
  for (int n = 0; n < 1000; ++n) header.runRows.push_back(Item(n).listRow);
  journal.Start(header);
  for (int n = 0; n < 1000; ++n) journal.Append(Item(n));
  for (auto _ : state) {
    const auto contents = run::ReadJournalFile(journal.Path());
    if (!contents || contents->items.size() != 1000) state.SkipWithError("journal not read back whole");
    benchmark::DoNotOptimize(contents);
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(journal.Path())) / 1e6;
  fs::remove_all(folder);
}
BENCHMARK(BM_ReadA1000ItemJournal)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
