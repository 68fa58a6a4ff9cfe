/*
** text_file_builtins.cpp - reading and writing whole text files for
** READTEXTFILE and WRITETEXTFILE.
**
** Each call opens and closes its own file; nothing survives between calls.
** The process's current directory is never touched: names are resolved
** against the data directory into full paths, and the file layer maps a
** model's "\" separators when the path is handed to the system.
*/
#include "evaluator/text_file_builtins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "evaluator/builtin_families.h"
#include "evaluator/value_evaluation.h"
#include "language/argument_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/file_failures.h"
#include "runtime/file_replacement.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/paths.h"
#include "runtime/system_names.h"
#include "runtime/system_texts.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/default_directories.h"

namespace vosk {
namespace {

constexpr int32_t kMessageReadCannotOpen = 40048;     // "%s" = the name as passed
constexpr int32_t kMessageReplaceQuestion = 40195;    // "%1%" = the name as passed
constexpr int32_t kMessageQuestionCaption = 40196;
constexpr int32_t kMessageWriteCannotOpen = 40197;    // "%1%" = "0" and errno in hex, "%file" = path
constexpr int32_t kMessageBadWriteFlags = 40198;
constexpr int32_t kMessageAppendQuestion = 40199;     // "%1%" = the name as passed
constexpr int32_t kMessageBadSeparator = 40201;
constexpr int32_t kMessageFolderRefusesTemporary = 41102;  // "%1%" path, "%2%" folder, "%3%" reason
constexpr int32_t kMessageWriteFailed = 41103;             // "%1%" path, "%2%" reason
constexpr int32_t kMessageReadTooLarge = 41104;            // "%1%" name, "%2%" bytes, "%3%" limit
constexpr int32_t kMessageReadNotRegular = 41105;          // "%1%" name, "%2%" reason
constexpr int32_t kMessageReadUnheldCharacter = 41108;     // "%1%" name, "%2%" line, "%3%" character

/* How the existing-file question is shown: a question icon, Yes and No. */
constexpr int32_t kQuestionIcon = 0x20;
constexpr int32_t kYesNoButtons = 0x04;

/* Argument positions in WRITETEXTFILE's tuple. */
constexpr int32_t kArgName = 1;
constexpr int32_t kArgText = 2;
constexpr int32_t kArgAppend = 3;
constexpr int32_t kArgWarn = 4;
constexpr int32_t kArgSep = 5;

/* Closes the file on every way out. */
struct FileCloser {
  std::FILE *file;
  ~FileCloser() {
    if (file != nullptr) std::fclose(file);
  }
};

/* The name a model passed: at most kTextFileNameLimit characters, trailing
** blanks dropped. A value that is no text is a type error of the caller. */
std::string FileNameOf(const Value &name) {
  if (name.kind != kText) throw xTypeMismatch();
  std::string text(ValueAsText(name).View().substr(0, kTextFileNameLimit));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

/* The name resolved against the data directory (empty when it cannot be). */
std::string ResolvedFileName(const std::string &name) {
  const char *resolved = ResolvePath(DataDirectory(), name.c_str());
  return resolved == nullptr ? std::string() : std::string(resolved);
}

/* A new array over the same outer index as names, every element Empty. */
ArrayRef ArrayLike(const Value &names) {
  ArrayRef array = MakeArray(ArrayLength(names), false);
  array.SetIndexOid(ArrayIndexOid(names));
  return array;
}

void ReportCannotRead(const std::string &name) {
  std::string text = LoadMessage(kMessageReadCannotOpen);
  ReplacePlaceholder(text, "%s", name);
  ReportText(text, MessageClass::EvaluationError);
}

/* How a read ended. */
enum class ReadOutcome { Read, CannotOpen, NotRegular, TooLarge, Unheld };

/* The whole file with each CR LF pair turned into one LF, in the engine's
** characters: a file in UTF-8 is decoded, any other is the engine's own
** bytes (see system_texts.h); a character the engine cannot hold goes to
** `unheld` and nothing is read. The open never
** waits: a pipe, a socket or a device is refused for what it is, and so is
** a file larger than a text may hold (its size goes to `size`); a path that
** is empty, names a folder or cannot be opened or measured cannot be read. */
ReadOutcome ReadWholeFile(const std::string &path, Tex &out, int &error, int64_t &size, UnheldCharacter &unheld) {
  if (path.empty()) return ReadOutcome::CannotOpen;
  const int fd = OpenWithoutWaiting(OsPath(path), O_RDONLY, false, error);
  if (fd < 0) return error == kErrorNotRegularFile ? ReadOutcome::NotRegular : ReadOutcome::CannotOpen;
  FileCloser closer{fdopen(fd, "rb")};
  if (closer.file == nullptr) {
    close(fd);
    return ReadOutcome::CannotOpen;
  }
  if (std::fseek(closer.file, 0, SEEK_END) != 0) return ReadOutcome::CannotOpen;
  size = std::ftell(closer.file);
  if (size < 0 || std::fseek(closer.file, 0, SEEK_SET) != 0) return ReadOutcome::CannotOpen;
  if (size > kTexMaxLength) return ReadOutcome::TooLarge;
  if (size == 0) {
    out = Tex();
    return ReadOutcome::Read;
  }
  // One slot more than the file: a text whose last character is a NUL
  // keeps it only with a NUL stored after it (see tex.h).
  Tex text = NewTex(static_cast<int32_t>(size) + 1);
  if (text.IsEmpty()) return ReadOutcome::Read;  // memory is short: the allocator has reported it
  const size_t got = std::fread(&text.Body()->chars[1], 1, static_cast<size_t>(size), closer.file);
  /* Translate in place: the text only gets shorter. */
  int32_t kept = 0;
  for (size_t i = 0; i < got; ++i) {
    const char c = text.At(static_cast<int32_t>(i) + 1);
    if (c == '\r' && i + 1 < got && text.At(static_cast<int32_t>(i) + 2) == '\n') continue;
    text.SetAt(++kept, c);
  }
  std::string chars;
  if (!EngineTextFromSystem(std::string_view(&text.Body()->chars[1], static_cast<size_t>(kept)), chars, unheld))
    return ReadOutcome::Unheld;
  /* The decoded text is never longer than the bytes it came from. */
  kept = static_cast<int32_t>(chars.size());
  for (int32_t i = 0; i < kept; ++i) text.SetAt(i + 1, chars[static_cast<size_t>(i)]);
  text.SetAt(kept + 1, '\0');
  text.SetCountedLength(kept);
  out = kept == 0 ? Tex() : text;
  return ReadOutcome::Read;
}

void ReportReadRefused(int32_t message, const std::string &name, const std::string &second, const std::string &third) {
  std::string text = LoadMessage(message);
  ReplacePlaceholder(text, "%1%", name);
  ReplacePlaceholder(text, "%2%", second);
  ReplacePlaceholder(text, "%3%", third);
  ReportText(text, MessageClass::EvaluationError);
}

void ReadOneTextFile(const Value &name, Value &result) {
  const std::string passed = FileNameOf(name);
  Tex text;
  int error = 0;
  int64_t size = 0;
  UnheldCharacter unheld;
  switch (ReadWholeFile(ResolvedFileName(passed), text, error, size, unheld)) {
    case ReadOutcome::Read: break;
    case ReadOutcome::CannotOpen: ReportCannotRead(passed); return;
    case ReadOutcome::NotRegular: ReportReadRefused(kMessageReadNotRegular, passed, FailureReason(error), {}); return;
    case ReadOutcome::TooLarge:
      ReportReadRefused(kMessageReadTooLarge, passed, std::to_string(size), std::to_string(kTexMaxLength));
      return;
    case ReadOutcome::Unheld:
      ReportUnheldCharacter(kMessageReadUnheldCharacter, passed, unheld, MessageClass::EvaluationError);
      return;
  }
  if (!IsAborted()) result.SetText(text);
}

/* Writes the characters in UTF-8 with each LF as CR LF. An empty text may
** have no storage at all, so nothing is handed to fwrite for it. */
void WriteTranslated(std::FILE *file, std::string_view engineChars) {
  if (engineChars.empty()) return;
  const std::string utf8 = Utf8FromEngineText(engineChars);
  const std::string_view chars = utf8;
  size_t start = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != '\n') continue;
    std::fwrite(chars.data() + start, 1, i - start, file);
    std::fputs("\r\n", file);
    start = i + 1;
  }
  std::fwrite(chars.data() + start, 1, chars.size() - start, file);
}

/* A Text writes its characters; an array its elements with sep between each
** two, level by level; anything else writes nothing. */
void WriteValueText(std::FILE *file, const Value &value, std::string_view sep) {
  if (IsAborted()) return;
  if (value.kind == kText) {
    WriteTranslated(file, ValueAsText(value).View());
  } else if (value.kind == kArray) {
    const ArrayRef array = ValueAsArrayRef(value);
    for (int32_t i = 1; i <= array.Length(); ++i) {
      if (i > 1) WriteTranslated(file, sep);
      Value element;
      array.GetElement(i, element);
      WriteValueText(file, element, sep);
    }
  }
}

/* The separator's characters without trailing blanks, TABs and NULs; its
** first character is always kept. */
std::string SeparatorChars(const Value &sep) {
  std::string chars(ValueAsText(sep).View());
  while (chars.size() > 1 && (chars.back() == ' ' || chars.back() == '\t' || chars.back() == '\0')) chars.pop_back();
  return chars;
}

/* The refused open names the system's error number as "0" and its
** upper-case hexadecimal digits (EISDIR, 21, is "015"). */
void ReportCannotWrite(int error, const std::string &path) {
  char code[16];
  std::snprintf(code, sizeof code, "0%X", static_cast<unsigned>(error));
  std::string text = LoadMessage(kMessageWriteCannotOpen);
  ReplacePlaceholder(text, "%1%", code);
  ReplacePlaceholder(text, "%file", path);
  ReportText(text, MessageClass::EvaluationError);
}

/* Whether the resolved path may be written as WRITETEXTFILE asks: a
** read-only file fails as the platform's open would for any user (also for
** root, whose open would succeed), and another existing file is first put to
** the question hook when warn is set; the file is written whatever it
** answers. */
bool MayWrite(const std::string &path, const std::string &passed, bool append, bool warn, int &error) {
  if (path.empty()) {  // the full path is longer than a path may be
    error = ENAMETOOLONG;
    return false;
  }
  const int32_t attributes = FileAttributes(path.c_str());
  if (attributes >= 0 && (attributes & kFileAttributeReadOnly) != 0 &&
      (attributes & kFileAttributeDirectory) == 0) {
    error = EACCES;
    return false;
  }
  if (attributes >= 0 && (attributes & kFileAttributeDirectory) == 0 && warn) {
    AskUserHook(append ? kMessageAppendQuestion : kMessageReplaceQuestion, kMessageQuestionCaption, kQuestionIcon,
                kYesNoButtons, passed.c_str(), 0);
  }
  return true;
}

/* The folder of a full path, for messages ("/" for a file at the root). */
std::string FolderOf(const std::string &path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? std::string("/") : path.substr(0, cut);
}

/* Whether a temporary file that could not be made beside the target was
** refused by the folder (no write permission on it, or the temporary's
** longer name exceeds what a name may be) rather than by the disk. */
bool TemporaryRefusedByFolder(int error) {
  return error == EACCES || error == EPERM || error == ENAMETOOLONG;
}

/* The open file of one write: a temporary file beside the target that
** replaces it when everything was written, or the target itself when the
** text is appended or the target is a character device. A file is never
** emptied before its new content is safely written: where no temporary
** file can be made, nothing is written. */
struct TextFileWrite {
  std::FILE *file = nullptr;
  std::string temporary;        // empty when writing the target itself
  int error = 0;                // the system's code of the first failure
  bool folderRefused = false;   // the folder took no temporary file

