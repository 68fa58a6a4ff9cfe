// file_size_limit.h - a file-size limit for the life of a scope, standing
// in for a full disk: writes past it fail with EFBIG (the signal the system
// would send instead is ignored meanwhile). Both are put back at the end.
#ifndef VOSK_TESTS_SUPPORT_FILE_SIZE_LIMIT_H
#define VOSK_TESTS_SUPPORT_FILE_SIZE_LIMIT_H

#include <signal.h>
#include <sys/resource.h>

namespace vosk::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

 private:
  struct rlimit saved_ {};
  struct sigaction savedAction_ {};
};

}  // namespace vosk::test

#endif
