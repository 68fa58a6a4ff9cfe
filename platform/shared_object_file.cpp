// shared_object_file.cpp - the header and segment checks of a library file.
#include "platform/shared_object_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vosk::platform {

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);

// Reads exactly `size` bytes at `offset`; false on a short read or error.
bool ReadAt(int fd, void *into, size_t size, off_t offset) {
  auto *bytes = static_cast<char *>(into);
  while (size > 0) {
    const ssize_t n = ::pread(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// The ELF header of the code running this check: the engine's own file is
// the measure of what this process can load. Its first page is mapped at
// its load address.
const Header *OwnHeader() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void *>(&OwnHeader), &info) == 0 || info.dli_fbase == nullptr) return nullptr;
  return static_cast<const Header *>(info.dli_fbase);
}

// True when [offset, offset + size) lies inside a file of `length` bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t length) { return offset <= length && size <= length - offset; }

bool CheckHeaders(int fd, uint64_t length, std::string &why) {
  Header header{};
  if (length < sizeof header || !ReadAt(fd, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    why = "it is not a shared library";
    return false;
  }
  const Header *own = OwnHeader();
  if (own != nullptr && (header.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] ||
                         header.e_ident[EI_DATA] != own->e_ident[EI_DATA] || header.e_machine != own->e_machine)) {
    why = "it is built for another kind of machine";
    return false;
  }
  if (header.e_type != ET_DYN) {
    why = "it is not a shared library";
    return false;
  }
  if (header.e_phentsize != sizeof(Segment) || header.e_phnum == 0 ||
      !Inside(header.e_phoff, static_cast<uint64_t>(header.e_phnum) * sizeof(Segment), length)) {
    why = "its program headers are missing or cut off (the file is incomplete)";
    return false;
  }
  std::vector<Segment> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(Segment), static_cast<off_t>(header.e_phoff))) {
    why = "its program headers cannot be read";
    return false;
  }
  for (const Segment &s : segments) {
    if (!Inside(s.p_offset, s.p_filesz, length)) {
      why = "a segment ends past the end of the file (the file is incomplete)";
      return false;
    }
    if (s.p_type == PT_LOAD && s.p_filesz > s.p_memsz) {
      why = "a loadable segment is larger in the file than in memory";
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsCompleteSharedObject(const std::string &path, std::string &why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else {
    ok = CheckHeaders(fd, static_cast<uint64_t>(st.st_size), why);
  }
  ::close(fd);
  return ok;
}

}  // namespace vosk::platform