  bool Open(const std::string &osPath, bool append) {
    struct stat st;
    const bool device = stat(osPath.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
    if (append || device) return OpenInPlace(osPath, append);
    const int fd = CreateTemporaryFor(osPath, temporary, error);
    if (fd < 0) {
      if (error == EINVAL) error = kErrorNotRegularFile;  // a pipe, a socket or a block device
      folderRefused = TemporaryRefusedByFolder(error);
      return false;
    }
    return Attach(fd);
  }

  /* Opens the target itself, never waiting on it: appended to, or (a
  ** device) written from its start. */
  bool OpenInPlace(const std::string &osPath, bool append) {
    temporary.clear();
    const int fd = OpenWithoutWaiting(osPath, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), true, error);
    return fd >= 0 && Attach(fd);
  }

  bool Attach(int fd) {
    file = fdopen(fd, "wb");
    if (file != nullptr) return true;
    error = errno;
    close(fd);
    DiscardTemporary(temporary);
    temporary.clear();
    return false;
  }

  /* Flushes, syncs a temporary file, closes, and puts the temporary file in
  ** place; false when any step or any earlier write failed, the old content
  ** of a replaced file then kept and the temporary file removed. */
  bool Finish(const std::string &osPath) {
    bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
    if (!ok) error = errno != 0 ? errno : EIO;
    if (ok && !temporary.empty() && fsync(fileno(file)) != 0) {
      ok = false;
      error = errno;
    }
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      error = errno;
    }
    file = nullptr;
    if (temporary.empty()) return ok;
    if (ok && MoveTemporaryOver(temporary, osPath, error)) return true;
    DiscardTemporary(temporary);
    return false;
  }
};

