// file_replacement.h - replacing a file whole: the temporary file beside
// the target and the rename that puts it in place.
//
// Every writer that replaces a file (a model save, a replaced output file,
// WRITETEXTFILE) goes through these steps, as careful editors do:
//   1. the target is resolved through its symbolic links, so that a link
//      keeps pointing at the file it named and that file gets the content;
//   2. a target that exists and is not a regular file (a device, a folder,
//      a pipe) is refused: it cannot be replaced whole;
//   3. the temporary file is created beside the resolved target with an
//      unpredictable name and O_EXCL (mkstemp), so no planted file or link
//      is followed, and it takes the target's owner, group and permission
//      bits (a replacement by root keeps another user's file that user's);
//      where the owner cannot be kept the replacement is refused;
//   4. the writer writes it, checking every write; it is synced to disk and
//      closed, checking both. A writer whose bytes come from elsewhere
//      (a library's output, captured_library_output.h) writes them with
//      WriteWhole, which also compares the size on disk;
//   5. it is renamed over the resolved target. The target holds either its
//      old or its new content, whole, whatever fails on the way.
// A hard-linked target gets a new file under its name: the other names keep
// the old content, which is what a whole replacement means.
//
// Paths here are operating-system paths (see OsPath); the functions report
// nothing: they answer an errno-style code and leave the message to their
// caller, which knows which message its users expect.
#ifndef VOSK_RUNTIME_FILE_REPLACEMENT_H
#define VOSK_RUNTIME_FILE_REPLACEMENT_H

#include <string>
#include <string_view>

namespace vosk {

// The path with its last component's symbolic links followed (at most 40 of
// them); the path itself when it is no link. The answer may name a file that
// does not exist yet (the target of a dangling link).
std::string ResolveLinkedPath(const std::string &path);

// Creates the temporary file for replacing `target`, beside it. Answers
// its open descriptor (writing only) and its path, or -1 with `error` set:
// EISDIR or EINVAL for a target that is no regular file, else the system's
// code (kErrorOwnerNotKept, file_failures.h, when the target's owner or
// group cannot be given to it). The
// caller writes, then calls FinishTemporary and MoveTemporaryOver (or
// DiscardTemporary).
int CreateTemporaryFor(const std::string &target, std::string &temporary, int &error);

// Writes all of `bytes` to the descriptor, retrying short writes, and
// confirms that the file then holds exactly that many bytes. False, with
// the system's code (EIO for a size that differs), when it does not.
bool WriteWhole(int descriptor, std::string_view bytes, int &error);

// After the writes: syncs and closes the descriptor. False, with the system's
// code, when either fails: the data may not be on disk.
bool FinishTemporary(int descriptor, int &error);

// Last: renames the temporary file over the resolved target. False, with
// the system's code, when the rename fails; the temporary file then stays.
bool MoveTemporaryOver(const std::string &temporary, const std::string &target, int &error);

// Removes a temporary file that will not replace its target.
void DiscardTemporary(const std::string &temporary);

}  // namespace vosk

#endif
