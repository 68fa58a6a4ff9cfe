// typical_model_bench.cpp - the typical model (bench/typical_model.py: 200
// variables over I (50) and J (100), uncertain inputs, sample size 1,000)
// opened and evaluated on the started engine, beside the same computation
// by a plain C++ program over std::vector<double>, in the same run.
//
// Evaluation computes the sample of every variable in model order; the
// re-evaluation changes one input (C1) and computes every sample again, so
// only what depends on C1 is computed anew. The plain program draws its
// samples by simple Monte Carlo and, on the change, recomputes what depends
// on C1. Times are this thread's processor time (a loaded machine stretches
// the wall clock; the faults of fresh pages count), medians of the
// iterations; peak_mb is the resident memory each side added at its peak.
// load_s is the engine's opening of the model file. Goal: eval_ratio and reeval_ratio at
// most 2.5. The plain program runs a second time with its large blocks in
// huge pages (huge_*): a reference that pays a fault for every 4 KB page
// flatters the engine. whole_ratio_to_huge divides the engine's opening,
// evaluation and re-evaluation by that program's evaluation and
// re-evaluation; goal at most 2.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench_engine.h"
#include "functions/probability/sampler_services.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/system_variables.h"
#include "runtime/name_text.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

constexpr int32_t kSampleSize = 1000;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in megabytes (VmRSS:, VmHWM:); 0 when the
// system has none.
double StatusMegabytes(const std::string &field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0) return std::stod(line.substr(field.size())) / 1024;
  }
  return 0.0;
}

// Measures the peak resident memory added from construction on. The free
// memory the system allocator still holds is handed back first, so that
// each side starts on fresh pages (and pays for their faults) whatever ran
// before it.
class PeakMemory {
 public:
  PeakMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";  // peak back to the current size
    start_ = StatusMegabytes("VmRSS:");
  }
  double AddedMegabytes() const { return StatusMegabytes("VmHWM:") - start_; }

 private:
  double start_;
};

// The model and its plan, written by the script in the source tree.
struct ModelFiles {
  std::string model, plan;
  bool ok = false;
  ModelFiles() {
    const std::string stem = (std::filesystem::temp_directory_path() / ("vosk-bench-typical-" + std::to_string(getpid())))
                                 .string();
    model = stem + ".qel";
    plan = stem + ".plan";
    const std::string command =
        "python3 '" VOSK_BENCH_SOURCE_DIR "/typical_model.py' '" + model + "' '" + plan + "'";
    ok = std::system(command.c_str()) == 0;
  }
  ~ModelFiles() {
    std::remove(model.c_str());
    std::remove(plan.c_str());
  }
};

// ---------------------------------------------------------------------------
// The plain program: every variable a std::vector<double>, I outermost, Run
// innermost. Its second form asks for its large blocks in huge pages, as
// numpy does for its large arrays: each block of 4 MB or more is aligned
// to 2 MB and given madvise(MADV_HUGEPAGE), so its pages fault in 2 MB at
// a time where the system hands out huge pages on request
// (/sys/kernel/mm/transparent_hugepage/enabled reads [madvise] or
// [always]).

template <class T>
struct HugePageAllocator {
  using value_type = T;
  static constexpr size_t kHugePage = size_t{2} << 20;
  static constexpr size_t kThreshold = size_t{4} << 20;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U> &) {}
  T *allocate(size_t n) {
    if (n > (size_t{1} << 40) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    if (bytes < kThreshold) return static_cast<T *>(::operator new(bytes));
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void *p = std::aligned_alloc(kHugePage, rounded);
    if (p == nullptr) throw std::bad_alloc();
    (void)madvise(p, rounded, MADV_HUGEPAGE);
    return static_cast<T *>(p);
  }
  void deallocate(T *p, size_t n) {
    if (n * sizeof(T) < kThreshold) ::operator delete(p);
    else std::free(p);
  }
  template <class U>
  bool operator==(const HugePageAllocator<U> &) const { return true; }
  template <class U>
  bool operator!=(const HugePageAllocator<U> &) const { return false; }
};
using HugePageVector = std::vector<double, HugePageAllocator<double>>;

struct PlanStep {
  std::string form, name;
  std::vector<std::string> words;  // the operands as written
  std::vector<int> operands;       // their places in the plan
};

