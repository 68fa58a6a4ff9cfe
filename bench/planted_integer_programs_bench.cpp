// planted_integer_programs_bench.cpp - the optimizer library's integer
// search beside glpsol (and cbc where installed) on generated integer
// programs of 30 x 30 to 100 x 100: columns in 0..10, coefficients up to
// 1e6 at the density given, every row through one planted point, so each
// program has a point. Each run prints the statuses and objectives of all
// solvers as its label; the `ratio` counter divides the library's time by
// glpsol's. Every solver gets the same time limit (60 s). A status 203 on
// these well-posed programs is an error of the run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/optimizer-standin/voskopt.h"

namespace {

constexpr int kSeconds = 60;

// The program is square: size counts both columns and rows. Entry (column, row) of a lies at
// column * size + row, so with size 30 column 2, row 5 is at 65. senses holds one letter per row,
// 'L' for <= and 'G' for >=.
struct Program {
  int size;
  std::vector<double> a;  // column after column
  std::vector<double> rhs, objective;
  std::string senses;
};

// All draws come from one generator in a fixed order: point, matrix, senses, objective. Adding or
// moving a draw changes every later value, and so the program a given seed stands for.
Program Generate(int size, double density, unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  Program p{size, std::vector<double>(static_cast<size_t>(size) * size), {}, {}, {}};
  std::vector<double> point(size);
  for (double &x : point) x = uniform(0, 10);
  p.rhs.assign(size, 0);
  for (int column = 0; column < size; ++column)
    for (int row = 0; row < size; ++row) {
      // The second draw happens only when the first falls below the density, so the density also
      // shifts the numbers drawn later.
      const double a = std::uniform_real_distribution<double>(0, 1)(random) < density ? uniform(-1000000, 1000000) : 0;
      p.a[static_cast<size_t>(column) * size + row] = a;
      // Summing as the columns go by makes each right-hand side the row's exact value at the
      // point: coefficients 3 and -2 at 4 and 5 give 12 - 10 = 2. The terms are integers of at
      // most 1e7, which doubles add without rounding.
      p.rhs[row] += a * point[column];
    }
  // Either sense may be picked freely, because the planted point meets each row with equality.
  for (int row = 0; row < size; ++row) p.senses += uniform(0, 1) == 0 ? 'L' : 'G';
  for (int column = 0; column < size; ++column) p.objective.push_back(uniform(-100, 100));
  return p;
}

// Bounds, integrality and the direction of rows repeat what the benchmark hands the library; a
// change on one side needs the same change on the other, or the solvers get different programs.
void WriteLp(const Program &p, const std::string &file) {
  std::ofstream lp(file);
  // The default of 6 digits would round a right-hand side such as 1234567 to 1.23457e+06.
  lp.precision(17);
  lp << "Minimize\n obj:";
  for (int i = 0; i < p.size; ++i) lp << (p.objective[i] < 0 ? " - " : " + ") << std::abs(p.objective[i]) << " x" << i + 1;
  lp << "\nSubject To\n";
  for (int j = 0; j < p.size; ++j) {
    lp << " c" << j + 1 << ':';
    bool empty = true;
    for (int i = 0; i < p.size; ++i) {
      const double a = p.a[static_cast<size_t>(i) * p.size + j];
      if (a == 0) continue;
      lp << (a < 0 ? " - " : " + ") << std::abs(a) << " x" << i + 1;
      empty = false;
    }
    // A row without nonzeros still needs a left-hand side. Its right-hand side is 0, so 0 <= 0 or
    // 0 >= 0 holds.
    if (empty) lp << " 0 x1";
    lp << (p.senses[j] == 'L' ? " <= " : " >= ") << p.rhs[j] << '\n';
  }
  lp << "Bounds\n";
  for (int i = 0; i < p.size; ++i) lp << " 0 <= x" << i + 1 << " <= 10\n";
  lp << "General\n";
  for (int i = 0; i < p.size; ++i) lp << " x" << i + 1 << '\n';
  lp << "End\n";
}

double SecondsOf(const std::chrono::steady_clock::time_point &start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first line of the command's output that starts with the prefix
// given, after it; empty when none.
std::string LineAfter(const std::string &command, const std::string &prefix) {
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char line[4096];
  std::string found;
  // Reading goes on to the end after a match, so the command can finish its output and a caller's
  // timing covers the whole run.
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    const size_t at = text.find(prefix);
    if (found.empty() && at != std::string::npos) found = text.substr(at + prefix.size());
  }
  pclose(pipe);
  while (!found.empty() && (found.back() == '\n' || found.back() == ' ')) found.pop_back();
  found.erase(0, found.find_first_not_of(' '));
  return found;
}

// The library, loaded once by path.
struct Library {
  // The handle is never closed, which keeps the entry pointers taken from it valid.
  void *handle = dlopen(VOSK_BENCH_OPTIMIZER, RTLD_NOW | RTLD_LOCAL);
  template <class F>
  F Entry(const char *name) const {
    return handle == nullptr ? nullptr : reinterpret_cast<F>(dlsym(handle, name));
  }
};

void BM_PlantedIntegerProgram(benchmark::State &state) {
  static const Library library;
  // decltype only reads the signature from the header, so nothing here links against the library.
  const auto loadlp_ = library.Entry<decltype(&::loadlp)>("loadlp");
  const auto loadctype_ = library.Entry<decltype(&::loadctype)>("loadctype");
  const auto setdblparam_ = library.Entry<decltype(&::setdblparam)>("setdblparam");
  const auto mipoptimize_ = library.Entry<decltype(&::mipoptimize)>("mipoptimize");
  const auto solution_ = library.Entry<decltype(&::solution)>("solution");
  const auto unloadprob_ = library.Entry<decltype(&::unloadprob)>("unloadprob");
  if (loadlp_ == nullptr || loadctype_ == nullptr || setdblparam_ == nullptr || mipoptimize_ == nullptr ||
      solution_ == nullptr || unloadprob_ == nullptr) {
    state.SkipWithError("the optimizer library did not load");
    return;
  }
  const int size = static_cast<int>(state.range(0));
  const Program p = Generate(size, static_cast<double>(state.range(1)) / 100, static_cast<unsigned>(state.range(2)));
  const std::vector<double> lb(size, 0), ub(size, 10);
  int32_t status = 0;
  double objective = 0, seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Each iteration loads and unloads its own problem inside the timed span. Types and time limit
    // must be set before mipoptimize_, and the result read before unloadprob_.
    VoskoptProblem lp = loadlp_("planted", size, size, 1, p.objective.data(), p.rhs.data(), p.senses.data(), nullptr,
                               nullptr, nullptr, p.a.data(), lb.data(), ub.data(), nullptr, size, size, size * size);
    (void)loadctype_(lp, std::string(size, 'I').c_str());
    (void)setdblparam_(lp, VOSKOPT_PARAM_TIME_LIMIT, kSeconds);
    (void)mipoptimize_(lp);
    (void)solution_(lp, &status, &objective, nullptr, nullptr, nullptr, nullptr);
    (void)unloadprob_(&lp);
    seconds += SecondsOf(start);
  }
  seconds /= static_cast<double>(state.iterations());
  const std::string file = "/tmp/vosk_bench_planted_" + std::to_string(getpid()) + ".lp";
  WriteLp(p, file);
  auto start = std::chrono::steady_clock::now();
  // The report is sent to /dev/stdout so that it comes through the pipe LineAfter reads.
  const std::string glpsol = "glpsol --lp " + file + " --tmlim " + std::to_string(kSeconds) + " -o /dev/stdout 2>&1";
  const std::string glpsolStatus = LineAfter(glpsol, "Status:");
  const double glpsolSeconds = SecondsOf(start);
  // This second run only fetches the objective; glpsolSeconds is already taken and covers one run,
  // process start and file reading included.
  const std::string glpsolObjective = LineAfter(glpsol, "Objective:  obj = ");
  std::string label = "library " + std::to_string(status) + " " + std::to_string(objective) + " | glpsol " +
                      glpsolStatus + " " + glpsolObjective;
  // The shell returns a nonzero status when cbc is not found, and the label and counters then go
  // without it.
  if (std::system("cbc -quit > /dev/null 2>&1") == 0) {
    start = std::chrono::steady_clock::now();
    const std::string cbc = "cbc " + file + " sec " + std::to_string(kSeconds) + " solve quit 2>&1";
    const std::string cbcStatus = LineAfter(cbc, "Result - ");
    state.counters["cbc_s"] = SecondsOf(start);
    label += " | cbc " + cbcStatus + " " + LineAfter(cbc, "Objective value:");
  }
  std::remove(file.c_str());
  state.SetLabel(label);
  state.counters["library_s"] = seconds;
  state.counters["glpsol_s"] = glpsolSeconds;
  // Above 1 the library is the slower one: 3 s against 1.5 s gives 2.
  state.counters["ratio"] = seconds / glpsolSeconds;
  if (status == 203) state.SkipWithError(("status 203 on a well-posed program: " + label).c_str());
}

// size, density in percent, seed.
BENCHMARK(BM_PlantedIntegerProgram)
    ->Args({30, 10, 1})
    ->Args({30, 30, 2})
    ->Args({40, 20, 3})
    ->Args({60, 10, 4})
    ->Args({60, 100, 5})
    ->Args({100, 5, 6})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
