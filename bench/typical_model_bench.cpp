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

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench_engine.h"
#include "plain_typical_model.h"
#include "functions/probability/sampler_services.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/system_variables.h"
#include "runtime/name_text.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

using vosk_bench::HugePageVector;
using vosk_bench::PlainModel;

constexpr int32_t kSampleSize = vosk_bench::kTypicalSampleSize;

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

// ---------------------------------------------------------------------------
// The whole process: vosk-run opening the model and running a script that
// computes every sample, changes C1 and computes them again, beside the
// reference program vosk_typical_plain doing the same from the plan with its
// large blocks in huge pages. Each side is a fresh process; its time is the
// processor time (user and system) the child used, from wait4.

// Runs argv with its output on /dev/null; the child's processor seconds,
// or a negative number when it did not exit 0.
double ChildSeconds(std::vector<std::string> args) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  rusage usage{};
  if (!vosk_bench::RunQuietly(argv.data(), environ, &usage)) return -1.0;
  const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_TypicalModelProcess(benchmark::State &state) {
  vosk_bench::TheEngine();  // its settings file, which the child inherits
  const ModelFiles files;
  if (!files.ok) {
    state.SkipWithError("the model was not written (python3 needed)");
    return;
  }
  const std::string script = files.plan + ".vsk";
  {
    std::ofstream out(script);
    std::ifstream plan(files.plan);
    std::vector<std::string> names;
    std::string form, name, rest;
    while (plan >> form >> name && std::getline(plan, rest))
      if (form != "lengths") names.push_back(name);
    out << "SampleSize := " << kSampleSize << "\n";
    for (const std::string &n : names) out << "(Size(Sample(" << n << ")))\n";
    out << "C1 := Normal(11.5, 1.1)\n";
    for (const std::string &n : names) out << "(Size(Sample(" << n << ")))\n";
  }
  std::vector<double> engine, plain;
  for (auto _ : state) {
    plain.push_back(ChildSeconds({VOSK_BENCH_TYPICAL_PLAIN, files.plan}));
    engine.push_back(ChildSeconds({VOSK_BENCH_RUN_PATH, "-q", "-m", files.model, script}));
    if (plain.back() < 0 || engine.back() < 0) {
      state.SkipWithError("vosk-run or vosk_typical_plain failed");
      break;
    }
  }
  std::remove(script.c_str());
  if (engine.empty() || engine.back() < 0 || plain.back() < 0) return;
  state.counters["process_s"] = Median(engine);
  state.counters["plain_huge_process_s"] = Median(plain);
  state.counters["process_ratio"] = Median(engine) / Median(plain);
}
BENCHMARK(BM_TypicalModelProcess)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace
