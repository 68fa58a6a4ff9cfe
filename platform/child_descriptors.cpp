// child_descriptors.cpp - owning descriptors and child pipes.
#include "platform/child_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vosk::platform {

namespace {

// Keeps descriptors clear of the standard three by duplicating low ones upwards and closing the
// originals. Both openers close what the caller's handle held, then store the moved descriptor in
// it. Failure travels as -1 with errno kept.
constexpr int kFirstFreeDescriptor = 3;

// Moves fd to 3 or above (close-on-exec kept); -1, errno set, on failure.
int AboveStandard(int fd) {
  if (fd < 0 || fd >= kFirstFreeDescriptor) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
  // Saved because close may change errno.
  const int error = errno;
  close(fd);
  errno = error;
  return moved;
}

}  // namespace

void OwnedFd::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool MakeChildPipe(OwnedFd &readEnd, OwnedFd &writeEnd) {
  readEnd.Close();
  writeEnd.Close();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  readEnd.fd_ = AboveStandard(ends[0]);
  const int error = errno;
  // Runs even if the first move failed, so this end is still owned and gets closed.
  writeEnd.fd_ = AboveStandard(ends[1]);
  if (!readEnd.IsOpen()) errno = error;
  return readEnd.IsOpen() && writeEnd.IsOpen();
}

bool OpenNullDevice(OwnedFd &device) {
  device.Close();
  device.fd_ = AboveStandard(open("/dev/null", O_RDWR | O_CLOEXEC));
  return device.IsOpen();
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) (void)fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace vosk::platform