/* Reports a write that failed after its file was opened, or a target that
** is no file to write: the path and the system's reason. */
void ReportWriteFailed(const std::string &path, int error) {
  std::string text = LoadMessage(kMessageWriteFailed);
  ReplacePlaceholder(text, "%1%", path);
  ReplacePlaceholder(text, "%2%", FailureReason(error));
  ReportText(text, MessageClass::EvaluationError);
}

/* Reports a folder that takes no temporary file: the target is kept. The
** temporary file goes beside the file a link names, so that file's folder
** is the one that refused; the system's name of it is shown in the
** engine's characters. */
void ReportFolderRefused(const std::string &path, const std::string &osPath, int error) {
  std::string text = LoadMessage(kMessageFolderRefusesTemporary);
  ReplacePlaceholder(text, "%1%", path);
  std::string folder;
  uint32_t unholdable = 0;
  EngineFileName(FolderOf(ResolveLinkedPath(osPath)), folder, unholdable);
  ReplacePlaceholder(text, "%2%", folder);
  ReplacePlaceholder(text, "%3%", FailureReason(error));
  ReportText(text, MessageClass::EvaluationError);
}

void WriteOneTextFile(Value &result, const Value &name, const Value &text, const Value &append,
                      const Value &warn, const Value &sep) {
  if (append.kind != kNumber || warn.kind != kNumber) {
    ReportMessage(kMessageBadWriteFlags, MessageClass::EvaluationError);
    return;
  }
  if (sep.kind != kText) {
    ReportMessage(kMessageBadSeparator, MessageClass::EvaluationError);
    return;
  }
  const bool appending = append.payload.number != 0;
  const bool warning = warn.payload.number != 0;
  const std::string passed = FileNameOf(name);
  const std::string path = ResolvedFileName(passed);
  const std::string osPath = OsPath(path);
  TextFileWrite write;
  if (!MayWrite(path, passed, appending, warning, write.error)) {
    ReportCannotWrite(write.error, path.empty() ? passed : path);
    return;
  }
  if (!write.Open(osPath, appending)) {
    if (write.folderRefused) ReportFolderRefused(path, osPath, write.error);
    else if (write.error == kErrorNotRegularFile || write.error == kErrorOwnerNotKept)
      ReportWriteFailed(path, write.error);
    else ReportCannotWrite(write.error, path);
    return;
  }
  errno = 0;
  WriteValueText(write.file, text, SeparatorChars(sep));
  // Every write is checked here at once: the stream keeps its error flag.
  if (!write.Finish(osPath)) {
    ReportWriteFailed(path, write.error);
    return;
  }
  result.SetText(TexFromChars(path.data(), static_cast<int32_t>(path.size())));
}

