// process_launch.cpp - argument splitting, program lookup and detached
// starts with posix_spawn.
#include "platform/process_launch.h"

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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// One word after the first. A quote opens a word even when nothing else
// follows, so "" gives an empty argument.
std::string NextArgument(std::string_view text, size_t &i) {
  std::string word;
  bool quoted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (!quoted && IsBlank(c)) break;
    if (c == '\\') {
      size_t slashes = 0;
      while (i < text.size() && text[i] == '\\') {
        ++slashes;
        ++i;
      }
      if (i < text.size() && text[i] == '"') {
        word.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          word += '"';
          ++i;
        }
      } else {
        word.append(slashes, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        word += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    word += c;
    ++i;
  }
  return word;
}

void AppendArguments(std::string_view text, size_t i, std::vector<std::string> &argv) {
  for (i = SkipBlanks(text, i); i < text.size(); i = SkipBlanks(text, i)) argv.push_back(NextArgument(text, i));
}

bool IsRegularFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> SplitLaunchArguments(std::string_view program, std::string_view arguments) {
  std::vector<std::string> argv{std::string(program)};
  AppendArguments(arguments, 0, argv);
  return argv;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine, std::string_view program) {
  size_t i = SkipBlanks(commandLine, 0);
  if (i == commandLine.size()) return {std::string(program)};
  std::string first;
  bool quoted = false;
  for (; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (!quoted && IsBlank(c)) break;
    if (c == '"') quoted = !quoted;
    else first += c;
  }
  std::vector<std::string> argv{first};
  AppendArguments(commandLine, i, argv);
  return argv;
}

bool FindProgramFile(const std::string &name, std::string &path, LaunchFailure &failure) {
  failure = {};
  if (name.empty()) {
    failure.error = ENOENT;
    return false;
  }
  if (name.find('/') != std::string::npos) {
    path = name;
    return true;
  }
  const char *variable = std::getenv("PATH");
  const std::string_view list = variable != nullptr ? variable : "/bin:/usr/bin";
  bool foundWithoutPermission = false;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view directory = list.substr(start, end - start);
    start = end + 1;
    // Empty and relative entries would mean the current directory.
    if (directory.empty() || directory.front() != '/') continue;
    std::string candidate(directory);
    candidate += '/';
    candidate += name;
    if (!IsRegularFile(candidate)) continue;
    if (access(candidate.c_str(), X_OK) == 0) {
      path = candidate;
      return true;
    }
    foundWithoutPermission = true;
  }
  failure.error = foundWithoutPermission ? EACCES : ENOENT;
  failure.notExecutableFile = foundWithoutPermission;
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
