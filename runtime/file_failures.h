// file_failures.h - opening a file without waiting on it, and the words
// that tell a user why a file could not be opened or written.
//
// An open never waits: a named pipe with no writer (or no reader), a
// socket or a terminal would hold the calling thread for as long as nobody
// comes, and the engine's host with it. Every path is opened non-blocking
// and what the descriptor turns out to be decides: a regular file is
// taken, a character device only where the caller writes one (a log going
// to a terminal), anything else is refused. The test is made on the opened
// descriptor, never on the name, so no file put in place between a look
// and the open gets past it.
#ifndef VOSK_RUNTIME_FILE_FAILURES_H
#define VOSK_RUNTIME_FILE_FAILURES_H

#include <string>
#include <string_view>

namespace vosk {

// A reason beside the system's errno values: the path names a pipe, a
// socket or a device where a regular file is needed.
inline constexpr int kErrorNotRegularFile = -1;
// The file to be replaced belongs to an owner or group that the file
// replacing it cannot be given (file_replacement.h).
inline constexpr int kErrorOwnerNotKept = -2;

// Opens `osPath` with `flags` (O_NONBLOCK and O_CLOEXEC are added) and
// answers the descriptor, made blocking again, or -1 with `error` set: the
// system's code, EISDIR for a folder, kErrorNotRegularFile for anything
// else that is no regular file (a character device passes when
// `characterDeviceAllowed`).
int OpenWithoutWaiting(const std::string &osPath, int flags, bool characterDeviceAllowed, int &error);

// Why, in words: the system's text for its codes, ours for our own.
std::string FailureReason(int error);

// `lead` "path": reason - the shape of every failed open or write report.
std::string FailureText(std::string_view lead, std::string_view path, int error);

}  // namespace vosk

#endif
