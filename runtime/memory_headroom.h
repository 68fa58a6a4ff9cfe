// memory_headroom.h - a cheap estimate of the memory still available, the
// out-of-memory report and the usage warnings.
//
// Code about to build a large text, array or buffer calls
// CheckMemoryHeadroom(bytes, warn) first and then tests whether a resource
// error is pending. The estimate is what the process may still take at the
// last refresh (the machine's available memory or the room under the
// process's address-space and control-group limits, whichever is less, in
// full 64 bits) minus every request checked since; the system is asked
// again on every 10th check and on the check after a request of 5120 bytes
// or more. When fewer than 92160 bytes would be left, the engine reports a
// resource error and aborts quietly instead of failing deep inside an
// allocation, or being ended by the kernel. Crossing 80% and 95% usage of
// the reported total writes one warning line each to the command output;
// both are re-armed only when usage falls back to 80% or less from the 95%
// state. The figures reported to users (QueryPageFile, QueryMemoryStatus)
// stay within 31 bits; the refusal never reads them.
//
// The reporting services belong to the message layer, the host hooks and
// the system variables; they reach this file only through HeadroomServices,
// whose defaults do nothing, so tests inject recording fakes.
#ifndef VOSK_RUNTIME_MEMORY_HEADROOM_H
#define VOSK_RUNTIME_MEMORY_HEADROOM_H

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory_status.h"
#include "runtime/output_sink.h"  // kCommandOutputChannel: where the warnings go

namespace vosk {

inline constexpr int64_t kMinimumHeadroom = 92160;     // bytes that must stay free
inline constexpr int64_t kRefreshRequestSize = 5120;   // a request this large refreshes next time
inline constexpr int32_t kRefreshInterval = 10;        // checks between refreshes
inline constexpr int64_t kMemoryFigureCeiling = 2147483647;  // figures are stored below this
inline constexpr int32_t kResourceErrorClass = 7;      // MessageClass ResourceError
inline constexpr int32_t kOutOfMemoryOptionBit = 6;    // cleared after an out-of-memory report

// The services of other layers that the headroom check calls. Every member
// must be set; DefaultHeadroomServices gives ones that do nothing (the abort
// flag reads as clear, catalogue texts as empty).
struct HeadroomServices {
  bool (*isAbortFlagSet)();                                      // error state's abort flag
  void (*reportCatalogueText)(int32_t list, int32_t item, int32_t messageClass);  // ReportText
  void (*abortQuietly)();
  void (*setOptionFlag)(int32_t bit, bool on);                   // through system variable 6
  std::string (*catalogueText)(int32_t list, int32_t item);      // the string-list text
  void (*writeString)(int32_t channel, std::string_view text);   // to an I/O channel
  void (*writeLineEnd)(int32_t channel);
  void (*onMemoryWarning)(int32_t level);                        // host hooks
  void (*onMessageStart)();
  void (*onUserMessage)();
  void (*onResourceErrorChanged)();
};
HeadroomServices DefaultHeadroomServices();

// Figures are bytes; total at most kMemoryFigureCeiling.
struct HeadroomState {
  int64_t total = 0;          // total at the last refresh
  int64_t available = 0;      // room at the last refresh minus the requests since
  int32_t callCounter = 0;    // checks since the last refresh (1 right after one)
  int64_t lastRequest = 0;    // bytes of the previous successful check
  int64_t threshold80 = 0;    // round(0.8 x total) at engine start
  int64_t threshold95 = 0;    // round(0.95 x total) at engine start
  bool warned80 = false;      // the 80% warning was written
  bool warned95 = false;      // the 95% warning was written
};

struct MemoryFigures {
  int64_t total = 0;
  int64_t used = 0;  // total - available
  int64_t available = 0;
};

class MemoryHeadroom {
 public:
  MemoryHeadroom(platform::MemoryStatusSource &source, const HeadroomServices &services)
      : source_(&source), services_(services) {}

  // See the header comment. Returns nothing callers use: they test for a
  // pending resource error afterwards. With the abort flag set nothing is
  // checked, counted or changed, so one exhaustion gives one message.
  void Check(int64_t bytes, bool warn);

  // Reports exhausted memory: hook, the message as a resource error, quiet
  // abort, option bit 6 cleared.
  void ReportOutOfMemory();

  // Engine start: thresholds from the current total, flags cleared, and a
  // first check that refreshes the estimate.
  void InitThresholds();

  // The system figures, each clamped to kMemoryFigureCeiling; answers the
  // memory load in percent.
  int32_t QueryPageFile(int64_t &total, int64_t &available);
  MemoryFigures QueryStatus();
  // What a request may take now, uncapped: the figure Check refreshes from.
  int64_t Room();

  const HeadroomState &State() const { return state_; }
  void SetServices(const HeadroomServices &services) { services_ = services; }
  const HeadroomServices &Services() const { return services_; }
  void SetSource(platform::MemoryStatusSource &source) { source_ = &source; }

 private:
  void WriteWarning();

  platform::MemoryStatusSource *source_;
  HeadroomServices services_;
  HeadroomState state_;
};

// The engine's instance, on the system's figures with default services
// until the message layer installs the real ones.
MemoryHeadroom &EngineMemoryHeadroom();

void CheckMemoryHeadroom(int64_t bytes, bool warn);
void ReportOutOfMemory();
// Whether memory ran out (a refused request, ReportOutOfMemory) since the
// error state was last reset: work may start over after it, whereas other
// resource errors (a full object table, a damaged catalogue) stand.
bool OutOfMemoryReported();
void ForgetOutOfMemoryReported();
void InitMemoryThresholds();
void QueryMemoryStatus(int64_t &total, int64_t &used, int64_t &available, int64_t &usedAgain);
int32_t QueryPageFile(int64_t &total, int64_t &available);

}  // namespace vosk

#endif  // VOSK_RUNTIME_MEMORY_HEADROOM_H
