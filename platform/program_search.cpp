// program_search.cpp - FindProgram.
#include "platform/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vosk::platform {

namespace {

constexpr std::string_view kDefaultSearchPath = "/bin:/usr/bin";

// 0 when `candidate` is a file this process may execute, else ENOENT (no
// such file) or EACCES (there is one, but it cannot be executed).
int ExecutableState(const std::string &candidate) {
  struct stat st;
  if (stat(candidate.c_str(), &st) != 0) return errno == EACCES ? EACCES : ENOENT;
  if (!S_ISREG(st.st_mode) || access(candidate.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

}  // namespace

int FindProgram(std::string_view name, std::string_view baseDirectory, const char *searchPath,
                std::string &path) {
  path.clear();
  if (name.empty()) return ENOENT;
  if (name.find('/') != std::string_view::npos) {
    if (name.front() == '/') {
      path.assign(name);
    } else {
      path.assign(baseDirectory);
      if (path.empty() || path.back() != '/') path.push_back('/');
      path.append(name);
    }
    return 0;
  }
  std::string_view list = searchPath != nullptr ? std::string_view(searchPath) : kDefaultSearchPath;
  int failure = ENOENT;
  while (true) {
    const size_t colon = list.find(':');
    const std::string_view directory = list.substr(0, colon);
    // Relative entries (the empty one among them) name the current
    // directory, which is never searched.
    if (!directory.empty() && directory.front() == '/') {
      std::string candidate(directory);
      if (candidate.back() != '/') candidate.push_back('/');
      candidate.append(name);
      const int state = ExecutableState(candidate);
      if (state == 0) {
        path = std::move(candidate);
        return 0;
      }
      if (state == EACCES) failure = EACCES;
    }
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return failure;
}

}  // namespace vosk::platform
