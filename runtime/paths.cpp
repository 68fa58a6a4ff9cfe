// paths.cpp - path names and the engine's own current directory.
#include "runtime/paths.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/file_failures.h"
#include "runtime/file_replacement.h"
#include "runtime/file_services.h"
#include "runtime/numbered_messages.h"
#include "runtime/system_names.h"

namespace vosk {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The engine's current directory, in the engine's characters; empty until
// first asked for, then the process's directory at that moment (see
// ResetEngineCurrentDirectory). A process directory whose name the engine
// cannot hold keeps '?' for each such character, and `unheld` names the
// first: no path inside it is handed to the system.
struct CurrentDirectoryRecord {
  std::string name;
  uint32_t unheld = 0;
};

CurrentDirectoryRecord &CurrentDirectoryState() {
  static CurrentDirectoryRecord current;
  return current;
}

CurrentDirectoryRecord ProcessDirectory() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {std::string(1, '/'), 0};
  CurrentDirectoryRecord record;
  if (EngineFileName(buffer.data(), record.name, record.unheld)) record.unheld = 0;
  return record;
}

// The user's documents folder as the engine names it, and the first
// character of the system's name that it cannot hold (0 when it holds
// them all): read afresh each time, as the folder follows the environment.
CurrentDirectoryRecord DocumentsRecord() {
  CurrentDirectoryRecord record;
  if (EngineFileName(Services().documentsDirectory(), record.name, record.unheld)) record.unheld = 0;
  return record;
}

