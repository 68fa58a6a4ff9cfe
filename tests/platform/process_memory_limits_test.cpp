// The room under the process's own memory limits: limit texts, control
// group trees of both versions laid out as fixture files, and the real
// address-space limit.
#include "platform/process_memory_limits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace vosk::platform {
namespace {

TEST(ProcessMemoryLimits, RoomUnderALimitText) {
  struct Case {
    const char *limit, *usage;
    uint64_t reclaimable, room;
  } cases[] = {
      {"1000\n", "400\n", 0, 600},
      {"1000\n", "1000\n", 0, 0},
      {"1000\n", "1200\n", 0, 0},                        // past the limit
      {"1000\n", "900\n", 300, 400},                     // the group's file cache counts as room
      {"1000\n", "200\n", 300, 1000},                    // never below no use
      {"max\n", "400\n", 0, kNoMemoryLimit},             // v2 without a limit
      {"9223372036854771712\n", "4000\n", 0, kNoMemoryLimit},  // v1 without a limit
      {"4611686018427387903\n", "4000\n", 0, 4611686018427387903ull - 4000},
      {"", "400\n", 0, kNoMemoryLimit},
      {"1000\n", "x\n", 0, kNoMemoryLimit},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CgroupLimitRoom(c.limit, c.usage, c.reclaimable), c.room) << c.limit << " " << c.usage;
  }
  EXPECT_EQ(AddressSpaceRoom(kNoMemoryLimit, 5000), kNoMemoryLimit);
  EXPECT_EQ(AddressSpaceRoom(8000, 5000), 3000u);
  EXPECT_EQ(AddressSpaceRoom(8000, 9000), 0u);
}

// A fixture system: /proc/self/cgroup and a cgroup mount under a temporary
// directory.
class LimitFiles : public ::testing::Test {
 protected:
  ProcessMemoryFiles Files() {
    ProcessMemoryFiles files;
    files.selfCgroup = (dir_.path() / "self_cgroup").string();
    files.cgroupMount = (dir_.path() / "mount").string();
    files.selfStatm = (dir_.path() / "statm").string();
    return files;
  }
  void Write(const std::string &relative, const std::string &text) { dir_.WriteFile(relative, text); }

  test::TempDir dir_;
};

TEST_F(LimitFiles, UnifiedGroupsBindTheirChildren) {
  Write("self_cgroup", "0::/a/b\n");
  Write("mount/a/b/memory.max", "max\n");
  Write("mount/a/b/memory.current", "5000\n");
  Write("mount/a/memory.max", "10000\n");
  Write("mount/a/memory.current", "7000\n");
  Write("mount/a/memory.stat", "anon 5000\nfile 2000\nactive_file 1200\ninactive_file 800\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), 5000u);  // its file cache counts as room
  // The group's own tighter limit wins over its parent's.
  Write("mount/a/b/memory.max", "6000\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), 1000u);
}

TEST_F(LimitFiles, AGroupNotUnderTheMountIsReadAtItsRoot) {
  // A container: the path names the group on the host, the mount shows it
  // at its root.
  Write("self_cgroup", "0::/system.slice/container-1.scope\n");
  Write("mount/memory.max", "3000\n");
  Write("mount/memory.current", "1000\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), 2000u);
}

TEST_F(LimitFiles, VersionOneMemoryHierarchy) {
  Write("self_cgroup", "9:name=systemd:/\n4:cpuacct,memory:/x\n2:cpu:/\n0::/\n");
  Write("mount/memory/x/memory.limit_in_bytes", "8000\n");
  Write("mount/memory/x/memory.usage_in_bytes", "3000\n");
  Write("mount/memory/x/memory.stat",
        "cache 900\nactive_file 50\ninactive_file 100\ntotal_active_file 200\ntotal_inactive_file 500\n");
  Write("mount/memory/memory.limit_in_bytes", "9223372036854771712\n");
  Write("mount/memory/memory.usage_in_bytes", "3000\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), 5700u);
  // A unified hierarchy with a limit of its own beside it: the least room.
  Write("mount/memory.max", "2000\n");
  Write("mount/memory.current", "1500\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), 500u);
}

TEST_F(LimitFiles, NoGroupFilesNoLimit) {
  EXPECT_EQ(CgroupMemoryRoom(Files()), kNoMemoryLimit);  // no /proc/self/cgroup
  Write("self_cgroup", "0::/\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), kNoMemoryLimit);  // the root has no memory.max
  Write("mount/memory.max", "max\n");
  Write("mount/memory.current", "100\n");
  EXPECT_EQ(CgroupMemoryRoom(Files()), kNoMemoryLimit);
}

// The room under the real address-space limit, set for the test a little
// above what the process holds and put back afterwards.
TEST_F(LimitFiles, AddressSpaceRoomUnderTheProcessLimit) {
  ProcessMemoryFiles real;
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  if (saved.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(CurrentAddressSpaceRoom(real), kNoMemoryLimit);
  }
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  ASSERT_TRUE(statm >> pages);
  const uint64_t size = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  constexpr uint64_t kAbove = uint64_t{1} << 30;
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < size + kAbove) GTEST_SKIP() << "hard limit too low";
  struct rlimit tight = saved;
  tight.rlim_cur = size + kAbove;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  const uint64_t room = CurrentAddressSpaceRoom(real);
  const uint64_t least = ProcessMemoryRoom(real);
  const uint64_t withoutSize = CurrentAddressSpaceRoom(Files());  // no statm there
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_LE(room, kAbove);
  EXPECT_GT(room, kAbove - (uint64_t{64} << 20)) << "what the test itself took meanwhile";
  EXPECT_LE(least, room);
  EXPECT_EQ(withoutSize, kNoMemoryLimit) << "a size that cannot be read sets no limit";
}

}  // namespace
}  // namespace vosk::platform
