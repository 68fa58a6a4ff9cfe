// bench_engine.h - one engine started through the C API for the whole
// benchmark program, with a settings file of its own whose home is the
// build's data directory, and the helpers the whole-engine benchmarks share
// (child processes included).
#ifndef VOSK_BENCH_BENCH_ENGINE_H
#define VOSK_BENCH_BENCH_ENGINE_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/settings_store.h"
#include "runtime/settings.h"
#include "vosk/vosk.h"

namespace vosk_bench {

class Engine {
 public:
  Engine() {
    settings_ = (std::filesystem::temp_directory_path() / ("vosk-bench-settings-" + std::to_string(getpid())))
                    .string();
    setenv("VOSK_SETTINGS_FILE", settings_.c_str(), 1);
    vosk::platform::WriteSettingString(vosk::platform::SettingsScope::Machine, vosk::MachineVersionRoot(),
                                       vosk::kSettingVoskHome, VOSK_BENCH_DATA_DIR);
    ok_ = QuorvelEngine_Initialize(&handle_);
  }
  ~Engine() {
    if (handle_ != nullptr) QuorvelEngine_Terminate(&handle_);
    std::remove(settings_.c_str());
  }
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;
  bool ok() const { return ok_; }
  // Stops the engine and starts it again: a fresh object table, whose ids
  // are handed out from the bottom as in a new process.
  bool Restart() {
    if (handle_ != nullptr) QuorvelEngine_Terminate(&handle_);
    ok_ = QuorvelEngine_Initialize(&handle_);
    return ok_;
  }
  void *handle() const { return handle_; }
  // Sends a command and drops whatever it wrote.
  bool Send(const std::string &command) {
    const bool sent = QuorvelEngine_SendCommand(handle_, command.c_str());
    DrainOutput();
    return sent;
  }
  // Output size before draining it (the command channel's collected text).
  int32_t DrainOutput() {
    const int32_t size = QuorvelEngine_GetOutputSize(handle_);
    if (size > 0) {
      std::string buffer(static_cast<size_t>(size) + 1, '\0');
      QuorvelEngine_GetOutput(handle_, buffer.data(), size + 1);
    }
    return size;
  }

 private:
  std::string settings_;
  void *handle_ = nullptr;
  bool ok_ = false;
};

// The one engine of the program, started on first use.
inline Engine &TheEngine() {
  static Engine engine;
  return engine;
}

// A file of the benchmark's own in the temporary folder:
// vosk-bench-<stem>-<process>-<n><extension>.
inline std::string BenchFilePath(const std::string &stem, size_t n, const char *extension) {
  return (std::filesystem::temp_directory_path() /
          ("vosk-bench-" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(n) + extension))
      .string();
}

// Seconds taken by f, on the steady clock.
template <class F>
double SecondsOf(F &&f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs argv (argv[0] a path, the list ending in null) with the environment
// envp, its input and output on /dev/null, and waits for it: true when it
// exited 0. usage, when given, receives the child's resource use.
inline bool RunQuietly(char *const argv[], char *const envp[], rusage *usage = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage own{};
  if (wait4(child, &status, 0, usage != nullptr ? usage : &own) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vosk_bench

#endif  // VOSK_BENCH_BENCH_ENGINE_H