// Whether path lies in folder (or is it).
bool LiesIn(std::string_view path, std::string_view folder) {
  if (!path.starts_with(folder)) return false;
  return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// The current or documents folder that `path` lies in when the engine
// holds that folder's name with stand-ins; none otherwise.
std::optional<CurrentDirectoryRecord> FolderWithStandIns(std::string_view path) {
  for (const CurrentDirectoryRecord &folder : {CurrentDirectoryState(), DocumentsRecord()})
    if (folder.unheld != 0 && LiesIn(path, folder.name)) return folder;
  return std::nullopt;
}

bool NamedWithStandIns(std::string_view path) { return FolderWithStandIns(path).has_value(); }

// Copies text into a terminated buffer of kPathBufferSize bytes, cut to fit.
const char *StoreInBuffer(char (&buffer)[kPathBufferSize], std::string_view text) {
  size_t n = text.size() < kPathBufferSize - 1 ? text.size() : kPathBufferSize - 1;
  if (n > 0) std::memcpy(buffer, text.data(), n);  // an empty view may hold no pointer
  buffer[n] = '\0';
  return buffer;
}

bool IsDirectoryPath(const std::string &osPath) {
  struct stat st;
  return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDrivePath(std::string_view path) {
  return path.size() >= 2 && path[0] != ':' && path[1] == ':';
}

}  // namespace

char PathSeparator() { return '\\'; }

void ParentDirectoryStep(PStr255 &out) { PStrAssign(out, "..\\"); }

int FindPathMarker(const PStr255 &text) {
  std::string marker = Services().catalogueText(kPathMarker);
  if (marker.empty()) return 0;
  size_t at = text.View().find(marker);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void SplitPath(const PStr255 &path, PStr255 &directory, PStr255 &name) {
  std::string_view rest = path.View();
  std::string dir;
  // Leading colons (a relative path of the other platform) belong to the
  // directory part.
  while (!rest.empty() && rest.front() == ':') {
    dir += ':';
    rest.remove_prefix(1);
  }
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < rest.size(); ++i)
    if (IsSeparator(rest[i])) last = i;
  if (last != std::string_view::npos) {
    dir.append(rest.substr(0, last + 1));
    rest.remove_prefix(last + 1);
  }
  PStr255 nameCopy = PStrFrom(rest);  // path may alias an output
  PStrAssign(directory, dir);
  name = nameCopy;
}

size_t FileNamePart(const char *path, std::string &name) {
  size_t start = 0;
  for (size_t i = 0; path[i] != '\0'; ++i)
    if (IsSeparator(path[i])) start = i + 1;
  name = path + start;
  return start;
}

bool IsAbsolutePath(const PStr255 &path) {
  std::string_view p = path.View();
  if (IsDrivePath(p)) return true;
  if (p.size() >= 3 && p[0] == '\\' && p[1] == '\\') return true;
  return !p.empty() && p[0] == '/';
}

std::string FullPathAgainst(std::string_view base, std::string_view path) {
  // A drive stays in front of the folded path.
  const bool drive = IsDrivePath(path);
  std::string full(drive ? path.substr(0, 2) : std::string_view());
  std::string_view p = drive ? path.substr(2) : path;
  std::string joined;
  if (drive || (!p.empty() && IsSeparator(p[0]))) {
    joined.assign(p);
  } else {
    joined.assign(base);
    joined += '/';
    joined.append(p);
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= joined.size()) {
    size_t j = i;
    while (j < joined.size() && !IsSeparator(joined[j])) ++j;
    std::string part = joined.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the root
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  for (const std::string &part : parts) full += '/' + part;
  // A path that ends in a separator names a folder and keeps its separator,
  // as the system's full-path call does: a file is never opened or written
  // in its place under the folder's name.
  if (parts.empty() || (!p.empty() && IsSeparator(p.back()))) full += '/';
  return full;
}

bool MakeFullPath(char *path, size_t bufferSize) {
  std::string full = FullPathAgainst(EngineCurrentDirectory(), path);
  if (full.size() + 1 > bufferSize) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

std::string OsPath(std::string_view path) {
  std::string os(path);
  for (char &c : os)
    if (c == '\\') c = '/';
  if (!os.empty() && os[0] != '/') os = EngineCurrentDirectory() + '/' + os;
  // The engine holds the current or the documents folder's name with
  // stand-ins: a path in it would name another file. The empty path is
  // opened by nobody.
  if (const std::optional<CurrentDirectoryRecord> folder = FolderWithStandIns(os)) {
    ReportUnholdableName(folder->name, folder->unheld);
    return {};
  }
  return SystemFileName(os);
}

bool PathExists(const char *path) {
  struct stat st;
  return stat(OsPath(path).c_str(), &st) == 0;
}

namespace {
// Nobody may write: the read-only attribute of this platform.
bool ModeIsReadOnly(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }
}  // namespace

bool IsReadOnlyFile(const char *path) {
  struct stat st;
  return stat(OsPath(path).c_str(), &st) == 0 && ModeIsReadOnly(st.st_mode);
}

int32_t FileAttributes(const char *path) {
  struct stat st;
  if (stat(OsPath(path).c_str(), &st) != 0) return -1;
  int32_t attributes = 0;
  if (ModeIsReadOnly(st.st_mode)) attributes |= kFileAttributeReadOnly;
  if (S_ISDIR(st.st_mode)) attributes |= kFileAttributeDirectory;
  return attributes == 0 ? kFileAttributeNormal : attributes;
}

const std::string &EngineCurrentDirectory() {
  CurrentDirectoryRecord &current = CurrentDirectoryState();
  if (current.name.empty()) current = ProcessDirectory();
  return current.name;
}

void ResetEngineCurrentDirectory() { CurrentDirectoryState() = ProcessDirectory(); }

void CurrentDirectory(size_t length, char *buffer) {
  if (length == 0) return;
  const std::string &current = EngineCurrentDirectory();
  size_t n = current.size() < length - 1 ? current.size() : length - 1;
  std::memcpy(buffer, current.data(), n);
  buffer[n] = '\0';
}

namespace {
// The directory a caller named, "[My Documents]" standing for the documents
// folder, as a full path; empty when it names no existing directory.
std::string ExistingDirectory(const char *directory) {
  std::string dir = directory == nullptr ? std::string() : std::string(directory);
  if (dir == kMyDocumentsWord) dir = DocumentsFolder();
  if (dir.empty()) return {};
  std::string full = FullPathAgainst(EngineCurrentDirectory(), dir);
  // A current directory is named without a trailing separator.
  if (full.size() > 1 && full.back() == '/') full.pop_back();
  // A folder in one whose name the engine holds with stand-ins is taken as
  // named: a path in it is refused where it is used (OsPath), never taken
  // in another folder in its place.
  if (NamedWithStandIns(full)) return full;
  return IsDirectoryPath(OsPath(full)) ? full : std::string();
}
}  // namespace

bool ChangeDirectoryResolved(const char *directory) {
  std::string full = ExistingDirectory(directory);
  if (full.empty() || access(OsPath(full).c_str(), X_OK) != 0) return false;
  CurrentDirectoryState() = {full, 0};
  return true;
}

const char *ResolvePath(const char *directory, const char *name) {
  static char resolved[kPathBufferSize];
  std::string base = ExistingDirectory(directory);
  if (base.empty()) base = EngineCurrentDirectory();
  const std::string full = name == nullptr || *name == '\0' ? base : FullPathAgainst(base, name);
  // Never a cut path: it would name another file or folder.
  return StoreInBuffer(resolved, full.size() < kPathBufferSize ? std::string_view(full) : std::string_view());
}

const char *DocumentsFolder() {
  static char documents[kPathBufferSize];
  return StoreInBuffer(documents, DocumentsRecord().name);  // what it cannot hold stays '?'
}

void MakeTempFileName(PStr255 &path) {
  const std::string target = OsPath(path.View());
  if (target.empty()) {
    // The path names no file the system can find (a folder whose name the
    // engine holds with stand-ins, which OsPath reported): no temporary is
    // made, least of all one with no name in the process's own folder.
    path.SetLength(0);
    return;
  }
  std::string temporary;
  int error = 0;
  const int fd = CreateTemporaryFor(target, temporary, error);
  if (fd >= 0) close(fd);
  // The temporary file lies beside the file the path names after its
  // links, whose name the engine may not hold although it held the link's.
  std::string engineName;
  uint32_t unheld = 0;
  const bool held = fd >= 0 && EngineFileName(temporary, engineName, unheld);
  if (held && engineName.size() <= kPStrMaxLength) {
    PStrAssign(path, engineName);
    return;
  }
  DiscardTemporary(temporary);
  if (fd >= 0 && !held) {
    ReportUnholdableName(engineName, unheld);
    path.SetLength(0);
    return;
  }
  if (fd >= 0) error = ENAMETOOLONG;  // the temporary's name is longer than a path may be here
  std::string text;
  if (error == EISDIR || error == EINVAL) {
    text = LoadMessage(kMessageSaveTargetIrregular);
    ReplacePlaceholder(text, "%1%", std::string(path.View()));
  } else {
    text = FailureText(Services().catalogueText(kFileWriteFailed), path.View(), error);
  }
  Services().reportText(text, error == EISDIR || error == EINVAL ? MessageClass::CommandError
                                                                  : MessageClass::EvaluationError);
  path.SetLength(0);
}

void FileSpecVolume(const FileSpec &spec, int32_t &volume) { volume = spec.volumeRef; }

void FileSpecDirectory(const FileSpec &spec, PStr255 &directory) {
  if (spec.path.Length() == 0) return;
  PStr255 name;
  SplitPath(spec.path, directory, name);
}

bool IsReadOnlyInCurrentDirectory(const FileSpec &spec) {
  std::string path = EngineCurrentDirectory();
  if (!path.empty() && !IsSeparator(path.back())) path += PathSeparator();
  path.append(spec.path.View());
  return IsReadOnlyFile(path.c_str());
}

}  // namespace vosk
