// paths.h - path names: splitting, absolute tests, full paths, temporary
// names, existence and read-only tests, and the engine's own current
// directory.
//
// Paths from model files use '\' as separator and may carry a drive ("C:")
// or start with "\\" (a network path); hosts on this platform pass '/'
// paths. The string operations accept both separators. The engine never
// changes the process's current directory: it keeps its own, and every
// relative path is resolved against it before a system call (OsPath).
#ifndef VOSK_RUNTIME_PATHS_H
#define VOSK_RUNTIME_PATHS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"

namespace vosk {

// Platform code carried in file-reference records written by this engine.
inline constexpr int32_t PlatformCode = 2;

// Capacity of the terminated path buffers (259 characters and a NUL).
inline constexpr size_t kPathBufferSize = 260;

// Attribute bits answered by FileAttributes.
inline constexpr int32_t kFileAttributeReadOnly = 0x01;
inline constexpr int32_t kFileAttributeDirectory = 0x10;
inline constexpr int32_t kFileAttributeNormal = 0x80;

// The word that stands for the user's documents folder in ResolvePath and
// ChangeDirectoryResolved (compared case-sensitively).
inline constexpr std::string_view kMyDocumentsWord = "[My Documents]";

// '\', the separator of paths the engine writes into model files.
char PathSeparator();
// "..\", one step up in a relative path.
void ParentDirectoryStep(PStr255 &out);
// 1-based position of the other platform's path marker in `text`, 0 if absent.
int FindPathMarker(const PStr255 &text);

// Directory part (through the last separator, with any leading ':' of the
// path) and file name. A path without separator has an empty directory.
void SplitPath(const PStr255 &path, PStr255 &directory, PStr255 &name);
// The part after the last separator (the whole path when there is none);
// answers the 0-based index where it starts.
size_t FileNamePart(const char *path, std::string &name);
// True for a drive path ("C:x", but not ":a"), a network path ("\\srv")
// and a path starting with '/'.
bool IsAbsolutePath(const PStr255 &path);

// Replaces `path` (a NUL-terminated string in a buffer of bufferSize bytes)
// by its full path against the engine's current directory, folding "." and
// ".." lexically; the file need not exist. An empty path gives the current
// directory; a path ending in a separator keeps it (it names a folder).
// False, path unchanged, when the result does not fit.
bool MakeFullPath(char *path, size_t bufferSize);
// The full path of `path` against `base` (a full path), lexically folded,
// '/' separated.
std::string FullPathAgainst(std::string_view base, std::string_view path);

// The form of a path handed to the operating system: '\' becomes '/', and a
// relative path is joined to the engine's current directory. A path inside
// the current or the documents folder whose system name the engine holds
// with stand-ins is reported (ReportUnholdableName) and answers the empty
// path, which names no file.
std::string OsPath(std::string_view path);

bool PathExists(const char *path);
// True when the file exists and nobody has write permission on it.
bool IsReadOnlyFile(const char *path);
// Attribute word of the path (kFileAttribute... bits), -1 when it has none.
int32_t FileAttributes(const char *path);

// The engine's current directory into buffer (cut to length - 1 characters).
void CurrentDirectory(size_t length, char *buffer);
// The engine's current directory as a string.
const std::string &EngineCurrentDirectory();
// Takes the process's current directory as the engine's (engine start).
void ResetEngineCurrentDirectory();
// Makes `directory` the engine's current directory ("[My Documents]"
// standing for DocumentsFolder); false, unchanged, when it is no directory.
bool ChangeDirectoryResolved(const char *directory);

// The full path of `name` in `directory` (or of the directory itself when
// name is null or empty), leaving the current directory as it was. When the
// directory does not exist the name is resolved against the current one.
// The answer lives in a buffer that the next call overwrites. A full path
// longer than the buffer holds (259 characters) answers the empty text: a
// path cut to fit would name another file, which a caller could overwrite.
const char *ResolvePath(const char *directory, const char *name);
// The user's documents folder, in a buffer the next call overwrites; a
// character the engine cannot hold stands as '?' (see OsPath). Taken as a
// directory by name ("[My Documents]"), such a folder is never replaced by
// another one: paths in it are refused where they are used.
const char *DocumentsFolder();

// Replaces `path` by the path of a new, empty temporary file that will
// replace it (CreateTemporaryFor, file_replacement.h): beside the file the
// path names after its symbolic links, "Temp of <name>.XXXXXX" with random
// letters, with the target's permission bits. A target that is no regular
// file, or a temporary file that cannot be made, is reported (a
// CommandError) and leaves `path` empty, which no open accepts. So does a
// path the system cannot be given (inside a folder whose name the engine
// holds with stand-ins, reported as OsPath converts it): nothing is made.
void MakeTempFileName(PStr255 &path);

// The volume reference of a FileSpec.
void FileSpecVolume(const FileSpec &spec, int32_t &volume);
// The directory part of the FileSpec's path; leaves `directory` as it
// was when the FileSpec has no path.
void FileSpecDirectory(const FileSpec &spec, PStr255 &directory);
// IsReadOnlyFile of the FileSpec's path taken in the current directory.
bool IsReadOnlyInCurrentDirectory(const FileSpec &spec);

}  // namespace vosk

#endif
