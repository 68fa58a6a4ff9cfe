// tex_bench.cpp - the hot text operations: joining long texts, comparing
// long texts that differ only at the end, and comparing short PStr255s.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/pstr255.h"
#include "runtime/tex.h"

namespace {

// Builds texts of a chosen length that agree everywhere except perhaps in the last character, then
// times joining and comparing them. The texts are made before the timed loop, so only the
// operation itself is measured, and a comparison from the front finds no early difference to stop
// at.
vosk::Tex Filled(size_t n, char last) {
  std::string text(n, 'x');
  text.back() = last;
  return vosk::TexFromChars(text.data(), static_cast<int32_t>(n));
}

void BM_TexConcat(benchmark::State &state) {
  const auto n = static_cast<size_t>(state.range(0));
  const vosk::Tex a = Filled(n, 'a'), b = Filled(n, 'b');
  for (auto _ : state) benchmark::DoNotOptimize(vosk::Tex::Concat(a, b));
  // Both operands count: two texts of 1,024 bytes make 2,048 per iteration.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * n));
}
BENCHMARK(BM_TexConcat)->Arg(1 << 10)->Arg(1 << 20);

void BM_TexCompare(benchmark::State &state) {
  const auto n = static_cast<size_t>(state.range(0));
  const int caseSensitive = static_cast<int>(state.range(1));
  // The last letters differ whether or not case is ignored, so both modes have a difference to
  // find.
  const vosk::Tex a = Filled(n, 'a'), b = Filled(n, 'B');
  for (auto _ : state) benchmark::DoNotOptimize(vosk::TexCompare(a, b, caseSensitive));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_TexCompare)->Args({1 << 10, 1})->Args({1 << 20, 1})->Args({1 << 20, 0});

void BM_TexEquals(benchmark::State &state) {
  const auto n = static_cast<size_t>(state.range(0));
  const vosk::Tex a = Filled(n, 'a'), b = Filled(n, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(a.Equals(b));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_TexEquals)->Arg(1 << 20);

void BM_PStrCompare(benchmark::State &state) {
  // 201 characters, within the 255 that a PStr255 can hold.
  const vosk::PStr255 a = vosk::PStrFrom(std::string(200, 'q') + "a");
  const vosk::PStr255 b = vosk::PStrFrom(std::string(200, 'q') + "b");
  for (auto _ : state) benchmark::DoNotOptimize(vosk::PStrCompare(a, b));
}
BENCHMARK(BM_PStrCompare);

}  // namespace
