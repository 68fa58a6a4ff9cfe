// captured_library_output_test.cpp - what a library writes under the name
// it is given reaches the engine whole: more than a pipe holds at once,
// through its own stream, and also when it never closes its file.
#include "runtime/captured_library_output.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace vosk {
namespace {

TEST(CapturedLibraryOutput, EveryByteWrittenUnderTheNameIsCollected) {
  const std::string large(3 * 1024 * 1024 + 17, 'q');  // far more than a pipe's buffer
  int leaked = -1;
  const struct {
    const char *what;
    std::string expected;
    std::function<int32_t(const char *)> write;
  } kCases[] = {
      {"a stream, closed", large,
       [&](const char *name) {
         std::FILE *file = std::fopen(name, "w");
         if (file == nullptr) return 5;
         const bool whole = std::fwrite(large.data(), 1, large.size(), file) == large.size();
         return std::fclose(file) == 0 && whole ? 0 : 5;
       }},
      {"a descriptor left open", "kept open\n",
       [&](const char *name) {
         leaked = open(name, O_WRONLY);
         return leaked >= 0 && write(leaked, "kept open\n", 10) == 10 ? 0 : 5;
       }},
      {"nothing written", "", [](const char *) { return 2; }},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    int32_t code = -1;
    std::string bytes;
    int error = 0;
    ASSERT_TRUE(CaptureLibraryOutput(c.write, code, bytes, error)) << error;
    EXPECT_EQ(code, c.expected.empty() ? 2 : 0);
    EXPECT_EQ(bytes.size(), c.expected.size());
    EXPECT_TRUE(bytes == c.expected);
  }
  if (leaked >= 0) close(leaked);
}

}  // namespace
}  // namespace vosk
