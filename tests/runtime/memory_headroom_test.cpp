// Memory headroom: refresh cadence, the minimum headroom and its report, the
// usage warnings, the abort flag, and the system figures behind them.
#include "runtime/memory_headroom.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace vosk {
namespace {

// Fixed figures; counts how often it is asked.
class FakeMemoryStatus : public platform::MemoryStatusSource {
 public:
  platform::MemoryStatus Read() override {
    ++reads;
    return figures;
  }
  platform::MemoryStatus figures{10000000, 9000000};
  int reads = 0;
};

// Every service call, in order, as text.
struct Recorder {
  std::vector<std::string> calls;
  bool abortFlag = false;
  std::string text11 = "over 80%";
  std::string text12 = "over 95%";
  std::string text13 = " - save your work";
};
Recorder *recorder = nullptr;

void Note(std::string call) { recorder->calls.push_back(std::move(call)); }

HeadroomServices RecordingServices() {
  HeadroomServices s;
  s.isAbortFlagSet = [] { return recorder->abortFlag; };
  s.reportCatalogueText = [](int32_t list, int32_t item, int32_t cls) {
    Note("report " + std::to_string(list) + "," + std::to_string(item) + " class " +
         std::to_string(cls));
  };
  s.abortQuietly = [] { Note("abort quietly"); };
  s.setOptionFlag = [](int32_t bit, bool on) {
    Note("option " + std::to_string(bit) + (on ? " on" : " off"));
  };
  s.catalogueText = [](int32_t list, int32_t item) {
    EXPECT_EQ(list, 1030);
    return item == 11 ? recorder->text11 : item == 12 ? recorder->text12 : recorder->text13;
  };
  s.writeString = [](int32_t channel, std::string_view text) {
    Note("write " + std::to_string(channel) + " " + std::string(text));
  };
  s.writeLineEnd = [](int32_t channel) { Note("line end " + std::to_string(channel)); };
  s.onMemoryWarning = [](int32_t level) { Note("hook memory warning " + std::to_string(level)); };
  s.onMessageStart = [] { Note("hook message start"); };
  s.onUserMessage = [] { Note("hook user message"); };
  s.onResourceErrorChanged = [] { Note("hook resource error changed"); };
  return s;
}

const std::vector<std::string> kOutOfMemoryCalls = {
    "hook resource error changed", "report 1030,10 class 7", "abort quietly", "option 6 off"};

std::vector<std::string> WarningCalls(const std::string &line) {
  return {"hook memory warning 0", "hook message start", "write 27 " + line, "line end 27",
          "hook user message"};
}

class MemoryHeadroomTest : public ::testing::Test {
 protected:
  MemoryHeadroomTest() : headroom_(source_, RecordingServices()) { recorder = &record_; }
  ~MemoryHeadroomTest() override { recorder = nullptr; }

  // Checks with figures that apply at once: a request of the refresh size
  // makes the following check ask the source again.
  void CheckAt(int64_t available, bool warn = true) {
    source_.figures.availableBytes = static_cast<uint64_t>(available);
    headroom_.Check(kRefreshRequestSize, warn);
  }
  std::vector<std::string> TakeCalls() { return std::exchange(record_.calls, {}); }
  // Engine start, then one check so that the next one refreshes.
  void Start() {
    headroom_.InitThresholds();
    headroom_.Check(kRefreshRequestSize, false);
    TakeCalls();
  }