/* Family entry of READTEXTFILE: its one evaluated argument is the name. */
void ReadTextFileFamily(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  EvalReadTextFile(args, result);
}

/* Family entry of WRITETEXTFILE: args is its argument tuple. */
void WriteTextFileFamily(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  EvalWriteTextFile(args, result);
}

}  // namespace

void EvalReadTextFile(const Value &name, Value &result) {
  Value produced;
  if (name.kind == kArray) {
    ArrayRef array = ArrayLike(name);
    const ArrayRef names = ValueAsArrayRef(name);
    // A file that fails is reported and stays Empty; the others are read.
    for (int32_t i = 1; i <= array.Length() && !IsAborted(); ++i) {
      Value element;
      names.GetElement(i, element);
      Value read;
      EvalReadTextFile(element, read);
      array.Body()->SetElement(i, read);
      if (!ResumeAfterElementError()) break;
    }
    produced.SetArray(array);
  } else {
    ReadOneTextFile(name, produced);
  }
  result = produced;
}

void EvalWriteTextFile(const Value &arguments, Value &result) {
  if (arguments.kind != kArray) throw xTypeMismatch();
  const ArrayRef args = ValueAsArrayRef(arguments);
  Value name;
  Value text;
  Value append;
  Value warn;
  Value sep;
  args.GetElement(kArgName, name);
  args.GetElement(kArgText, text);
  if (ArgumentPresent(&args, kArgAppend)) args.GetElement(kArgAppend, append); else append.SetNumber(0);
  if (ArgumentPresent(&args, kArgWarn)) args.GetElement(kArgWarn, warn); else warn.SetNumber(1);
  if (ArgumentPresent(&args, kArgSep)) args.GetElement(kArgSep, sep); else sep.SetText(TexFromCString("\n"));
  WriteValueToTextFile(result, name, text, append, warn, sep);
}

