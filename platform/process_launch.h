// process_launch.h - starting another program without waiting for it.
//
// The engine was designed for a system where a program is started from one
// command-line text. Here the text is split into an argument vector by the
// same rules that system's C runtime uses, the program file is looked up
// the way execvp looks it up (but never in the current directory), and the
// file found is started with posix_spawn: no shell ever sees the text, and a
// file of unknown format is refused rather than handed to /bin/sh.
//
// A started program is the child of a short-lived intermediate process that
// the caller reaps at once, so no zombie is left and the host's SIGCHLD
// disposition is never touched.
#ifndef VOSK_PLATFORM_PROCESS_LAUNCH_H
#define VOSK_PLATFORM_PROCESS_LAUNCH_H

#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// argv for a program and its argument text: argv[0] is the program text,
// then the words of the argument text (blanks and TABs separate, "..."
// groups, "" inside quotes is one quote, 2n backslashes before a quote give
// n and the quote counts, 2n + 1 give n and a literal quote, other
// backslashes are literal, an unclosed quote runs to the end).
std::vector<std::string> SplitLaunchArguments(std::string_view program, std::string_view arguments);

// argv for a whole command line: its first word is argv[0] (quotes only
// group there and backslashes are literal), the rest split as above. An
// empty command line gives {program}.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, std::string_view program);

// Why a start failed: the errno of the failing step, and whether the file
// exists as a regular file without execute permission.
struct LaunchFailure {
  int error = 0;
  bool notExecutableFile = false;
};

// The file a program name stands for. A name holding "/" is taken as it
// is; a bare name is searched in the absolute directories of PATH
// (/bin:/usr/bin when unset). Answers false with error ENOENT, or EACCES
// when the name was found only without execute permission.
bool FindProgramFile(const std::string &name, std::string &path, LaunchFailure &failure);

// Starts the file with argv in the working directory, standard input from
// /dev/null, standard output and error shared with the host. Answers true
// when the program started.
bool StartDetachedProgram(const std::string &path, const std::vector<std::string> &argv,
                          const std::string &workingDirectory, LaunchFailure &failure);

}  // namespace vosk

#endif
