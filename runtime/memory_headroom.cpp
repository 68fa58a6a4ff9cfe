// memory_headroom.cpp - the available-memory estimate, the out-of-memory
// report and the usage warnings.
#include "runtime/memory_headroom.h"
#include "runtime/service_registry.h"

#include <algorithm>
#include <cmath>

#include "runtime/catalogue_addresses_memory.h"

namespace vosk {

namespace {

// A warning line holds at most this many characters, like any short string.
constexpr size_t kWarningLineLimit = 255;

bool NoAbort() { return false; }
void NoReport(int32_t, int32_t, int32_t) {}
void NoAction() {}
void NoOptionChange(int32_t, bool) {}
std::string NoText(int32_t, int32_t) { return std::string(); }
void NoWrite(int32_t, std::string_view) {}
void NoLineEnd(int32_t) {}
void NoLevel(int32_t) {}

// Far above any memory, far below where a request subtracted could overflow.
constexpr int64_t kLargestRoom = int64_t{1} << 62;

int64_t Clamp(uint64_t figure) {
  return figure >= static_cast<uint64_t>(kMemoryFigureCeiling) ? kMemoryFigureCeiling
                                                               : static_cast<int64_t>(figure);
}

// What a request may take: the machine's available memory or the room
// under the process's limits, whichever is less, uncapped.
int64_t RoomOf(const platform::MemoryStatus &status) {
  const uint64_t room = std::min(status.availableBytes, status.limitRoomBytes);
  return room >= static_cast<uint64_t>(kLargestRoom) ? kLargestRoom : static_cast<int64_t>(room);
}

}  // namespace

HeadroomServices DefaultHeadroomServices() {
  return HeadroomServices{NoAbort, NoReport,  NoAction,  NoOptionChange, NoText, NoWrite,
                          NoLineEnd, NoLevel, NoAction, NoAction,       NoAction};
}

int32_t MemoryHeadroom::QueryPageFile(int64_t &total, int64_t &available) {
  platform::MemoryStatus status = source_->Read();
  total = Clamp(status.totalBytes);
  available = Clamp(status.availableBytes);
  if (total <= 0) return 0;
  return static_cast<int32_t>(std::max<int64_t>(total - available, 0) * 100 / total);
}

int64_t MemoryHeadroom::Room() { return RoomOf(source_->Read()); }

MemoryFigures MemoryHeadroom::QueryStatus() {
  MemoryFigures figures;
  QueryPageFile(figures.total, figures.available);
  figures.used = figures.total - figures.available;
  return figures;
}

void MemoryHeadroom::Check(int64_t bytes, bool warn) {
  if (services_.isAbortFlagSet()) return;
  HeadroomState &s = state_;
  if (s.callCounter % kRefreshInterval != 0 && s.lastRequest < kRefreshRequestSize) {
    ++s.callCounter;
  } else {
    const platform::MemoryStatus status = source_->Read();
    s.total = Clamp(status.totalBytes);
    s.available = RoomOf(status);
    s.callCounter = 1;
  }
  if (s.available - bytes < kMinimumHeadroom) {
    ReportOutOfMemory();
    return;
  }
  if (s.available < s.total - s.threshold95) {
    if (warn && !s.warned95) {
      s.warned95 = true;
      WriteWarning();
    }
  } else if (s.available < s.total - s.threshold80) {
    if (warn && !s.warned80) {
      s.warned80 = true;
      WriteWarning();
    }
  } else if (s.warned95) {
    // Only the way back from the 95% state re-arms the warnings; a fall from
    // the 80% state alone clears nothing, so that warning is not repeated.
    s.warned80 = false;
    s.warned95 = false;
  }
  s.lastRequest = bytes;
  s.available -= bytes;
}

// The warning is a plain line on the command output, not a reported
// message: it records no error class and does not abort.
void MemoryHeadroom::WriteWarning() {
  services_.onMemoryWarning(0);
  services_.onMessageStart();
  const catalogue::MemoryTextAddress &head =
      state_.warned95 ? catalogue::kMemoryWarning95 : catalogue::kMemoryWarning80;
  std::string line = services_.catalogueText(head.list, head.item);
  line += services_.catalogueText(catalogue::kMemoryWarningAdvice.list,
                                  catalogue::kMemoryWarningAdvice.item);
  if (line.size() > kWarningLineLimit) line.resize(kWarningLineLimit);
  services_.writeString(kCommandOutputChannel, line);
  services_.writeLineEnd(kCommandOutputChannel);
  services_.onUserMessage();
}

namespace {
bool gOutOfMemoryReported = false;
}  // namespace

bool OutOfMemoryReported() { return gOutOfMemoryReported; }
void ForgetOutOfMemoryReported() { gOutOfMemoryReported = false; }

void MemoryHeadroom::ReportOutOfMemory() {
  gOutOfMemoryReported = true;
  services_.onResourceErrorChanged();
  services_.reportCatalogueText(catalogue::kOutOfMemory.list, catalogue::kOutOfMemory.item,
                                kResourceErrorClass);
  services_.abortQuietly();
  services_.setOptionFlag(kOutOfMemoryOptionBit, false);
}

void MemoryHeadroom::InitThresholds() {
  MemoryFigures figures = QueryStatus();
  // Half away from zero; the figures are far below where that could lose
  // precision.
  state_.threshold80 = std::llround(static_cast<double>(figures.total) * 0.8);
  state_.threshold95 = std::llround(static_cast<double>(figures.total) * 0.95);
  state_.warned80 = false;
  state_.warned95 = false;
  Check(256, false);
}

MemoryHeadroom &EngineMemoryHeadroom() {
  static MemoryHeadroom headroom(platform::SystemMemoryStatus(), DefaultHeadroomServices());
  return headroom;
}

void CheckMemoryHeadroom(int64_t bytes, bool warn) { EngineMemoryHeadroom().Check(bytes, warn); }

void ReportOutOfMemory() { EngineMemoryHeadroom().ReportOutOfMemory(); }

void InitMemoryThresholds() { EngineMemoryHeadroom().InitThresholds(); }

void QueryMemoryStatus(int64_t &total, int64_t &used, int64_t &available, int64_t &usedAgain) {
  MemoryFigures figures = EngineMemoryHeadroom().QueryStatus();
  total = figures.total;
  available = figures.available;
  used = usedAgain = figures.used;
}

int32_t QueryPageFile(int64_t &total, int64_t &available) {
  return EngineMemoryHeadroom().QueryPageFile(total, available);
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const HeadroomServices kRegisteredDefaults = DefaultHeadroomServices();
const bool kListed = RegisterServiceTable(
    "HeadroomServices", &EngineMemoryHeadroom().Services(), &kRegisteredDefaults, sizeof(HeadroomServices),
    {
     VOSK_SERVICE_SLOT(HeadroomServices, isAbortFlagSet),
     VOSK_SERVICE_SLOT(HeadroomServices, reportCatalogueText),
     VOSK_SERVICE_SLOT(HeadroomServices, abortQuietly),
     VOSK_SERVICE_SLOT(HeadroomServices, setOptionFlag),
     VOSK_SERVICE_SLOT(HeadroomServices, catalogueText),
     VOSK_SERVICE_SLOT(HeadroomServices, writeString),
     VOSK_SERVICE_SLOT(HeadroomServices, writeLineEnd),
     VOSK_SERVICE_SLOT(HeadroomServices, onMemoryWarning),
     VOSK_SERVICE_SLOT(HeadroomServices, onMessageStart),
     VOSK_SERVICE_SLOT(HeadroomServices, onUserMessage),
     VOSK_SERVICE_SLOT(HeadroomServices, onResourceErrorChanged),
    });
}  // namespace
}  // namespace vosk
