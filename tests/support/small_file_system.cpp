// small_file_system.cpp - the mounted tmpfs and its filler file.
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vosk::test {

namespace {

// Mounts a tmpfs of fixed size on a folder and uses up its room with one filler file. The
// constructor either sets mounted_ or leaves the reason in whyNot_, and the destructor unmounts
// only what was mounted. FillLeaving writes pages until a write falls short, then cuts the file
// back.
constexpr const char *kOptions = "size=256k";
constexpr const char *kFiller = ".filler";
constexpr size_t kPage = 4096;

}  // namespace

SmallFileSystem::SmallFileSystem(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  if (geteuid() != 0) {
    whyNot_ = "a file system can be mounted only by the super-user";
    return;
  }
  if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, kOptions) != 0) {
    whyNot_ = std::string("the tmpfs could not be mounted: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH takes the mount out of the tree even while a file on it is still open.
  if (mounted_) (void)umount2(folder_.c_str(), MNT_DETACH);
}

void SmallFileSystem::FillLeaving(size_t spare) {
  const std::filesystem::path filler = folder_ / kFiller;
  (void)unlink(filler.c_str());
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::vector<char> page(kPage, 'f');
  off_t size = 0;
  while (write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) size += kPage;
  // The file system gives room by pages: what is handed back is whole pages.
  const off_t back = static_cast<off_t>((spare + kPage - 1) / kPage * kPage);
  // A spare of 5000 gives back 8192 bytes, two pages; a filler shorter than that is cut to 0.
  if (back > 0) (void)ftruncate(fd, size > back ? size - back : 0);
  close(fd);
}

}  // namespace vosk::test
