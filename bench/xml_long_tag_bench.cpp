// xml_long_tag_bench.cpp - an XML model file one of whose tags holds an
// attribute of n bytes, opened through the C API, for n = 1 MB and 8 MB.
// Reading must be linear in the length of the tag: the time per byte
// (per_byte) stays flat, and 8 MB takes at most about 10 times 1 MB. The
// reference reads the same file into a std::string and counts its quotes
// (ratio = engine time / reference time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_engine.h"

namespace {

using vosk_bench::Engine;
using vosk_bench::TheEngine;

// A model whose variable's tag carries a note of n letters beside its name.
std::string LongTagModelFile(size_t n) {
  const std::string path = vosk_bench::BenchFilePath("long-tag", n, ".xml");
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\"?>\n<qorx><model name=\"Tag\">\n<variable name=\"A\" note=\"" << std::string(n, 'a')
      << "\"><definition>1</definition></variable>\n</model></qorx>\n";
  return path;
}

double ReferenceSeconds(const std::string &path) {
  return vosk_bench::SecondsOf([&] {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '"'));
  });
}

void BM_XmlLongTag(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<size_t>(state.range(0));
  const std::string path = LongTagModelFile(n);
  double seconds = 0;
  for (auto _ : state) {
    bool opened = false;
    seconds += vosk_bench::SecondsOf([&] { opened = QuorvelEngine_OpenModel(engine.handle(), path.c_str()); });
    state.PauseTiming();
    engine.DrainOutput();
    QuorvelEngine_CloseModel(engine.handle());
    engine.DrainOutput();
    if (!opened) {
      state.SkipWithError("the model did not open");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<int64_t>(n));
  state.counters["per_byte"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / ReferenceSeconds(path);
  std::remove(path.c_str());
}
BENCHMARK(BM_XmlLongTag)->Arg(1 << 20)->Arg(8 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
