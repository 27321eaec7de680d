// The package check over 1000 typical rows (8 KB descriptions): the whole check with the program's
// list of banned terms, the same without terms (what the terms add), and for comparison the terms
// looked for one by one in each field, as a check without the automaton would. The goal: the whole
// check with the default list under 0.2 s of CPU.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "package/banned_terms.h"
#include "package/csv_layout.h"
#include "package/package_check.h"
#include "text/gbk_literal.h"
#include "text/visible_text.h"
#include "typical_item.h"

namespace {

using namespace vendral;
using namespace vendral::text::literals;

// 1000 rows in the 5.x layout; every tenth item's title and description hold a term.
std::string PackageText() {
  std::string rows;
  for (int n = 0; n < 1000; ++n) {
    package::ItemRecord item = bench::TypicalItem(n);
    if (n % 10 == 0) {
      item.title += "最佳"_gbk;
      item.description += "<p>顶级面料</p>"_gbk;
    }
    rows += package::BuildPackageRow(item, package::PackageLayout::Version5, "detail.tmall.com");
  }
  return package::PackageBytes(rows, package::PackageLayout::Version5);
}

const package::PictureFileSize kEveryPicture = [](const std::string&) { return std::optional<std::uintmax_t>(1000); };

void BM_CheckPackage(benchmark::State& state, bool withTerms) {
  const std::string bytes = PackageText();
  const text::TermFinder none;
  const text::TermFinder& terms = withTerms ? package::DefaultBannedTerms() : none;
  size_t findings = 0;
  for (auto _ : state) {
    const auto table = package::ReadPackage(bytes);
    findings = package::CheckPackage(*table, kEveryPicture, terms).size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK_CAPTURE(BM_CheckPackage, default_terms, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_CheckPackage, no_terms, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The terms alone over the titles and descriptions' visible text: one pass a field with the
// automaton, or one search a term.
void BM_FindTerms(benchmark::State& state, bool automaton) {
  const auto table = package::ReadPackage(PackageText());
  const size_t title = *table->Column("title");
  const size_t description = *table->Column("description");
  std::vector<std::string> fields;
  for (const auto& record : table->records) {
    fields.push_back(record.values[title]);
    fields.push_back(text::VisibleHtmlText(record.values[description]));
  }
  const text::TermFinder& terms = package::DefaultBannedTerms();
  for (auto _ : state) {
    size_t found = 0;
    for (const std::string& field : fields) {
      if (automaton) {
        found += terms.FindAll(field).size();
      } else {
        for (const std::string& term : terms.Terms()) found += field.find(term) != std::string::npos ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK_CAPTURE(BM_FindTerms, automaton, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindTerms, one_search_a_term, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
