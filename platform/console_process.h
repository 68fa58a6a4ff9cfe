// console_process.h - running a console program with piped standard
// streams, waiting for it or not.
//
// The program is started directly from its file with an argument vector,
// never through a shell, and never by a search that hands files of unknown
// format to /bin/sh. It gets its own session and process group (no
// controlling terminal), the caller's environment, default signal
// dispositions with nothing blocked, and only descriptors 0, 1 and 2. The
// caller's current directory is never changed: the child alone starts in
// the directory asked for. Nothing here allocates from the engine's pools,
// starts a thread or installs a signal handler.
#ifndef VOSK_PLATFORM_CONSOLE_PROCESS_H
#define VOSK_PLATFORM_CONSOLE_PROCESS_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::platform {

struct ConsoleProgram {
  std::string path;               // the file to start (FindProgram's answer)
  std::vector<std::string> argv;  // argv[0] first; never empty
  std::string directory;          // where the child starts; empty: the caller's
};

struct ConsoleRun {
  enum class Outcome {
    kFinished,    // the child ended and both its streams were read to their end
    kNotStarted,  // `error` holds the errno of the start
    kStopped,     // the caller asked to stop: the child's group was killed
  };
  Outcome outcome = Outcome::kNotStarted;
  int error = 0;
  std::string output;       // what the child wrote to standard output
  std::string errorOutput;  // and to standard error
  size_t outputWritten = 0;  // bytes the child wrote to standard output, kept or not
};

// Starts the program with `input` on its standard input and collects both
// output streams at once until the child has ended and both streams are
// closed (a grandchild holding them keeps the call waiting). Each stream
// keeps at most outputLimit bytes; the rest is read and dropped, so the
// child never blocks on a full pipe (outputWritten tells that standard
// output was cut). Input the child does not read is
// dropped when it ends; the caller's thread never receives SIGPIPE.
// stopRequested is asked at least every 10 ms while the child runs; when
// it answers true the child's process group is killed, the child reaped,
// and kStopped answered with nothing collected. The child is always reaped
// before the call returns.
ConsoleRun RunConsoleProgram(const ConsoleProgram &program, std::string_view input, size_t outputLimit,
                             const std::function<bool()> &stopRequested);

// Starts the program with `input` on its standard input and its output and
// error on /dev/null, and returns at once: the child is not waited for and
// never becomes the caller's child (a short-lived intermediate process
// starts it, and a writer process of its own feeds it the input). Answers
// 0, or the errno of the failed start (the file could not be executed, the
// directory not entered).
int StartDetachedConsoleProgram(const ConsoleProgram &program, std::string_view input);

// The terminated pointer vector execve takes, pointing into argv.
std::vector<char *> ArgumentPointers(const std::vector<std::string> &argv);

}  // namespace vosk::platform

#endif  // VOSK_PLATFORM_CONSOLE_PROCESS_H
