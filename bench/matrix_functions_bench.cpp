// matrix_functions_bench.cpp - the LU kernel of MatrixInverse and
// MatrixDeterminant at n = 100 and 200 against a plain LU with partial
// pivoting on a vector of doubles. Reports time per n^3.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "functions/array/matrix_functions.h"

namespace {

using namespace vosk;

// The generator restarts from the same seed on each call, so the kernels and the plain loop factor
// the same matrix at a given n.
DenseMatrix RandomMatrix(int32_t n) {
  DenseMatrix a;
  a.n = n;
  a.cells.resize(static_cast<size_t>(n) * n);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> cell(-1, 1);
  for (double &x : a.cells) x = cell(random);
  // Lifts the diagonal to about n while other cells stay within 1 in size: at n = 100 a diagonal
  // cell is at least 99, so the pivots stay far from zero. at() counts from 1.
  for (int32_t r = 1; r <= n; ++r) a.at(r, r) += n;
  return a;
}

void PerCube(benchmark::State &state, int32_t n) {
  // Rate with invert gives seconds divided by n^3 times iterations: 1 ms per run at n = 100 comes
  // out as 1e-9. Call it after the loop, when the iteration count is final.
  state.counters["ns/n^3"] = benchmark::Counter(static_cast<double>(n) * n * n * state.iterations(),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void KernelDeterminant(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const DenseMatrix a = RandomMatrix(n);
  std::vector<int32_t> pivots;
  for (auto _ : state) {
    // The decomposition overwrites its matrix, so each run factors a new copy, and the copying is
    // timed too.
    DenseMatrix lu = a;
    double d = LuDecompose(lu, pivots);
    for (int32_t r = 1; r <= n; ++r) d *= lu.at(r, r);
    benchmark::DoNotOptimize(d);
  }
  PerCube(state, n);
}

void KernelInverse(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const DenseMatrix a = RandomMatrix(n);
  std::vector<int32_t> pivots;
  std::vector<double> b(static_cast<size_t>(n));
  for (auto _ : state) {
    DenseMatrix lu = a;
    LuDecompose(lu, pivots);
    // One factorisation serves n solves, each turning a unit vector into a column of the inverse;
    // b holds the last solution and must be refilled.
    for (int32_t i = 1; i <= n; ++i) {
      std::fill(b.begin(), b.end(), 0.0);
      b[i - 1] = 1;
      LuBackSubstitute(lu, pivots, b);
      benchmark::DoNotOptimize(b.data());
    }
  }
  PerCube(state, n);
}

void PlainLuDeterminant(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const DenseMatrix source = RandomMatrix(n);
  for (auto _ : state) {
    std::vector<double> a = source.cells;
    double det = 1;
    for (int32_t c = 0; c < n; ++c) {
      int32_t p = c;
      for (int32_t r = c + 1; r < n; ++r)
        if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
      if (p != c) {
        for (int32_t k = 0; k < n; ++k) std::swap(a[p * n + k], a[c * n + k]);
        // Each row swap flips the determinant's sign.
        det = -det;
      }
      det *= a[c * n + c];
      for (int32_t r = c + 1; r < n; ++r) {
        // f is taken before the inner loop, whose first step overwrites a[r * n + c].
        const double f = a[r * n + c] / a[c * n + c];
        for (int32_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      }
    }
    benchmark::DoNotOptimize(det);
  }
  PerCube(state, n);
}

BENCHMARK(KernelDeterminant)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(KernelInverse)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLuDeterminant)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
