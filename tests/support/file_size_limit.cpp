// file_size_limit.cpp - the scoped file-size limit.
#include "support/file_size_limit.h"

#include <cstring>

namespace vosk::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &savedAction_);
  getrlimit(RLIMIT_FSIZE, &saved_);
  struct rlimit limit = saved_;
  limit.rlim_cur = bytes;  // the soft limit only, so that it can be raised again
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  sigaction(SIGXFSZ, &savedAction_, nullptr);
}

}  // namespace vosk::test
