// linked_paths.cpp - readlink, hop by hop.
#include "platform/linked_paths.h"

#include <unistd.h>

#include <vector>

namespace vosk::platform {

namespace {

// As the system's own path lookup: more links than this is a loop.
constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string &path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

std::string FollowLinks(const std::string &path, bool &loop) {
  loop = false;
  std::string current = path;
  std::vector<char> target(4096);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const ssize_t n = readlink(current.c_str(), target.data(), target.size() - 1);
    if (n < 0) return current;  // no link (or no file): this is the target
    if (hop == kMaxLinkHops) break;
    const std::string next(target.data(), static_cast<size_t>(n));
    current = !next.empty() && next[0] == '/' ? next : DirectoryOf(current) + next;
  }
  loop = true;
  return current;
}

}  // namespace vosk::platform
