// process_launch.cpp - detached starts with posix_spawn, over the shared
// command-line splitting and program lookup.
#include "platform/process_launch.h"

#include "platform/command_line_words.h"
#include "platform/program_search.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vosk {

namespace {

bool IsRegularFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> SplitLaunchArguments(std::string_view program, std::string_view arguments) {
  return platform::SplitProgramArguments(program, arguments);
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine, std::string_view program) {
  std::vector<std::string> argv = platform::SplitCommandLine(commandLine);
  if (argv.empty()) argv.emplace_back(program);
  return argv;
}

bool FindProgramFile(const std::string &name, std::string &path, LaunchFailure &failure) {
  failure = {};
  // A name with a directory part is started as it stands, from the
  // program's working directory; only bare names are searched for.
  if (name.find('/') != std::string::npos) {
    path = name;
    return true;
  }
  const int error = platform::FindProgram(name, "", std::getenv("PATH"), path);
  if (error == 0) return true;
  failure.error = error;
  failure.notExecutableFile = error == EACCES;
  return false;
}

bool StartDetachedProgram(const std::string &path, const std::vector<std::string> &argv,
                          const std::string &workingDirectory, LaunchFailure &failure) {
  failure = {};
  // Everything the intermediate process uses is made before the fork.
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  if (error != 0) {
    failure.error = error;
    return false;
  }
  error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (error == 0 && !workingDirectory.empty())
    error = posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  int report[2] = {-1, -1};
  if (error == 0 && pipe2(report, O_CLOEXEC) != 0) error = errno;
  if (error != 0) {
    posix_spawn_file_actions_destroy(&actions);
    failure.error = error;
    return false;
  }

  const pid_t intermediate = fork();
  if (intermediate == 0) {
    // The program becomes a child of this process, which ends at once, so
    // the program is adopted and reaped by the system, never by the host.
    pid_t program = 0;
    int spawned = posix_spawn(&program, path.c_str(), &actions, nullptr, args.data(), environ);
    ssize_t written = write(report[1], &spawned, sizeof spawned);
    _exit(written == static_cast<ssize_t>(sizeof spawned) ? 0 : 1);
  }
  if (intermediate < 0) error = errno;
  close(report[1]);
  posix_spawn_file_actions_destroy(&actions);
  if (intermediate > 0) {
    int spawned = ECHILD;
    ssize_t got;
    do {
      got = read(report[0], &spawned, sizeof spawned);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof spawned)) spawned = ECHILD;
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    error = spawned;
  }
  close(report[0]);
  if (error == 0) return true;
  failure.error = error;
  failure.notExecutableFile = (error == EACCES || error == ENOEXEC) && IsRegularFile(path) &&
                              access(path.c_str(), X_OK) != 0;
  return false;
}

}  // namespace vosk
