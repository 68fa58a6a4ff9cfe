// file_failures.cpp - non-blocking opens and the reasons of failures.
#include "runtime/file_failures.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/numbered_messages.h"

namespace vosk {

namespace {

constexpr int32_t kMessageNotRegularFile = 41101;
constexpr int32_t kMessageOwnerNotKept = 41120;

}  // namespace

int OpenWithoutWaiting(const std::string &osPath, int flags, bool characterDeviceAllowed, int &error) {
  const int fd = open(osPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    // A pipe opened for writing with no reader fails at once (ENXIO): it
    // is refused for what it is, not for the moment's lack of a reader.
    struct stat st;
    if (error == ENXIO && stat(osPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) error = kErrorNotRegularFile;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = errno;
    close(fd);
    return -1;
  }
  const bool taken = S_ISREG(st.st_mode) || (characterDeviceAllowed && S_ISCHR(st.st_mode));
  if (!taken) {
    error = S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegularFile;
    close(fd);
    return -1;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = errno;
    close(fd);
    return -1;
  }
  return fd;
}

std::string FailureReason(int error) {
  if (error == kErrorNotRegularFile) return LoadMessage(kMessageNotRegularFile);
  if (error == kErrorOwnerNotKept) return LoadMessage(kMessageOwnerNotKept);
  // strerror_r in its GNU form answers a text that may not be the buffer.
  char buffer[256];
  return std::string(strerror_r(error, buffer, sizeof buffer));
}

std::string FailureText(std::string_view lead, std::string_view path, int error) {
  std::string text(lead);
  text += " \"";
  text.append(path);
  text += "\": ";
  text += FailureReason(error);
  return text;
}

}  // namespace vosk
