// plugin_entries_bench.cpp - engine start against the number of plug-in
// entries in the settings file: vosk-run started on an empty input with a
// settings file of n entries, each naming a library that is not there
// (each is read, tried and reported), for n = 250, 1,000, 2,000 and 4,000.
// Start must be linear in n: per_entry (the time over the start with no
// entries, per entry) stays flat. The reference is a plain read of the
// same file line by line into a std::vector (ratio = start time over it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_engine.h"

extern char **environ;

namespace {

std::string TempPath(const char *what) {
  return (std::filesystem::temp_directory_path() / (std::string("vosk-bench-") + what + "-" + std::to_string(getpid())))
      .string();
}

void WriteEntries(const std::string &path, int64_t n) {
  std::ofstream out(path);
  for (int64_t i = 1; i <= n; ++i)
    out << "[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\Entry" << i << "]\n"
        << "Filename = s:\"/nonexistent/vosk-bench/entry" << i << ".so\"\nAutoload = s:\"True\"\n";
}

// Runs vosk-run -q with the settings file and no machine-wide layer, its
// input and output on /dev/null; true when it exited 0.
bool RunHost(const std::string &settings) {
  const std::string settingsVar = "VOSK_SETTINGS_FILE=" + settings;
  std::vector<std::string> env = {settingsVar, "VOSK_MACHINE_SETTINGS_FILE=/nonexistent/vosk-bench/layer"};
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("VOSK_SETTINGS_FILE=", 0) != 0 && entry.rfind("VOSK_MACHINE_SETTINGS_FILE=", 0) != 0)
      env.push_back(entry);
  }
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = VOSK_BENCH_RUN_PATH, quiet = "-q";
  char *argv[] = {program.data(), quiet.data(), nullptr};
  return vosk_bench::RunQuietly(argv, envp.data());
}

double ReferenceSeconds(const std::string &path) {
  return vosk_bench::SecondsOf([&] {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
  });
}

void BM_StartWithPluginEntries(benchmark::State &state) {
  const int64_t n = state.range(0);
  const std::string empty = TempPath("no-entries"), listed = TempPath("entries");
  WriteEntries(empty, 0);
  WriteEntries(listed, n);
  double seconds = 0, baseline = 0;
  for (auto _ : state) {
    bool ok = true;
    seconds += vosk_bench::SecondsOf([&] { ok = RunHost(listed); });
    state.PauseTiming();
    baseline += vosk_bench::SecondsOf([&] { ok = RunHost(empty) && ok; });
    if (!ok) state.SkipWithError("vosk-run did not start");
    state.ResumeTiming();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.SetComplexityN(n);
  state.counters["per_entry_us"] = (seconds - baseline) / runs / static_cast<double>(n) * 1e6;
  state.counters["ratio"] = seconds / runs / ReferenceSeconds(listed);
  std::remove(empty.c_str());
  std::remove(listed.c_str());
}
BENCHMARK(BM_StartWithPluginEntries)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
