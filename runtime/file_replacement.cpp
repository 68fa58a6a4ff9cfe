// file_replacement.cpp - the temporary file beside a target and its rename.
#include "runtime/file_replacement.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/linked_paths.h"
#include "runtime/file_failures.h"

namespace vosk {

namespace {

// Readable and writable by all, less the process's umask: a new file's mode.
constexpr mode_t kNewFileMode = 0666;
// The name of the temporary file: the target's with this before it and six
// random characters after it.
constexpr const char *kTemporaryLead = "Temp of ";
constexpr const char *kTemporaryTail = ".XXXXXX";

std::string DirectoryOf(const std::string &path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return std::string();
  return path.substr(0, cut + 1);
}

mode_t ProcessUmask() {
  // The umask can only be read by setting it; it is put back at once.
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

}  // namespace

std::string ResolveLinkedPath(const std::string &path) {
  bool loop = false;
  return platform::FollowLinks(path, loop);
}

int CreateTemporaryFor(const std::string &target, std::string &temporary, int &error) {
  const std::string resolved = ResolveLinkedPath(target);
  struct stat existing;
  const bool exists = stat(resolved.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const size_t cut = resolved.find_last_of('/');
  const std::string name = cut == std::string::npos ? resolved : resolved.substr(cut + 1);
  std::string pattern = DirectoryOf(resolved) + kTemporaryLead + name + kTemporaryTail;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  temporary.assign(buffer.data());
  const mode_t mode = exists ? (existing.st_mode & 07777) : (kNewFileMode & ~ProcessUmask());
  // The owner first: a change of owner clears the set-id bits that the mode
  // then puts back.
  struct stat made;
  const bool otherOwner = exists && (fstat(fd, &made) != 0 || made.st_uid != existing.st_uid ||
                                     made.st_gid != existing.st_gid);
  const bool ownerKept = !otherOwner || fchown(fd, existing.st_uid, existing.st_gid) == 0;
  if (!ownerKept || fchmod(fd, mode) != 0) {
    error = !ownerKept && errno == EPERM ? kErrorOwnerNotKept : errno;
    close(fd);
    unlink(temporary.c_str());
    temporary.clear();
    return -1;
  }
  return fd;
}

bool WriteWhole(int descriptor, std::string_view bytes, int &error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  struct stat written;
  if (fstat(descriptor, &written) != 0) {
    error = errno;
    return false;
  }
  if (static_cast<size_t>(written.st_size) != bytes.size()) {
    error = EIO;
    return false;
  }
  return true;
}

bool FinishTemporary(int descriptor, int &error) {
  const bool synced = fsync(descriptor) == 0;
  if (!synced) error = errno;
  const bool closed = close(descriptor) == 0;
  if (synced && !closed) error = errno;
  return synced && closed;
}

bool MoveTemporaryOver(const std::string &temporary, const std::string &target, int &error) {
  const std::string resolved = ResolveLinkedPath(target);
  if (rename(temporary.c_str(), resolved.c_str()) != 0) {
    error = errno;
    return false;
  }
  // The rename itself reaches the disk with its folder; a folder that
  // cannot be synced leaves the new file in place all the same.
  const std::string folder = DirectoryOf(resolved);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)fsync(fd);
    close(fd);
  }
  return true;
}

void DiscardTemporary(const std::string &temporary) {
  if (!temporary.empty()) unlink(temporary.c_str());
}

}  // namespace vosk
