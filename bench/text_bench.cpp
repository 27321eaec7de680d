// Marker search and the regex facade over a 300 KB GBK item page, with the heaviest patterns the
// item worker and the description clean-up run.
#include <benchmark/benchmark.h>

#include <string>

#include "text/gbk_literal.h"
#include "text/regex_pattern.h"
#include "text/text_between.h"

namespace {

using namespace vendral::text;
using namespace vendral::text::literals;

// About 300 KB: script and markup with Chinese text, sales-property entries, pictures and a table,
// the markers the worker looks for near the end (the worst case for a marker search).
const std::string& ItemPage() {
  static const std::string page = [] {
    std::string body;
    const std::string chunk = "<div class=\"tb-detail\"><span class=\"tb-title\">"_gbk +
                              "正品特价女装连衣裙夏季新款"_gbk +
                              "</span><IMG class=\"x\" src=\"\"http://img.example.cn/a/1.jpg\"\" />"
                              "<p style=\"color:#333\">" +
                              "包邮 七天无理由退换 品质保证"_gbk + "</p>\r\n";
    while (body.size() < 290 * 1024) body += chunk;
    for (int i = 0; i < 12; ++i) {
      body += "\";1627207:2832" + std::to_string(i) + ";20509:28314;\":\r\n {\r\n \"skuId\" : \"31" +
              std::to_string(i) +
              "\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n     \"price\" : \"128.00\",\r\n     \"stock\" :\r\n"
              "       \"12\"\r\n       }\r\n";
    }
    body += "<table><tr><td>x</td></tr></table>\"title\":\"" + "连衣裙"_gbk + "\",\"descUrl\":\"//d.example.cn/1\"";
    return body;
  }();
  return page;
}

void BM_TextBetween_MarkerNearEnd(benchmark::State& state) {
  const std::string& page = ItemPage();
  for (auto _ : state) benchmark::DoNotOptimize(TextBetween(page, "descUrl#引号:#引号"_gbk, "#引号"_gbk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TextBetween_MarkerNearEnd);

void BM_TextBetweenFrom_Title(benchmark::State& state) {
  const std::string& page = ItemPage();
  for (auto _ : state) benchmark::DoNotOptimize(TextBetweenFrom(page, "title#引号:#引号"_gbk, "#引号"_gbk, 5000));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TextBetweenFrom_Title);

void RunFindAll(benchmark::State& state, const std::string& pattern, RegexPreset preset) {
  const std::string& page = ItemPage();
  size_t matches = 0;
  for (auto _ : state) {
    RegexPattern regex;  // the worker compiles again for every extraction
    regex.Compile(pattern, preset);
    matches = regex.FindAll(page);
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_FindAll_NonMallSkuBlock(benchmark::State& state) {
  RunFindAll(
      state,
      "\";(.*?);\":\r\n {\r\n \"skuId\" : \".*?\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n     \"price\" : "
      "\"(.*?)\",\r\n     \"stock\" :\r\n       \".*?\"\r\n       }",
      RegexPreset::Script);
}
BENCHMARK(BM_FindAll_NonMallSkuBlock);

void BM_FindAll_MallSku(benchmark::State& state) {
  RunFindAll(state, "\";(.*?);\":{.*?\"price\":\"(.*?)\",\"priceCent\":.*?,\"skuId\":.*?,\"stock\":(.*?)}",
             RegexPreset::Script);
}
BENCHMARK(BM_FindAll_MallSku);

void BM_FindAll_DescriptionPictures(benchmark::State& state) {
  RunFindAll(state, "<IMG .*?src=\"\"http://(.*?)\".*?>", RegexPreset::Script);
}
BENCHMARK(BM_FindAll_DescriptionPictures);

void BM_ReplaceAll_Tables(benchmark::State& state) {
  const std::string& page = ItemPage();
  RegexPattern regex;
  regex.Compile("<TABLE[\\s>][\\s\\S]*</TABLE>", RegexPreset::Text);
  for (auto _ : state) benchmark::DoNotOptimize(regex.ReplaceAll(page, ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ReplaceAll_Tables);

}  // namespace

BENCHMARK_MAIN();
