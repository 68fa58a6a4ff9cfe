// process_memory_limits.h - how much more memory this process may take under
// its own limits: the address-space limit (RLIMIT_AS) and the memory limit
// of its control group (cgroup v2 memory.max, or v1 memory.limit_in_bytes).
//
// The machine may have plenty free while the process is near a limit of its
// own; past it an allocation fails (address space) or the kernel ends the
// process (control group). The room under each limit is its figure minus
// what the process (or its group) uses now; the smallest is what counts.
// Where the files are read from is a parameter so that tests give fixtures.
#ifndef VOSK_PLATFORM_PROCESS_MEMORY_LIMITS_H
#define VOSK_PLATFORM_PROCESS_MEMORY_LIMITS_H

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace vosk::platform {

// No limit: the room is unbounded.
inline constexpr uint64_t kNoMemoryLimit = std::numeric_limits<uint64_t>::max();

struct ProcessMemoryFiles {
  std::string selfCgroup = "/proc/self/cgroup";  // the process's groups, one line per hierarchy
  std::string cgroupMount = "/sys/fs/cgroup";    // v2 mounted here; v1 hierarchies below it
  std::string selfStatm = "/proc/self/statm";    // first field: address space in pages
};

// The room under the address-space limit `limit` for a process whose
// address space is `inUse` bytes: 0 at or past it, kNoMemoryLimit without
// one (limit kNoMemoryLimit).
uint64_t AddressSpaceRoom(uint64_t limit, uint64_t inUse);

// The room under this process's address-space limit (getrlimit), its size
// read from files.selfStatm; kNoMemoryLimit without a limit or when the size
// cannot be read.
uint64_t CurrentAddressSpaceRoom(const ProcessMemoryFiles &files);

// The room under a limit file's text ("max", or a byte count) when the
// usage file's text gives the group's use, of which `reclaimable` bytes are
// file cache the kernel drops before it runs short (active_file and
// inactive_file of memory.stat); kNoMemoryLimit for "max", a v1 "no limit"
// (2^62 and above) and text that is no number.
uint64_t CgroupLimitRoom(std::string_view limitText, std::string_view usageText, uint64_t reclaimable);

// The smallest room under the memory limits of the process's control group
// and of every group above it up to the mount (a parent's limit binds its
// children), v2 first, else v1; kNoMemoryLimit where none is set or the
// files are missing. Inside a container the mount often shows the
// process's own group at its root, so a group path not found under the
// mount is looked for at the root.
uint64_t CgroupMemoryRoom(const ProcessMemoryFiles &files);

// The least of the two rooms above.
uint64_t ProcessMemoryRoom(const ProcessMemoryFiles &files);

}  // namespace vosk::platform

#endif  // VOSK_PLATFORM_PROCESS_MEMORY_LIMITS_H
