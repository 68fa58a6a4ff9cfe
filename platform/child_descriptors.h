// child_descriptors.h - descriptors the engine holds while it runs a child
// program: an owning handle, and pipes kept clear of 0, 1 and 2.
//
// Every descriptor made here is close-on-exec, so a child started at the
// same time by another thread of the host inherits none of them; the child
// this engine starts receives its own ends as 0, 1 and 2 only.
#ifndef VOSK_PLATFORM_CHILD_DESCRIPTORS_H
#define VOSK_PLATFORM_CHILD_DESCRIPTORS_H

namespace vosk::platform {

// Owns one descriptor and closes it on every way out.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() { Close(); }
  OwnedFd(const OwnedFd &) = delete;
  OwnedFd &operator=(const OwnedFd &) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

 private:
  friend bool MakeChildPipe(OwnedFd &, OwnedFd &);
  friend bool OpenNullDevice(OwnedFd &);
  int fd_ = -1;
};

// A close-on-exec pipe whose two ends are both 3 or above (a host that
// closed its standard descriptors would otherwise get them back here, and
// placing them on 0, 1, 2 in the child would clash). False, errno set, when
// it cannot be made.
bool MakeChildPipe(OwnedFd &readEnd, OwnedFd &writeEnd);

// /dev/null for reading and writing, close-on-exec, at 3 or above.
bool OpenNullDevice(OwnedFd &device);

// Sets O_NONBLOCK on the descriptor.
void SetNonBlocking(int fd);

}  // namespace vosk::platform

#endif  // VOSK_PLATFORM_CHILD_DESCRIPTORS_H
