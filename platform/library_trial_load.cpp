// library_trial_load.cpp - the trial load in a forked child and the
// verdicts kept per file.
#include "platform/library_trial_load.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <map>
#include <tuple>

namespace vosk::platform {

namespace {

// A sound library loads in milliseconds; the allowance is for a loaded
// machine, and ends a load stuck for ever (on a lock, a device).
constexpr int kTrialSeconds = 20;

// What the child writes once dlopen has come back.
constexpr char kCameBack = 'R';

// Signals whose default action ends the child at a fault: a handler the
// host installed (a crash reporter) must not run for the child's fault.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// The child can end before its word for two reasons the parent cannot tell
// apart: the loader faulting on a damaged file, or the library's own
// start-up code faulting. Both are named as what was seen.
std::string EndedBySignal(int signal) {
  const char *name = ::strsignal(signal);
  return "loading it ended the trial process with signal " + std::to_string(signal) + " (" +
         (name != nullptr ? name : "unknown") + "): the file is damaged or its start-up code faults";
}

std::string NotEnded() {
  return "loading it did not end within " + std::to_string(kTrialSeconds) + " seconds";
}

using FileIdentity = std::tuple<dev_t, ino_t, off_t, time_t, long>;

// The verdicts of this process: empty text for a file that loads without
// harm, else the reason. Written on the thread that starts engines.
std::map<FileIdentity, std::string> &Verdicts() {
  static std::map<FileIdentity, std::string> verdicts;
  return verdicts;
}

int64_t NowMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The child's whole life: only calls that are safe after fork in a process
// that may have threads, then the loader's.
[[noreturn]] void TrialChild(const char *name, std::span<const char *const> exports, int report) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0)
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int s : kFaultSignals) ::sigaction(s, &plain, nullptr);
  sigset_t faults;
  sigemptyset(&faults);
  for (int s : kFaultSignals) sigaddset(&faults, s);
  ::sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  if (void *library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
    for (const char *symbol : exports) (void)::dlsym(library, symbol);
    ::dlclose(library);
  }
  const ssize_t written = ::write(report, &kCameBack, 1);
  ::_exit(written == 1 ? 0 : 1);
}

// Waits for the child's word for at most the allowance; true when it came.
bool ChildCameBack(int report) {
  const int64_t end = NowMilliseconds() + int64_t{kTrialSeconds} * 1000;
  for (;;) {
    const int64_t left = end - NowMilliseconds();
    if (left <= 0) return false;
    pollfd fd{report, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char word = 0;
    ssize_t n;
    while ((n = ::read(report, &word, 1)) < 0 && errno == EINTR) {
    }
    return n == 1 && word == kCameBack;
  }
}

enum class Outcome { kCameBack, kDamaged, kNotTried };

// Forks the trial and waits for its word; why says how a child that gave
// none ended.
Outcome Trial(const std::string &name, std::span<const char *const> exports, std::string &why) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return Outcome::kNotTried;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    TrialChild(name.c_str(), exports, ends[1]);
  }
  ::close(ends[1]);
  if (pid < 0) {
    ::close(ends[0]);
    return Outcome::kNotTried;
  }
  const bool cameBack = ChildCameBack(ends[0]);
  ::close(ends[0]);
  if (!cameBack) ::kill(pid, SIGKILL);
  // A host that lets the system reap its children makes this fail with
  // ECHILD; the pipe has told all there is to know.
  int status = 0;
  pid_t reaped;
  while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (cameBack) return Outcome::kCameBack;
  if (reaped == pid && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
    why = EndedBySignal(WTERMSIG(status));
  else if (reaped == pid && WIFSIGNALED(status))
    why = NotEnded();  // killed here when the allowance ran out
  else if (reaped == pid && WIFEXITED(status))
    why = "the trial process that loads it ended with status " + std::to_string(WEXITSTATUS(status));
  else
    why = "the trial process that loads it ended before the load came back";
  return Outcome::kDamaged;
}

}  // namespace

bool LoadsWithoutHarm(const std::string &name, std::span<const char *const> exports, std::string &why) {
  why.clear();
  struct stat st {};
  const bool known = name.find('/') != std::string::npos && ::stat(name.c_str(), &st) == 0;
  const FileIdentity identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  if (known) {
    const auto found = Verdicts().find(identity);
    if (found != Verdicts().end()) {
      why = found->second;
      return why.empty();
    }
  }
  std::string ended;
  switch (Trial(name, exports, ended)) {
    case Outcome::kCameBack: break;
    case Outcome::kDamaged: why = ended; break;
    // No process to spare (a limit on processes): the load goes on as it
    // would without the trial, and the next request tries again.
    case Outcome::kNotTried: return true;
  }
  if (known) Verdicts().emplace(identity, why);
  return why.empty();
}

}  // namespace vosk::platform
