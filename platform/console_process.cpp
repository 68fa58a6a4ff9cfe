// console_process.cpp - RunConsoleProgram: a child with three pipes, served
// by one poll loop on the caller's thread.
//
// One loop serves the input, output and error pipes together, so no
// direction waits on another and no helper thread exists: the caller's
// allocator is used by the caller's thread only. The loop wakes at least
// every 10 ms to reap the child and to ask whether to stop.
#include "platform/console_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_descriptors.h"

extern char **environ;

namespace vosk::platform {

namespace {

constexpr int kSliceMilliseconds = 10;
constexpr size_t kReadChunk = 64 * 1024;

int64_t NowMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Spawn attributes and file actions, destroyed on every way out.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup &) = delete;
  SpawnSetup &operator=(const SpawnSetup &) = delete;
};

// Starts the child on the three descriptors; 0 or an errno.
int Spawn(const ConsoleProgram &program, int input, int output, int error, pid_t &pid) {
  SpawnSetup setup;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  int rc = posix_spawnattr_setflags(&setup.attributes,
                                    POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&setup.attributes, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&setup.attributes, &all);
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&setup.actions, input, STDIN_FILENO);
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&setup.actions, output, STDOUT_FILENO);
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&setup.actions, error, STDERR_FILENO);
  if (rc == 0 && !program.directory.empty())
    rc = posix_spawn_file_actions_addchdir_np(&setup.actions, program.directory.c_str());
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
  if (rc != 0) return rc;
  std::vector<char *> argv = ArgumentPointers(program.argv);
  return posix_spawn(&pid, program.path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
}

// write(2) with SIGPIPE held off the calling thread: a reader that has gone
// shows as EPIPE only. A SIGPIPE this write raised is consumed before the
// thread's mask is restored; one that was pending before is left alone.
ssize_t WriteWithoutSigpipe(int fd, const char *data, size_t size) {
  sigset_t pipeOnly;
  sigset_t previous;
  sigset_t pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  const ssize_t n = write(fd, data, size);
  const int error = errno;
  if (n < 0 && error == EPIPE && !wasPending) {
    const timespec zero{};
    while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return n;
}

// One output stream being collected.
struct Collector {
  OwnedFd fd;
  std::string *text;
  size_t limit;
  size_t *written;  // counts every byte read, kept or dropped; may be null

  // Reads what is there; closes the stream at its end or on an error.
  void Read(char *buffer) {
    const ssize_t n = read(fd.Get(), buffer, kReadChunk);
    if (n > 0) {
      if (written != nullptr) *written += static_cast<size_t>(n);
      const size_t room = limit - text->size();
      text->append(buffer, static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      fd.Close();
    }
  }
};

// Reaps the child when it has ended; true once it has. A host that lets
// the system reap its children (SIGCHLD ignored) makes waitpid fail with
// ECHILD: the child is gone then as well.
bool Reaped(pid_t pid) {
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  return r == pid || (r < 0 && errno == ECHILD);
}

// The running child: killed with its process group and reaped on every way
// out that did not see it end (a stop, an exception from the caller's
// stop test).
struct ChildGuard {
  pid_t pid;
  bool reaped = false;
  bool finished = false;
  ~ChildGuard() {
    if (finished) return;
    // The child leads its own group, which holds what it started.
    kill(-pid, SIGKILL);
    if (reaped) return;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
};

}  // namespace

std::vector<char *> ArgumentPointers(const std::vector<std::string> &argv) {
  std::vector<char *> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string &word : argv) pointers.push_back(const_cast<char *>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

ConsoleRun RunConsoleProgram(const ConsoleProgram &program, std::string_view input, size_t outputLimit,
                             const std::function<bool()> &stopRequested) {
  ConsoleRun run;
  OwnedFd inRead, inWrite;
  Collector out{OwnedFd(), &run.output, outputLimit, &run.outputWritten};
  Collector err{OwnedFd(), &run.errorOutput, outputLimit, nullptr};
  OwnedFd outWrite, errWrite;
  if (!MakeChildPipe(inRead, inWrite) || !MakeChildPipe(out.fd, outWrite) || !MakeChildPipe(err.fd, errWrite)) {
    run.error = errno;
    return run;
  }
  pid_t pid = 0;
  run.error = Spawn(program, inRead.Get(), outWrite.Get(), errWrite.Get(), pid);
  // The child's ends are the child's alone now: a stream ends when its
  // writers have gone, and the engine must not count among them.
  inRead.Close();
  outWrite.Close();
  errWrite.Close();
  if (run.error != 0) return run;

  for (const OwnedFd *fd : {&inWrite, &out.fd, &err.fd}) SetNonBlocking(fd->Get());
  size_t written = 0;
  if (input.empty()) inWrite.Close();
  ChildGuard child{pid};
  std::string buffer(kReadChunk, '\0');
  int64_t lastAsked = NowMilliseconds();
  while (true) {
    if (!child.reaped) child.reaped = Reaped(pid);
    if (child.reaped && !out.fd.IsOpen() && !err.fd.IsOpen()) break;
    pollfd fds[3];
    nfds_t count = 0;
    if (inWrite.IsOpen()) fds[count++] = {inWrite.Get(), POLLOUT, 0};
    if (out.fd.IsOpen()) fds[count++] = {out.fd.Get(), POLLIN, 0};
    if (err.fd.IsOpen()) fds[count++] = {err.fd.Get(), POLLIN, 0};
    const int ready = poll(fds, count, kSliceMilliseconds);
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inWrite.Get()) {
        const ssize_t n = WriteWithoutSigpipe(inWrite.Get(), input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) inWrite.Close();
      } else {
        Collector &c = fds[i].fd == out.fd.Get() ? out : err;
        c.Read(buffer.data());
      }
    }
    const int64_t now = NowMilliseconds();
    if (ready == 0 || now - lastAsked >= kSliceMilliseconds) {
      lastAsked = now;
      if (stopRequested()) {
        run.output = std::string();
        run.errorOutput = std::string();
        run.outputWritten = 0;
        run.outcome = ConsoleRun::Outcome::kStopped;
        return run;  // the guard kills and reaps the child
      }
    }
  }
  child.finished = true;
  run.outcome = ConsoleRun::Outcome::kFinished;
  return run;
}

}  // namespace vosk::platform
