// memory_status.cpp - the system memory figures from /proc/meminfo and the
// process's limits.
#include "platform/memory_status.h"

#include <sys/sysinfo.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

namespace vosk::platform {

namespace {

// The value of a "Name:   123 kB" line in bytes, if the line is there.
bool FindKilobytes(std::string_view text, std::string_view name, uint64_t &bytes) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':') {
      continue;
    }
    size_t digits = line.find_first_of("0123456789", name.size() + 1);
    if (digits == std::string_view::npos) return false;
    uint64_t kilobytes = 0;
    auto result = std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
    if (result.ec != std::errc()) return false;
    bytes = kilobytes * 1024;
    return true;
  }
  return false;
}

// Reading /proc/meminfo costs a file open and a parse (tens of
// microseconds), while the engine asks after every large allocation; the
// figures are kept for kReuseInterval, far shorter than memory use can
// change in a way that matters to the headroom check.
constexpr std::chrono::milliseconds kReuseInterval{20};

class SystemSource final : public MemoryStatusSource {
 public:
  MemoryStatus Read() override {
    auto now = std::chrono::steady_clock::now();
    if (haveLast_ && now - lastRead_ < kReuseInterval) return last_;
    last_ = ReadNow();
    lastRead_ = now;
    haveLast_ = true;
    return last_;
  }

 private:
  static MemoryStatus ReadNow() {
    MemoryStatus status;
    status.limitRoomBytes = ProcessMemoryRoom(ProcessMemoryFiles{});
    if (ReadProc(status)) return status;
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
      uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
      status.totalBytes = (uint64_t{info.totalram} + info.totalswap) * unit;
      status.availableBytes = (uint64_t{info.freeram} + info.bufferram + info.freeswap) * unit;
      return status;
    }
    status.totalBytes = status.availableBytes = std::numeric_limits<uint64_t>::max();
    return status;
  }

  static bool ReadProc(MemoryStatus &status) {
    std::FILE *file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return false;
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return ParseMeminfo(text, status);
  }

  MemoryStatus last_;
  std::chrono::steady_clock::time_point lastRead_;
  bool haveLast_ = false;
};

}  // namespace

bool ParseMeminfo(std::string_view text, MemoryStatus &out) {
  uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
  if (!FindKilobytes(text, "MemTotal", total)) return false;
  if (!FindKilobytes(text, "MemAvailable", available)) FindKilobytes(text, "MemFree", available);
  FindKilobytes(text, "SwapTotal", swapTotal);
  FindKilobytes(text, "SwapFree", swapFree);
  out.totalBytes = total + swapTotal;
  out.availableBytes = available + swapFree;
  return true;
}

MemoryStatusSource &SystemMemoryStatus() {
  static SystemSource source;
  return source;
}

}  // namespace vosk::platform
