// optimizer_search_bench.cpp - searches of the optimizer library through the
// started engine: an integer quadratic program of 8 to 20 integer variables
// (each x^2 - x, whose relaxations all lie at the fractional 1/2), and the
// unbounded non-linear program that only the default iteration limit ends.
// The reference of each is a solve that needs no search: the same program
// with continuous variables, and the same objective bounded (its optimum
// found in a few iterations); the `ratio` counter divides by it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_engine.h"
#include "platform/settings_store.h"
#include "plugins/host/optimizer_binding.h"
#include "runtime/settings.h"

namespace {

using namespace vosk;

// The model Search on the program's engine with the stand-in library bound,
// for one benchmark; closed again, and the library named by the settings
// bound again, afterwards.
class SearchModel {
 public:
  SearchModel() {
    // The engine first: it makes the settings file the setting goes to.
    vosk_bench::Engine &engine = vosk_bench::TheEngine();
    WriteSolverSetting(VOSK_BENCH_OPTIMIZER);
    ok_ = engine.ok() && LoadSolverLibrary() && QuorvelEngine_NewModel(engine.handle(), "Search");
    engine.DrainOutput();
  }
  ~SearchModel() {
    vosk_bench::Engine &engine = vosk_bench::TheEngine();
    if (engine.ok()) {
      QuorvelEngine_CloseModel(engine.handle());
      engine.DrainOutput();
    }
    WriteSolverSetting("");
    (void)LoadSolverLibrary();
  }
  SearchModel(const SearchModel &) = delete;
  SearchModel &operator=(const SearchModel &) = delete;
  bool ok() const { return ok_; }
  // The output of one command.
  std::string Answer(const std::string &command) {
    void *handle = vosk_bench::TheEngine().handle();
    (void)QuorvelEngine_SendCommand(handle, command.c_str());
    const int32_t size = QuorvelEngine_GetOutputSize(handle);
    std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
    if (size > 0) QuorvelEngine_GetOutput(handle, text.data(), size + 1);
    text.resize(text.find('\0'));
    return text;
  }

 private:
  static void WriteSolverSetting(const std::string &value) {
    platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll, value);
  }
  bool ok_ = false;
};

// Times the query, the problem defined anew in each command so nothing
// solved before is reused, against one run of the reference query; the
// answers must begin with the statuses expected.
void TimeAgainstReference(benchmark::State &state, SearchModel &model, const std::string &query,
                          const std::string &statuses, const std::string &reference) {
  std::string answer, referenceAnswer;
  double seconds = 0;
  for (auto _ : state) seconds += vosk_bench::SecondsOf([&] { answer = model.Answer(query); });
  const double once = vosk_bench::SecondsOf([&] { referenceAnswer = model.Answer(reference); });
  const std::string status = answer.substr(0, answer.find('\r'));
  if (statuses.find(" " + status + " ") == std::string::npos || referenceAnswer.rfind("1\r", 0) != 0)
    state.SkipWithError(("unexpected status: " + answer + " / " + referenceAnswer).c_str());
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / once;
}

void BM_IntegerQpSearch(benchmark::State &state) {
  SearchModel model;
  if (!model.ok()) {
    state.SkipWithError("the engine or the optimizer library did not start");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  model.Answer("Index V\nV := 1.." + std::to_string(n) + "\nIndex V2\nV2 := 1.." + std::to_string(n) +
               "\nIndex C\nC := [1]\nVariable Q\nQ := (V = V2) * 1");
  TimeAgainstReference(state, model, "(LpStatusNum(QpDefine(V, V2, C, -1, Q, 1, 100, '<=', 0, 0, 10, 'I')))",
                       " 101 ", "(LpStatusNum(QpDefine(V, V2, C, -1, Q, 1, 100, '<=', 0, 0, 10, 'C')))");
}
BENCHMARK(BM_IntegerQpSearch)->DenseRange(8, 20, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnboundedNlp(benchmark::State &state) {
  SearchModel model;
  if (!model.ok()) {
    state.SkipWithError("the engine or the optimizer library did not start");
    return;
  }
  model.Answer("Index Vars\nVars := ['a','b']\nIndex NoCons\nNoCons := []\nVariable Y\nY := 1");
  // The iteration limit ends it (5), or the search finds it unbounded (3).
  TimeAgainstReference(state, model, "(LpStatusNum(NlpDefine(Vars, NoCons, Y, Sum(Y, Vars), 0, 0, maximize: 1)))",
                       " 5 3 ", "(LpStatusNum(NlpDefine(Vars, NoCons, Y, Sum(Y - Y^2, Vars), 0, 0, maximize: 1)))");
}
BENCHMARK(BM_UnboundedNlp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
