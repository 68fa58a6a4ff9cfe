// named_pipe_opens_test.cpp - every way a host or a statement opens a file
// for reading meets a named pipe that nobody writes: the engine refuses it
// at once with a message, never waits for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr const char *kRefusal = "it is not a regular file (a named pipe, a socket or a device)";

class NamedPipeOpensTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    pipe_ = (home_.path() / "pipe.qel").string();
    ASSERT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
  }
  // Runs the call; an open that waits on the pipe is let go after a few
  // seconds (a writer comes and leaves, so the read ends) and the test
  // fails instead of hanging.
  void RunWithoutWaiting(const std::string &what, const std::function<void()> &call) {
    std::atomic<bool> done{false};
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::chrono::steady_clock::now() < deadline) continue;
        const int fd = open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          rescued = true;
          close(fd);
        }
      }
    });
    call();
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << what << " waited on the pipe";
  }
  std::string pipe_;
};

TEST_F(NamedPipeOpensTest, EveryOpenForReadingRefusesAPipeAtOnce) {
  const std::string cannotOpen = "Cannot open the file \"" + pipe_ + "\": " + kRefusal;
  RunWithoutWaiting("OpenModel", [&] { EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, pipe_.c_str())); });
  EXPECT_NE(Drain().find(cannotOpen), std::string::npos);
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Pipes"));
  Drain();
  RunWithoutWaiting("ReadFile", [&] { EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, pipe_.c_str())); });
  EXPECT_NE(Drain().find(cannotOpen), std::string::npos);
  RunWithoutWaiting("AddModule", [&] { QuorvelEngine_AddModule(handle_, pipe_.c_str(), 0); });
  EXPECT_NE(Drain().find(cannotOpen), std::string::npos);
  RunWithoutWaiting("Read", [&] { QuorvelEngine_SendCommand(handle_, ("Read " + pipe_).c_str()); });
  EXPECT_NE(Drain().find(cannotOpen), std::string::npos);
  // The engine goes on as before.
  QuorvelEngine_SendCommand(handle_, "(1 + 2)");
  EXPECT_EQ(Drain(), "3\r\n");
}

}  // namespace
}  // namespace vosk