template <class Vector = std::vector<double>>
class PlainModel {
 public:
  explicit PlainModel(const std::string &planPath) {
    std::ifstream in(planPath);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      PlanStep step;
      words >> step.form;
      if (step.form == "lengths") {
        words >> ni_ >> nj_;
        continue;
      }
      words >> step.name;
      for (std::string w; words >> w;) {
        step.words.push_back(w);
        const auto found = places_.find(w);
        step.operands.push_back(found != places_.end() ? found->second : -1);
      }
      places_[step.name] = static_cast<int>(steps_.size());
      steps_.push_back(step);
    }
    values_.resize(steps_.size());
  }
  size_t Count() const { return steps_.size(); }

  void EvaluateAll() {
    for (size_t k = 0; k < steps_.size(); ++k) Evaluate(k);
  }

  // C1 drawn about a new mean, and everything that depends on it again.
  void ChangeFirstInput(double mean) {
    const int first = places_.at("C1");
    steps_[first].words[0] = std::to_string(mean);
    std::vector<bool> stale(steps_.size(), false);
    stale[first] = true;
    for (size_t k = 0; k < steps_.size(); ++k) {
      for (int operand : steps_[k].operands) {
        if (operand >= 0 && stale[operand]) stale[k] = true;
      }
      if (stale[k]) Evaluate(k);
    }
  }

  double Checksum() const {
    double sum = 0;
    for (const auto &v : values_) sum += v.empty() ? 0 : v[v.size() / 2];
    return sum;
  }

 private:
  void Evaluate(size_t k) {
    const PlanStep &s = steps_[k];
    Vector &out = values_[k];
    const auto operand = [&](size_t n) -> const Vector & { return values_[s.operands[n]]; };
    const size_t n = kSampleSize;
    if (s.form == "chance") {
      std::normal_distribution<double> normal(std::stod(s.words[0]), std::stod(s.words[1]));
      out.resize(n);
      for (double &x : out) x = normal(generator_);
    } else if (s.form == "grid") {
      const double g = std::stod(s.words[0]);
      out.resize(ni_ * nj_);
      for (size_t i = 0; i < ni_; ++i)
        for (size_t j = 0; j < nj_; ++j) out[i * nj_ + j] = (static_cast<double>(i + 1) * g + static_cast<double>(j + 1)) / 100;
    } else if (s.form == "rowsum") {
      const bool overJ = s.words[0] == "J";
      const Vector &grid = operand(1);
      const double divisor = std::stod(s.words[2]);
      const Vector &chance = operand(3);
      const size_t m = overJ ? ni_ : nj_;
      std::vector<double> sums(m, 0.0);
      for (size_t i = 0; i < ni_; ++i)
        for (size_t j = 0; j < nj_; ++j) sums[overJ ? i : j] += grid[i * nj_ + j];
      out.resize(m * n);
      for (size_t a = 0; a < m; ++a)
        for (size_t r = 0; r < n; ++r) out[a * n + r] = sums[a] / divisor * chance[r];
      if (s.words.size() > 4) {
        const Vector &previous = operand(4);
        const double weight = std::stod(s.words[5]);
        for (size_t q = 0; q < out.size(); ++q) out[q] += previous[q] * weight;
      }
    } else if (s.form == "outer") {
      const Vector &r = operand(0), &sv = operand(1), &g = operand(2);
      out.resize(ni_ * nj_ * n);
      for (size_t i = 0; i < ni_; ++i)
        for (size_t j = 0; j < nj_; ++j) {
          double *o = &out[(i * nj_ + j) * n];
          const double *x = &r[i * n], *y = &sv[j * n];
          const double z = g[i * nj_ + j];
          for (size_t q = 0; q < n; ++q) o[q] = x[q] + y[q] * z;
        }
    } else if (s.form == "mean") {
      const Vector &t = operand(0), &g = operand(1);
      out.resize(ni_ * nj_);
      for (size_t c = 0; c < ni_ * nj_; ++c) {
        double sum = 0;
        for (size_t q = 0; q < n; ++q) sum += t[c * n + q];
        out[c] = sum / static_cast<double>(n) + g[c];
      }
    }
  }

  size_t ni_ = 0, nj_ = 0;
  std::vector<PlanStep> steps_;
  std::map<std::string, int> places_;
  std::vector<Vector> values_;
  std::mt19937_64 generator_{75};
};

// ---------------------------------------------------------------------------
// The engine's side.

