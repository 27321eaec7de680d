// Writing a package of 1000 rows in each layout: the GBK comma layouts and the UTF-16 native one,
// in memory (the layout's own cost) and as the run writes it (a file replaced atomically, flushed to
// the disk). The native write is to cost no more than 1.5 times the 5.x write.
#include <benchmark/benchmark.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "package/csv_layout.h"
#include "text/file_store.h"
#include "typical_item.h"

namespace {

using namespace vendral::package;
using vendral::bench::TypicalItem;

std::string Rows(PackageLayout layout) {
  std::string rows;
  for (int n = 0; n < 1000; ++n) rows += BuildPackageRow(TypicalItem(n), layout, "detail.tmall.com");
  return rows;
}

void BM_WritePackageInMemory(benchmark::State& state) {
  const auto layout = static_cast<PackageLayout>(state.range(0));
  const std::string rows = Rows(layout);
  for (auto _ : state) benchmark::DoNotOptimize(PackageBytes(rows, layout));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
}
BENCHMARK(BM_WritePackageInMemory)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_WritePackageFile(benchmark::State& state) {
  const auto layout = static_cast<PackageLayout>(state.range(0));
  const std::string rows = Rows(layout);
  const auto path =
      std::filesystem::temp_directory_path() / ("vendral-write-bench-" + std::to_string(::getpid()) + ".csv");
  for (auto _ : state) benchmark::DoNotOptimize(WritePackageFile(path.string(), rows, layout));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePackageFile)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

// The rows alone: 1000 items turned into the rows of each layout, as the workers build them.
void BM_BuildRows(benchmark::State& state) {
  const auto layout = static_cast<PackageLayout>(state.range(0));
  std::vector<ItemRecord> items;
  for (int n = 0; n < 1000; ++n) items.push_back(TypicalItem(n));
  for (auto _ : state) {
    for (const ItemRecord& item : items) benchmark::DoNotOptimize(BuildPackageRow(item, layout, "detail.tmall.com"));
  }
}
BENCHMARK(BM_BuildRows)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

// What a run spends on its package in each layout: 1000 items turned into rows, held one string a
// row as the journal gives them back, and the rows written to the disk in pieces as the run writes
// them.
void BM_BuildRowsAndWritePackageFile(benchmark::State& state) {
  const auto layout = static_cast<PackageLayout>(state.range(0));
  std::vector<ItemRecord> items;
  for (int n = 0; n < 1000; ++n) items.push_back(TypicalItem(n));
  const auto path =
      std::filesystem::temp_directory_path() / ("vendral-build-bench-" + std::to_string(::getpid()) + ".csv");
  vendral::text::DiskFileStore disk;
  for (auto _ : state) {
    std::vector<std::string> rows;
    rows.reserve(items.size());
    for (const ItemRecord& item : items) rows.push_back(BuildPackageRow(item, layout, "detail.tmall.com"));
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    const auto error = disk.ReplaceFileInPieces(
        path.string(), [&](const vendral::text::WritePiece& write) { WritePackagePieces(views, layout, write); });
    if (error) state.SkipWithError(error->Describe().c_str());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_BuildRowsAndWritePackageFile)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // glibc gives freed memory back to the system or keeps it depending on what was allocated before,
  // so without this a layout measured first in the process paid for page faults the other did not
  // (5.x rows and write at 60 ms one run, 19 ms the next). Kept memory makes both pay alike.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
