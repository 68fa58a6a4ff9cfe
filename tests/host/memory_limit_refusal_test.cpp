// A computation larger than the memory the process may take is refused
// with "Out of memory" at its statement through the C API, and the model
// goes on: the machine here reports far more than 2 GB available, while a
// limit of the process's own (as a control group sets) leaves it room for
// only a few hundred megabytes more than it holds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/memory_status.h"
#include "runtime/memory_headroom.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kLimitAboveStart = uint64_t{512} << 20;

// The first two fields of /proc/self/statm in bytes: the address space and
// the resident part of it; 0 when they cannot be read.
void ProcessBytes(uint64_t &size, uint64_t &resident) {
  size = resident = 0;
  std::FILE *file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return;
  unsigned long long pages = 0, residentPages = 0;
  const int got = std::fscanf(file, "%llu %llu", &pages, &residentPages);
  std::fclose(file);
  if (got != 2) return;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  size = pages * page;
  resident = residentPages * page;
}

uint64_t ResidentBytes() {
  uint64_t size = 0, resident = 0;
  ProcessBytes(size, resident);
  return resident;
}

// A machine with 64 GB, 32 GB of it available, and a limit on this process
// that, like a control group's, counts what it holds as it grows.
class LimitedProcess : public platform::MemoryStatusSource {
 public:
  LimitedProcess() : limit_(ResidentBytes() + kLimitAboveStart) {}
  platform::MemoryStatus Read() override {
    const uint64_t resident = ResidentBytes();
    return {64 * kGiB, 32 * kGiB, resident >= limit_ ? 0 : limit_ - resident};
  }

 private:
  uint64_t limit_;
};

class MemoryLimitRefusalTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
#if !defined(VOSK_SANITIZE)  // the sanitizers reserve more address space than any net
    // A net under the test: should the limit go unseen, the allocation
    // fails at a few gigabytes instead of taking the machine.
    getrlimit(RLIMIT_AS, &saved_);
    struct rlimit net = saved_;
    const uint64_t size = AddressSpaceBytes();
    if (size != 0 && (saved_.rlim_cur == RLIM_INFINITY || saved_.rlim_cur > size + 3 * kGiB)) {
      net.rlim_cur = size + 3 * kGiB;
      netSet_ = setrlimit(RLIMIT_AS, &net) == 0;
    }
#endif
    EngineMemoryHeadroom().SetSource(limited_);
  }
  void TearDown() override {
    EngineMemoryHeadroom().SetSource(platform::SystemMemoryStatus());
    if (netSet_) setrlimit(RLIMIT_AS, &saved_);
    HostApiTest::TearDown();
  }
  static uint64_t AddressSpaceBytes() {
    uint64_t size = 0, resident = 0;
    ProcessBytes(size, resident);
    return size;
  }
  bool Send(const std::string &text) { return QuorvelEngine_SendCommand(handle_, text.c_str()); }

  LimitedProcess limited_;
  struct rlimit saved_ {};
  bool netSet_ = false;
};

// 1.6e9 cells, built row by row: refused at the statement that computes
// them, long before the process reaches its limit; what came before is
// kept and what comes after is answered.
TEST_F(MemoryLimitRefusalTest, ARowByRowProductPastTheLimitIsRefusedAtItsStatement) {
  ASSERT_TRUE(Send("Index I1\nI1 := 1..40000\nIndex I2\nI2 := 1..40000\n"
                   "Variable Keep\nKeep := 7\nVariable T\nT := I1 * I2\n"))
      << Drain();
  EXPECT_EQ(Printed("Keep"), "7\r\n");
  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);

  EXPECT_FALSE(Send("(T[I1 = 1, I2 = 1])\n"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 8);
  EXPECT_NE(Drain().find("Out of memory."), std::string::npos);

  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is in kilobytes: the peak grew by about the limit, not by
  // the gigabytes the net would have let it take.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, static_cast<long>((kLimitAboveStart + (256u << 20)) / 1024));

  EXPECT_EQ(Printed("Keep + 1"), "8\r\n");
  EXPECT_EQ(Printed("Sum(I1, I1)"), "800M\r\n");
  EXPECT_EQ(AttributeText("T", "Definition"), "I1 * I2");
}

}  // namespace
}  // namespace vosk
