// process_memory_limits.cpp - the room under the process's address-space
// and control-group memory limits.
#include "platform/process_memory_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vosk::platform {

namespace {

// A v1 group without a limit reports the largest page-aligned count near
// 2^63; anything from 2^62 on is no limit a machine could reach.
constexpr uint64_t kCgroupV1NoLimit = uint64_t{1} << 62;

// The text of a small file, or nothing when it cannot be opened.
bool ReadSmallFile(const std::string &path, std::string &text) {
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  text.clear();
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return true;
}

// The leading decimal number of `text` after blanks; false when there is none.
bool LeadingNumber(std::string_view text, uint64_t &n) {
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  auto result = std::from_chars(text.data() + at, text.data() + text.size(), n);
  return result.ec == std::errc();
}

// The value of the "name N" line of a memory.stat text, 0 when it is missing.
uint64_t StatValue(std::string_view text, std::string_view name) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    uint64_t n = 0;
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ' ' &&
        LeadingNumber(line.substr(name.size() + 1), n)) {
      return n;
    }
  }
  return 0;
}

// The files of one kind of hierarchy. The usage counts the group's file
// cache, which fills a group that reads and writes files up to its limit;
// the kernel drops it (active or not) before it runs short, so it is room.
struct GroupFiles {
  const char *limit;
  const char *usage;
  const char *activeFile;    // the lines of memory.stat with the file cache
  const char *inactiveFile;
};
constexpr GroupFiles kUnifiedFiles = {"memory.max", "memory.current", "active_file", "inactive_file"};
constexpr GroupFiles kMemoryV1Files = {"memory.limit_in_bytes", "memory.usage_in_bytes", "total_active_file",
                                       "total_inactive_file"};

// The room under one group's limit in `dir`, if its limit file is there.
bool GroupRoom(const std::string &dir, const GroupFiles &names, uint64_t &room) {
  std::string limit, usage, stat;
  if (!ReadSmallFile(dir + "/" + names.limit, limit)) return false;
  if (!ReadSmallFile(dir + "/" + names.usage, usage)) return false;
  if (!ReadSmallFile(dir + "/memory.stat", stat)) stat.clear();
  room = CgroupLimitRoom(limit, usage, StatValue(stat, names.activeFile) + StatValue(stat, names.inactiveFile));
  return true;
}

// The least room over the group at `mount` + `path` and the groups above it
// up to the mount; when the group's directory is not under the mount (a
// container shows its own group at the mount's root) the root alone.
uint64_t HierarchyRoom(const std::string &mount, std::string path, const GroupFiles &names) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (!path.empty() && access((mount + path).c_str(), F_OK) != 0) path.clear();
  uint64_t least = kNoMemoryLimit;
  // Each pass drops one component, so the walk ends at the mount.
  for (;;) {
    uint64_t room = kNoMemoryLimit;
    if (GroupRoom(mount + path, names, room)) least = std::min(least, room);
    if (path.empty()) break;
    path.erase(path.rfind('/'));
  }
  return least;
}

}  // namespace

uint64_t AddressSpaceRoom(uint64_t limit, uint64_t inUse) {
  if (limit == kNoMemoryLimit) return kNoMemoryLimit;
  return inUse >= limit ? 0 : limit - inUse;
}

uint64_t CurrentAddressSpaceRoom(const ProcessMemoryFiles &files) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoMemoryLimit;
  std::string statm;
  uint64_t pages = 0;
  if (!ReadSmallFile(files.selfStatm, statm) || !LeadingNumber(statm, pages)) return kNoMemoryLimit;
  const long pageSize = sysconf(_SC_PAGESIZE);
  return AddressSpaceRoom(static_cast<uint64_t>(limit.rlim_cur),
                          pages * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096));
}

uint64_t CgroupLimitRoom(std::string_view limitText, std::string_view usageText, uint64_t reclaimable) {
  uint64_t limit = 0, used = 0;
  if (!LeadingNumber(limitText, limit) || limit >= kCgroupV1NoLimit) return kNoMemoryLimit;
  if (!LeadingNumber(usageText, used)) return kNoMemoryLimit;
  used -= std::min(used, reclaimable);
  return used >= limit ? 0 : limit - used;
}

uint64_t CgroupMemoryRoom(const ProcessMemoryFiles &files) {
  std::string text;
  if (!ReadSmallFile(files.selfCgroup, text)) return kNoMemoryLimit;
  std::string unifiedPath, memoryPath;
  bool unified = false, v1 = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    // hierarchy:controllers:path
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (line.substr(0, first) == "0" && controllers.empty()) {
      unified = true;
      unifiedPath = path;
      continue;
    }
    // A v1 line lists its controllers separated by commas.
    size_t from = 0;
    while (from <= controllers.size()) {
      size_t comma = controllers.find(',', from);
      if (comma == std::string_view::npos) comma = controllers.size();
      if (controllers.substr(from, comma - from) == "memory") {
        v1 = true;
        memoryPath = path;
      }
      from = comma + 1;
    }
  }
  uint64_t least = kNoMemoryLimit;
  if (unified) least = HierarchyRoom(files.cgroupMount, unifiedPath, kUnifiedFiles);
  if (v1) {
    least = std::min(least, HierarchyRoom(files.cgroupMount + "/memory", memoryPath, kMemoryV1Files));
  }
  return least;
}

uint64_t ProcessMemoryRoom(const ProcessMemoryFiles &files) {
  return std::min(CurrentAddressSpaceRoom(files), CgroupMemoryRoom(files));
}

}  // namespace vosk::platform
