// interpolation_bench.cpp - linear and spline interpolation of a million
// points on a thousand nodes beside std::upper_bound and a lerp over plain
// doubles, and the two table-distribution kernels drawing samples on a
// started engine. Nanoseconds per point (or per sample) are the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "functions/array/interpolation.h"
#include "functions/array/table_distributions.h"
#include "objects/object_creation.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "runtime/value.h"

namespace {

constexpr int32_t kNodes = 1000;
constexpr int32_t kPoints = 1000000;

vosk::Value ListOf(const std::vector<double> &x, vosk::ObjectId index = 0) {
  vosk::ArrayRef list(static_cast<int32_t>(x.size()), false);
  for (size_t i = 0; i < x.size(); ++i) list.Body()->Element(static_cast<int32_t>(i + 1)).SetNumber(x[i]);
  list.SetIndexOid(index);
  vosk::Value v;
  vosk::ValueFromArrayRef(v, list);
  return v;
}

struct Table {
  std::vector<double> a, b, x;
};

const Table &Nodes() {
  static const Table table = [] {
    Table t;
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double at = 0;
    for (int32_t i = 0; i < kNodes; ++i) {
      at += 0.1 + unit(random);
      t.a.push_back(at);
      t.b.push_back(unit(random) * 100);
    }
    for (int32_t i = 0; i < kPoints; ++i) t.x.push_back(unit(random) * at);
    return t;
  }();
  return table;
}

void BM_Interpolate(benchmark::State &state) {
  vosk_bench::TheEngine();
  const int32_t code = static_cast<int32_t>(state.range(0));
  const Table &t = Nodes();
  const vosk::Value a = ListOf(t.a), b = ListOf(t.b), x = ListOf(t.x);
  for (auto _ : state) {
    vosk::Value ordinates = b, r;
    vosk::EvalInterpolation(code, a, ordinates, x, r);
    benchmark::DoNotOptimize(r);
  }
  state.counters["ns/point"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoints,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Interpolate)->Arg(vosk::kInterpolateLinear)->Arg(vosk::kInterpolateSpline)->Unit(benchmark::kMillisecond);

// The floor: the bracket by std::upper_bound and a lerp.
void BM_InterpolateFloor(benchmark::State &state) {
  const Table &t = Nodes();
  std::vector<double> out(t.x.size());
  for (auto _ : state) {
    for (size_t i = 0; i < t.x.size(); ++i) {
      const auto hi = std::upper_bound(t.a.begin(), t.a.end(), t.x[i]);
      const size_t h = std::clamp<size_t>(static_cast<size_t>(hi - t.a.begin()), 1, t.a.size() - 1);
      const double s = (t.x[i] - t.a[h - 1]) / (t.a[h] - t.a[h - 1]);
      out[i] = (1 - s) * t.b[h - 1] + s * t.b[h];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ns/point"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoints,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InterpolateFloor)->Unit(benchmark::kMillisecond);

// Kernels 61 and 60 in sample mode on a 20-node table over an index of
// the model, by the median Latin hypercube; argument 2 is kernel 61 with
// P varying along Run (per-sample path).
void BM_TableKernel(benchmark::State &state) {
  vosk_bench::Engine &engine = vosk_bench::TheEngine();
  const int which = static_cast<int>(state.range(0));
  const int32_t samples = which == 2 ? 10000 : kPoints;
  engine.Send("SamplingMethod := 0");
  engine.Send("SampleSize := " + std::to_string(samples));
  static const bool made = engine.Send("Index BenchNodes\nBenchNodes := 1..20");
  (void)made;
  vosk::ClearErrorState();  // a report of a command must not stop the kernels
  vosk::NameText name;
  vosk::SetNameTextFromPStr255(name, vosk::PStrFrom("BenchNodes"));
  const vosk::ObjectId nodes = vosk::FindObjectByName(name);
  std::vector<double> p, u, f;
  for (int i = 0; i < 20; ++i) {
    p.push_back(i / 19.0 * i / 19.0);
    u.push_back(10 + i * 1.5);
    f.push_back(1 + (i % 5));
  }
  vosk::Value pv = ListOf(p, nodes);
  if (which == 2) {
    // Every node's probability as a constant list over Run.
    vosk::ArrayRef overRun(20, false);
    overRun.SetIndexOid(nodes);
    for (int32_t i = 1; i <= 20; ++i) {
      vosk::ArrayRef run(samples, true);
      run.SetIndexOid(15358);
      run.Body()->Element(1).SetNumber(p[static_cast<size_t>(i - 1)]);
      vosk::ValueFromArrayRef(overRun.Body()->Element(i), run);
    }
    vosk::ValueFromArrayRef(pv, overRun);
  }
  const vosk::Value uv = ListOf(u, nodes), fv = ListOf(f, nodes);
  {
    vosk::Value r;
    if (which == 1) vosk::DensityCurveKernel(fv, uv, r, 1);
    if (which == 1 && (r.kind != vosk::kArray || vosk::ArrayLength(r) != samples)) {
      state.SkipWithError("kernel 60 gave no sample");
    }
  }
  for (auto _ : state) {
    vosk::Value r;
    if (which == 1) {
      vosk::DensityCurveKernel(fv, uv, r, 1);
    } else {
      vosk::CumulativeCurveKernel(pv, uv, r, 1, vosk::kInterpolateInverseCumulative);
    }
    benchmark::DoNotOptimize(r);
  }
  engine.Send("SampleSize := 1000");
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * samples,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableKernel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
