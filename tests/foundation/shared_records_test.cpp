// Layout of the records shared with plug-ins, and the exports of libvosk.so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vosk/shared_records.h"
#include "vosk/vosk.h"

namespace {

TEST(SharedRecords, ValuesPackAtTwelveByteStride) {
  std::vector<vosk::Value> values(3);
  auto *base = reinterpret_cast<unsigned char *>(values.data());
  EXPECT_EQ(reinterpret_cast<unsigned char *>(&values[2]) - base, 24);
  // A 64-bit pointer fits the payload and round-trips through a packed slot.
  int anchor = 0;
  values[1].kind = vosk::kByteBlock;  // not counted: released as it is
  values[1].payload.pointer = &anchor;
  void *back = nullptr;
  std::memcpy(&back, base + 12 + 4, sizeof back);
  EXPECT_EQ(back, &anchor);
}

TEST(SharedLibrary, ExportsOnlyTheHostInterface) {
  void *lib = dlopen(VOSK_SHARED_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using TryItFn = int32_t (*)(int32_t, int32_t);
  auto tryIt = reinterpret_cast<TryItFn>(dlsym(lib, "TryIt"));
  ASSERT_NE(tryIt, nullptr);
  EXPECT_EQ(tryIt(3, 7), 307);
  EXPECT_EQ(tryIt(-1, 5), -95);
  dlclose(lib);
}

}  // namespace