void WriteValueToTextFile(Value &result, const Value &name, const Value &text, const Value &append,
                          const Value &warn, const Value &sep) {
  Value produced;
  if (IsAborted()) {
    result = produced;
    return;
  }
  if (name.kind == kArray) {
    const ObjectId index = ArrayIndexOid(name);
    ArrayRef array = ArrayLike(name);
    const ArrayRef names = ValueAsArrayRef(name);
    // A file that fails is reported and stays Empty; the others are written.
    for (int32_t i = 1; i <= array.Length() && !IsAborted(); ++i) {
      Value element;
      names.GetElement(i, element);
      Value written;
      WriteValueToTextFile(written, element, SliceValue(text, index, i), SliceValue(append, index, i),
                           SliceValue(warn, index, i), SliceValue(sep, index, i));
      array.Body()->SetElement(i, written);
      if (!ResumeAfterElementError()) break;
    }
    produced.SetArray(array);
  } else {
    WriteOneTextFile(produced, name, text, append, warn, sep);
  }
  result = produced;
}

void ConnectTextFileBuiltins() {
  InstallBuiltinFamily(BuiltinFamily::kReadTextFile, ReadTextFileFamily);
  InstallBuiltinFamily(BuiltinFamily::kWriteTextFile, WriteTextFileFamily);
}

}  // namespace vosk
