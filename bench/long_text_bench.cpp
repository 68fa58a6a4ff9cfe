// long_text_bench.cpp - long statements and large outputs through the C
// API: a line of n bytes whose syntax error is reported with the line
// echoed and a caret under it, and n bytes of output collected by the
// command channel (a text echoed as a value), for n = 64 KB and 1 MB, and
// 512 KB and 8 MB. Both must be linear: the time per byte (per_byte) stays
// flat, and the n that is 16 times larger takes at most 20 times longer.
// The reference is a plain copy of the same bytes into a std::string in
// pieces of 255 (ratio = engine time / reference time).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_engine.h"

namespace {

using vosk_bench::Engine;
using vosk_bench::TheEngine;

double ReferenceSeconds(size_t n) {
  const std::string source(n, 'a');
  return vosk_bench::SecondsOf([&] {
    std::string copy;
    for (size_t at = 0; at < n; at += 255) copy.append(source, at, 255);
    benchmark::DoNotOptimize(copy.data());
  });
}

void Report(benchmark::State &state, size_t n, double seconds) {
  state.SetComplexityN(static_cast<int64_t>(n));
  state.counters["per_byte"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const double perIteration = seconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = perIteration / ReferenceSeconds(n);
}

// A text literal of n letters followed by a stray parenthesis.
void BM_SyntaxErrorLine(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<size_t>(state.range(0));
  const std::string line = std::string(1, '\'').append(n, 'a').append("' )");
  double seconds = 0;
  for (auto _ : state) {
    seconds += vosk_bench::SecondsOf([&] { QuorvelEngine_SendCommand(engine.handle(), line.c_str()); });
    state.PauseTiming();
    if (engine.DrainOutput() < static_cast<int32_t>(n)) state.SkipWithError("the line was not echoed");
    state.ResumeTiming();
  }
  Report(state, n, seconds);
}
BENCHMARK(BM_SyntaxErrorLine)->Arg(64 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A text of n letters written as the value of the statement, then read.
void BM_CollectOutput(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<size_t>(state.range(0));
  const std::string line = std::string(1, '\'').append(n, 'b').append(1, '\'');
  double seconds = 0;
  for (auto _ : state) {
    seconds += vosk_bench::SecondsOf([&] {
      QuorvelEngine_SendCommand(engine.handle(), line.c_str());
      if (engine.DrainOutput() < static_cast<int32_t>(n)) state.SkipWithError("the output was cut");
    });
  }
  Report(state, n, seconds);
}
BENCHMARK(BM_CollectOutput)->Arg(512 << 10)->Arg(8 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