  FakeMemoryStatus source_;
  Recorder record_;
  MemoryHeadroom headroom_;
};

TEST_F(MemoryHeadroomTest, AsksTheSystemEveryTenthCheckOrAfterALargeRequest) {
  struct Step {
    int64_t bytes;
    int readsAfter;
  } steps[] = {
      {100, 1},                       // the first check refreshes (counter 0)
      {100, 1}, {100, 1}, {100, 1}, {100, 1}, {100, 1},
      {100, 1}, {100, 1}, {100, 1}, {100, 1},  // checks 2 to 10 count
      {100, 2},                       // the 11th refreshes
      {5119, 2},                      // below the refresh size: counts
      {5120, 2},
      {10, 3},                        // after a large request: refreshes
      {10, 3},
  };
  int i = 0;
  for (const Step &step : steps) {
    headroom_.Check(step.bytes, false);
    EXPECT_EQ(source_.reads, step.readsAfter) << "check " << ++i;
  }
  // The estimate is the last refresh minus every request since.
  EXPECT_EQ(headroom_.State().available, 9000000 - 10 - 10);
  EXPECT_EQ(headroom_.State().callCounter, 2);
  EXPECT_EQ(headroom_.State().lastRequest, 10);
}

TEST_F(MemoryHeadroomTest, ReportsExhaustionBelowTheMinimumAndKeepsTheEstimate) {
  source_.figures.availableBytes = kMinimumHeadroom + 1000;
  headroom_.Check(1000, false);  // leaves exactly the minimum: fine
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(headroom_.State().available, kMinimumHeadroom);

  headroom_.Check(1, true);
  EXPECT_EQ(TakeCalls(), kOutOfMemoryCalls);
  EXPECT_EQ(headroom_.State().available, kMinimumHeadroom);
  EXPECT_EQ(headroom_.State().lastRequest, 1000);
}

// The refusal reads what the process may take in full: neither the 31-bit
// figure users see nor the machine alone, but the least of the machine's
// available memory and the room under the process's own limits.
TEST_F(MemoryHeadroomTest, RefusesByTheMachinesAndTheProcesssRealRoom) {
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  struct Case {
    uint64_t available, limitRoom;
    int64_t request;
    bool refused;
  } cases[] = {
      {32 * kGiB, platform::kNoMemoryLimit, int64_t{3} << 30, false},  // above the 31-bit figure
      {32 * kGiB, platform::kNoMemoryLimit, int64_t{33} << 30, true},
      {32 * kGiB, kGiB, int64_t{3} << 29, true},                        // under a process limit
      {32 * kGiB, kGiB, (int64_t{1} << 30) - kMinimumHeadroom, false},
      {kGiB, 32 * kGiB, (int64_t{1} << 30) - kMinimumHeadroom + 1, true},
  };
  for (const Case &c : cases) {
    source_.figures = {64 * kGiB, c.available, c.limitRoom};
    headroom_.Check(kRefreshRequestSize, false);  // the next check refreshes
    TakeCalls();
    headroom_.Check(c.request, false);
    EXPECT_EQ(TakeCalls().empty(), !c.refused) << c.available << " " << c.limitRoom << " " << c.request;
    if (!c.refused) {
      EXPECT_EQ(headroom_.State().available, static_cast<int64_t>(std::min(c.available, c.limitRoom)) - c.request);
    }
  }
  // What users read stays the machine's figure within 31 bits.
  source_.figures = {64 * kGiB, 32 * kGiB, kGiB};
  int64_t total = 0, available = 0;
  headroom_.QueryPageFile(total, available);
  EXPECT_EQ(total, kMemoryFigureCeiling);
  EXPECT_EQ(available, kMemoryFigureCeiling);
}

TEST_F(MemoryHeadroomTest, WithTheAbortFlagSetNothingChanges) {
  headroom_.Check(100, false);
  HeadroomState before = headroom_.State();
  record_.abortFlag = true;
  for (int i = 0; i < 20; ++i) headroom_.Check(i == 0 ? 10000000 : 6000, true);
  HeadroomState after = headroom_.State();
  EXPECT_EQ(source_.reads, 1);
  EXPECT_EQ(after.available, before.available);
  EXPECT_EQ(after.callCounter, before.callCounter);
  EXPECT_EQ(after.lastRequest, before.lastRequest);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MemoryHeadroomTest, EachWarningIsWrittenOnceUntilUsageFallsBackFromNinetyFive) {
  Start();  // total 10000000: warnings below 2000000 and 500000 left
  ASSERT_EQ(headroom_.State().threshold80, 8000000);
  ASSERT_EQ(headroom_.State().threshold95, 9500000);
  const auto w80 = WarningCalls("over 80% - save your work");
  const auto w95 = WarningCalls("over 95% - save your work");
  const std::vector<std::string> none;
  struct Step {
    int64_t available;
    const std::vector<std::string> &calls;
  } steps[] = {
      {2500000, none},  // 75% in use
      {1900000, w80},   // 81%
      {1500000, none},  // still above 80%: already warned
      {3000000, none},  // back to 70% from the 80% state: nothing re-armed
      {1900000, none},
      {400000, w95},    // 96%
      {450000, none},
      {1200000, none},  // 88%: the 80% warning was given
      {2000000, none},  // exactly 80%: back from the 95% state re-arms both
      {1900000, w80},
      {300000, w95},
  };
  int i = 0;
  for (const Step &step : steps) {
    CheckAt(step.available);
    EXPECT_EQ(TakeCalls(), step.calls) << "step " << ++i;
  }
}

TEST_F(MemoryHeadroomTest, ChecksWithoutWarningsCountButNeverWarn) {
  Start();
  CheckAt(400000, false);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_FALSE(headroom_.State().warned95);
  EXPECT_EQ(headroom_.State().available, 400000 - kRefreshRequestSize);
  EXPECT_EQ(headroom_.State().lastRequest, kRefreshRequestSize);
  CheckAt(400000, true);
  EXPECT_EQ(TakeCalls(), WarningCalls("over 95% - save your work"));
}

TEST_F(MemoryHeadroomTest, WarningLineIsCutAtTwoHundredFiftyFiveCharacters) {
  Start();
  record_.text11 = std::string(200, 'a');
  record_.text13 = std::string(200, 'b');
  CheckAt(1500000);
  EXPECT_EQ(TakeCalls(), WarningCalls(std::string(200, 'a') + std::string(55, 'b')));
}

TEST_F(MemoryHeadroomTest, InitThresholdsRoundsAndRefreshesTheEstimate) {
  source_.figures = {1000003, 700000};
  headroom_.InitThresholds();
  EXPECT_EQ(headroom_.State().threshold80, 800002);  // 800002.4
  EXPECT_EQ(headroom_.State().threshold95, 950003);  // 950002.85
  EXPECT_EQ(source_.reads, 2);                       // thresholds, then the first check
  EXPECT_EQ(headroom_.State().available, 700000 - 256);
  EXPECT_EQ(headroom_.State().callCounter, 1);
  EXPECT_TRUE(TakeCalls().empty()) << "the start-up check never warns";
}

TEST_F(MemoryHeadroomTest, SystemFiguresAreClampedBelowThirtyOneBits) {
  struct Case {
    uint64_t total, available;
    int64_t expectedTotal, expectedAvailable;
    int32_t load;
  } cases[] = {
      {1000000, 250000, 1000000, 250000, 75},
      {3ull << 30, 1ull << 30, kMemoryFigureCeiling, 1ll << 30, 49},
      {2147483647, 2147483647, kMemoryFigureCeiling, kMemoryFigureCeiling, 0},
      {(1ull << 32) + 5, (1ull << 32) + 5, kMemoryFigureCeiling, kMemoryFigureCeiling, 0},
      {0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    source_.figures = {c.total, c.available};
    int64_t total = -1, available = -1;
    EXPECT_EQ(headroom_.QueryPageFile(total, available), c.load) << c.total;
    EXPECT_EQ(total, c.expectedTotal);
    EXPECT_EQ(available, c.expectedAvailable);
  }
  source_.figures = {1000000, 250000};
  MemoryFigures figures = headroom_.QueryStatus();
  EXPECT_EQ(figures.used, 750000);
}

TEST(Meminfo, TotalsMemoryAndSwap) {
  const char *text =
      "MemTotal:        8000000 kB\n"
      "MemFree:          100000 kB\n"
      "MemAvailable:    3000000 kB\n"
      "SwapTotal:       2000000 kB\n"
      "SwapFree:        1500000 kB\n";
  platform::MemoryStatus status;
  ASSERT_TRUE(platform::ParseMeminfo(text, status));
  EXPECT_EQ(status.totalBytes, 10000000ull * 1024);
  EXPECT_EQ(status.availableBytes, 4500000ull * 1024);

  // Without MemAvailable the free memory stands in; without swap lines, none.
  ASSERT_TRUE(platform::ParseMeminfo("MemTotal: 4000 kB\nMemFree: 1000 kB\n", status));
  EXPECT_EQ(status.totalBytes, 4000ull * 1024);
  EXPECT_EQ(status.availableBytes, 1000ull * 1024);

  EXPECT_FALSE(platform::ParseMeminfo("MemFree: 1000 kB\n", status));

  // The running system gives figures the engine can use.
  platform::MemoryStatus live = platform::SystemMemoryStatus().Read();
  EXPECT_GT(live.totalBytes, 0u);
  EXPECT_LE(live.availableBytes, live.totalBytes);
}

}  // namespace
}  // namespace vosk
