// detached_process.cpp - StartDetachedConsoleProgram: a child the caller
// never waits for.
//
// The caller forks one intermediate process and reaps it at once; the
// intermediate starts the program (and, when there is input, a writer
// process that feeds it) and exits, so both are orphans adopted by the
// system and never the caller's zombies. The program's exec error comes
// back through a close-on-exec status pipe: end of file there means the
// exec succeeded. Between fork and exec only async-signal-safe calls run,
// on data prepared before the fork (the caller may have other threads), and
// every signal stays blocked until the program's own defaults are in place,
// so no handler of the host runs in the forked processes.
#include "platform/console_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_descriptors.h"

extern char **environ;

namespace vosk::platform {

namespace {

// Everything the forked processes read, made before the fork.
struct DetachedStart {
  const char *path;
  char *const *argv;
  const char *directory;  // null: the caller's
  const char *input;
  size_t inputSize;
  int inRead, inWrite, nullDevice, statusWrite;
  int descriptorLimit;  // closing runs below it when close_range is missing
};

[[noreturn]] void ExitWithError(int statusWrite, int error) {
  (void)!write(statusWrite, &error, sizeof error);
  _exit(127);
}

// Closes every descriptor from `first` on except `keep`.
void CloseAllFrom(int first, int keep, int limit) {
  const unsigned low = static_cast<unsigned>(first);
  const unsigned kept = static_cast<unsigned>(keep);
  if ((kept <= low || close_range(low, kept - 1, 0) == 0) && close_range(kept + 1, ~0U, 0) == 0) return;
  for (int fd = first; fd < limit; ++fd)
    if (fd != keep) close(fd);
}

[[noreturn]] void ExecProgram(const DetachedStart &s) {
  setsid();
  if (dup2(s.inRead, STDIN_FILENO) < 0 || dup2(s.nullDevice, STDOUT_FILENO) < 0 ||
      dup2(s.nullDevice, STDERR_FILENO) < 0)
    ExitWithError(s.statusWrite, errno);
  if (s.directory != nullptr && chdir(s.directory) != 0) ExitWithError(s.statusWrite, errno);
  CloseAllFrom(STDERR_FILENO + 1, s.statusWrite, s.descriptorLimit);
  struct sigaction defaults = {};
  defaults.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) (void)sigaction(sig, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(s.path, s.argv, environ);
  ExitWithError(s.statusWrite, errno);
}

// Writes the whole input and ends; an early end of the reader ends it too
// (SIGPIPE is blocked here, so that shows as EPIPE). It may outlive the
// caller's call, so it keeps nothing of the caller's open but its pipe end.
[[noreturn]] void FeedInput(const DetachedStart &s) {
  CloseAllFrom(STDIN_FILENO, s.inWrite, s.descriptorLimit);
  size_t done = 0;
  while (done < s.inputSize) {
    const ssize_t n = write(s.inWrite, s.input + done, s.inputSize - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  _exit(0);
}

[[noreturn]] void Intermediate(const DetachedStart &s) {
  const pid_t program = fork();
  if (program == 0) ExecProgram(s);
  if (program < 0) ExitWithError(s.statusWrite, errno);
  if (s.inputSize > 0) {
    const pid_t writer = fork();
    if (writer == 0) FeedInput(s);
    // Without a writer the program still runs, its input at an end.
    if (writer < 0) ExitWithError(s.statusWrite, errno);
  }
  _exit(0);
}

// The signal mask of the calling thread, all signals blocked while alive.
struct AllSignalsBlocked {
  sigset_t previous;
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked &) = delete;
  AllSignalsBlocked &operator=(const AllSignalsBlocked &) = delete;
};

}  // namespace

int StartDetachedConsoleProgram(const ConsoleProgram &program, std::string_view input) {
  OwnedFd inRead, inWrite, nullDevice, statusRead, statusWrite;
  if (!MakeChildPipe(inRead, inWrite) || !OpenNullDevice(nullDevice) || !MakeChildPipe(statusRead, statusWrite))
    return errno;
  std::vector<char *> argv = ArgumentPointers(program.argv);
  rlimit files{};
  const int limit = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536 ? static_cast<int>(files.rlim_cur)
                                                                                       : 65536;
  const DetachedStart start{program.path.c_str(),
                            argv.data(),
                            program.directory.empty() ? nullptr : program.directory.c_str(),
                            input.data(),
                            input.size(),
                            inRead.Get(),
                            inWrite.Get(),
                            nullDevice.Get(),
                            statusWrite.Get(),
                            limit};
  pid_t intermediate;
  int forkError = 0;
  {
    AllSignalsBlocked blocked;
    intermediate = fork();
    if (intermediate == 0) Intermediate(start);
    forkError = errno;
  }
  if (intermediate < 0) return forkError;
  // Only the forked processes hold these now; the status pipe reads its end
  // once the program has been exec'd (or has failed) and the intermediate
  // has gone.
  inRead.Close();
  inWrite.Close();
  nullDevice.Close();
  statusWrite.Close();
  int status = 0;
  while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  size_t got = 0;
  while (got < sizeof error) {
    const ssize_t n = read(statusRead.Get(), reinterpret_cast<char *>(&error) + got, sizeof error - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return got == sizeof error ? error : 0;
}

}  // namespace vosk::platform