ObjectId Named(const std::string &text) {
  NameText name;
  name.Assign(text.c_str());
  return FindObjectByName(UppercaseNameText(name));
}

// The sample of every variable, in model order; false when one is missing.
bool ComputeEverySample(const std::vector<ObjectId> &ids) {
  for (ObjectId id : ids) {
    Value sample;
    ComputeObjectValue(id, sample, true);
    if (sample.kind == kEmpty) return false;
  }
  return true;
}

// One evaluation and re-evaluation of a plain program, from fresh memory.
template <class Plain>
void RunPlain(const std::string &plan, std::vector<double> &eval, std::vector<double> &reeval,
              std::vector<double> &peak) {
  const PeakMemory memory;
  Plain plain(plan);
  double start = CpuSeconds();
  plain.EvaluateAll();
  eval.push_back(CpuSeconds() - start);
  start = CpuSeconds();
  plain.ChangeFirstInput(11.5);
  reeval.push_back(CpuSeconds() - start);
  benchmark::DoNotOptimize(plain.Checksum());
  peak.push_back(memory.AddedMegabytes());
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void BM_TypicalModel(benchmark::State &state) {
  vosk_bench::Engine &engine = vosk_bench::TheEngine();
  const ModelFiles files;
  if (!engine.ok() || !files.ok) {
    state.SkipWithError("no engine, or the model was not written (python3 needed)");
    return;
  }
  std::vector<std::string> names;
  {
    std::ifstream plan(files.plan);
    std::string form, name, rest;
    while (plan >> form >> name && std::getline(plan, rest)) {
      if (form != "lengths") names.push_back(name);
    }
  }
  std::vector<double> load, eval, reeval, plainEval, plainReeval, peak, plainPeak, hugeEval, hugeReeval, hugePeak;
  bool failed = false;
  for (auto _ : state) {
    RunPlain<PlainModel<>>(files.plan, plainEval, plainReeval, plainPeak);
    RunPlain<PlainModel<HugePageVector>>(files.plan, hugeEval, hugeReeval, hugePeak);
    const PeakMemory memory;
    double start = CpuSeconds();
    if (!QuorvelEngine_OpenModel(engine.handle(), files.model.c_str())) {
      failed = true;
      break;
    }
    SetSystemVariableNumber(kSampleSizeVariable, kSampleSize);
    std::vector<ObjectId> ids;
    for (const std::string &name : names) ids.push_back(Named(name));
    load.push_back(CpuSeconds() - start);
    start = CpuSeconds();
    failed = !ComputeEverySample(ids);
    eval.push_back(CpuSeconds() - start);
    QuorvelEngine_SetAtt(engine.handle(), "C1", "Definition", "Normal(11.5, 1.1)");
    start = CpuSeconds();
    failed = failed || !ComputeEverySample(ids);
    reeval.push_back(CpuSeconds() - start);
    peak.push_back(memory.AddedMegabytes());
    state.PauseTiming();
    engine.DrainOutput();
    QuorvelEngine_CloseModel(engine.handle());
    engine.DrainOutput();
    state.ResumeTiming();
    if (failed) break;
  }
  SetSystemVariableNumber(kSampleSizeVariable, 100);
  if (failed) {
    state.SkipWithError("the model did not open or a variable had no sample");
    return;
  }
  state.counters["load_s"] = Median(load);
  state.counters["eval_s"] = Median(eval);
  state.counters["reeval_s"] = Median(reeval);
  state.counters["plain_eval_s"] = Median(plainEval);
  state.counters["plain_reeval_s"] = Median(plainReeval);
  state.counters["eval_ratio"] = Median(eval) / Median(plainEval);
  state.counters["reeval_ratio"] = Median(reeval) / Median(plainReeval);
  state.counters["peak_mb"] = Median(peak);
  state.counters["plain_peak_mb"] = Median(plainPeak);
  // The whole work, opening included, against the plain program with its
  // large blocks in huge pages.
  state.counters["huge_eval_s"] = Median(hugeEval);
  state.counters["huge_reeval_s"] = Median(hugeReeval);
  state.counters["huge_peak_mb"] = Median(hugePeak);
  state.counters["whole_ratio_to_huge"] =
      (Median(load) + Median(eval) + Median(reeval)) / (Median(hugeEval) + Median(hugeReeval));
}
BENCHMARK(BM_TypicalModel)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
