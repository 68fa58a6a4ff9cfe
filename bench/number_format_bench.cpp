// number_format_bench.cpp - formatting 100,000 numbers, spread over many
// magnitudes, in the suffix style and in a fixed style with grouping and a
// currency sign: the cost of printing one table of results.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "runtime/format_services.h"
#include "runtime/number_format.h"

namespace {

using namespace vosk;

constexpr int kNumbers = 100000;

std::vector<double> SpreadNumbers() {
  std::vector<double> numbers(kNumbers);
  for (int i = 0; i < kNumbers; ++i) {
    const double sign = i % 7 == 0 ? -1 : 1;
    numbers[i] = sign * (1 + i % 997) * std::pow(10.0, i % 31 - 15) / 7;
  }
  return numbers;
}

// The style codes G (suffix) and I (fixed) as the string-list file has
// them, without installing the file or reading the settings.
void LoadBenchStyles() {
  CurrentFormatServices().catalogueText = [](uint16_t, uint16_t item, PStr255 &out) {
    static constexpr const char *kCodes[] = {"G", "F", "I", "E", "D", "$", "%"};
    PStrAssign(out, item >= 1 && item <= 7 ? kCodes[item - 1] : "");
  };
  CurrentFormatServices().readLocaleSettings = [] {};
  LoadNumberStyles();
  CurrentFormatServices() = DefaultFormatServices();
}

void FormatAll(benchmark::State &state, const char *descriptor) {
  LoadBenchStyles();
  const std::vector<double> numbers = SpreadNumbers();
  const NumberFormat format = NumberFormatFromText(PStrFrom(descriptor));
  PStr255 out;
  for (auto _ : state) {
    for (double x : numbers) {
      FormatNumber(x, format, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNumbers);
}

void BM_FormatSuffixStyle(benchmark::State &state) { FormatAll(state, "1,G,4,0,0,0"); }
void BM_FormatFixedStyle(benchmark::State &state) { FormatAll(state, "1,I,4,2,1,1"); }

BENCHMARK(BM_FormatSuffixStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFixedStyle)->Unit(benchmark::kMillisecond);

}  // namespace
