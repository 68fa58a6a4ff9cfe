// captured_library_output.cpp - a pipe under a file name, drained by a
// thread of its own while the library writes into it.
#include "runtime/captured_library_output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <new>
#include <system_error>
#include <thread>

namespace vosk {

namespace {

// The name under which a process reaches its own open descriptors; opening
// it opens the pipe the descriptor is an end of.
constexpr const char *kOwnDescriptorFolder = "/proc/self/fd/";
constexpr size_t kChunk = 65536;

// Closes both ends of a pipe when it goes.
struct Pipe {
  int ends[2] = {-1, -1};
  ~Pipe() {
    for (int &end : ends)
      if (end >= 0) close(end);
  }
  void CloseWriteEnd() {
    close(ends[1]);
    ends[1] = -1;
  }
};

// Reads the data pipe until its writers are all gone, or, once the stop pipe
// is written, until it holds nothing more: a library that left its copy of
// the pipe open must not hold the engine for ever, and all it wrote is in
// the pipe by the time its call has answered. Bytes that do not fit in
// memory are read and dropped, so the writer never blocks, and `failed` says
// so.
void Drain(int data, int stop, std::string &bytes, int &failed) {
  char chunk[kChunk];
  bool stopping = false;
  for (;;) {
    if (!stopping) {
      struct pollfd wait[2] = {{data, POLLIN, 0}, {stop, POLLIN, 0}};
      if (poll(wait, 2, -1) < 0) {
        if (errno == EINTR) continue;
        failed = errno;
        stopping = true;
      } else if (wait[1].revents != 0) {
        stopping = true;
      }
    }
    const ssize_t n = read(data, chunk, sizeof chunk);
    if (n == 0) return;  // every writer has closed its end
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && !stopping) continue;
      if (errno != EAGAIN) failed = errno;
      return;
    }
    if (failed != 0) continue;
    try {
      bytes.append(chunk, static_cast<size_t>(n));
    } catch (const std::bad_alloc &) {
      failed = ENOMEM;
    }
  }
}

}  // namespace

bool CaptureLibraryOutput(const std::function<int32_t(const char *)> &write, int32_t &code, std::string &bytes,
                          int &error) {
  bytes.clear();
  Pipe data, stop;
  if (pipe2(data.ends, O_CLOEXEC) != 0 || pipe2(stop.ends, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  // Only the engine's end is non-blocking; the library opens its own.
  if (fcntl(data.ends[0], F_SETFL, O_NONBLOCK) != 0) {
    error = errno;
    return false;
  }
  const std::string name = kOwnDescriptorFolder + std::to_string(data.ends[1]);
  if (access(name.c_str(), W_OK) != 0) {
    error = errno;
    return false;
  }
  int failed = 0;
  std::thread reader;
  try {
    reader = std::thread(Drain, data.ends[0], stop.ends[0], std::ref(bytes), std::ref(failed));
  } catch (const std::system_error &) {
    error = EAGAIN;
    return false;
  }
  try {
    code = write(name.c_str());
  } catch (...) {
    data.CloseWriteEnd();
    (void)!::write(stop.ends[1], "", 1);
    reader.join();
    throw;
  }
  data.CloseWriteEnd();
  (void)!::write(stop.ends[1], "", 1);
  reader.join();
  if (failed != 0) {
    error = failed;
    return false;
  }
  return true;
}

}  // namespace vosk
