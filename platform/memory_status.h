// memory_status.h - how much memory the system has and how much is still
// available, in place of the Windows page-file figures.
//
// Total is physical memory plus swap; available is what the kernel estimates
// it can hand out without swapping (MemAvailable) plus free swap. Beside the
// machine's figures stands the room under the process's own limits
// (platform/process_memory_limits.h). The source is an interface so that
// tests give the engine fixed figures.
#ifndef VOSK_PLATFORM_MEMORY_STATUS_H
#define VOSK_PLATFORM_MEMORY_STATUS_H

#include <cstdint>
#include <string_view>

#include "platform/process_memory_limits.h"

namespace vosk::platform {

struct MemoryStatus {
  uint64_t totalBytes = 0;
  uint64_t availableBytes = 0;
  // What the process may still take under its address-space and
  // control-group limits; kNoMemoryLimit without any.
  uint64_t limitRoomBytes = kNoMemoryLimit;
};

class MemoryStatusSource {
 public:
  virtual ~MemoryStatusSource() = default;
  // Current figures. Never fails: a source that cannot learn them reports
  // the largest figures it can (memory then never looks short).
  virtual MemoryStatus Read() = 0;
};

// The running system's figures: /proc/meminfo, else sysinfo(2), and the
// process's limits, reused for a few milliseconds between reads.
MemoryStatusSource &SystemMemoryStatus();

// Reads the figures from the text of /proc/meminfo. False when MemTotal is
// missing. Without MemAvailable (kernels before 3.14) MemFree stands in.
bool ParseMeminfo(std::string_view text, MemoryStatus &out);

}  // namespace vosk::platform

#endif  // VOSK_PLATFORM_MEMORY_STATUS_H
