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
#include "runtime/file_replacement.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/paths.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/default_directories.h"

namespace vosk {
namespace {

constexpr int32_t kMessageReadCannotOpen = 40048;     // "%s" = the name as passed
constexpr int32_t kMessageReplaceQuestion = 40195;    // "%1%" = the name as passed
constexpr int32_t kMessageQuestionCaption = 40196;
constexpr int32_t kMessageWriteCannotOpen = 40197;    // "%1%" = error, "%file" = path
constexpr int32_t kMessageBadWriteFlags = 40198;
constexpr int32_t kMessageAppendQuestion = 40199;     // "%1%" = the name as passed
constexpr int32_t kMessageBadSeparator = 40201;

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

/* The whole file with each CR LF pair turned into one LF; false when the
** path is empty, names a directory, or cannot be opened or measured. */
bool ReadWholeFile(const std::string &path, Tex &out) {
  if (path.empty()) return false;
  FileCloser closer{std::fopen(OsPath(path).c_str(), "rb")};
  if (closer.file == nullptr) return false;
  struct stat st;
  if (fstat(fileno(closer.file), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (std::fseek(closer.file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(closer.file);
  if (size < 0 || size > kTexMaxLength || std::fseek(closer.file, 0, SEEK_SET) != 0) return false;
  if (size == 0) {
    out = Tex();
    return true;
  }
  Tex text = NewTex(static_cast<int32_t>(size));
  if (text.IsEmpty()) return true;  // memory is short: the allocator has reported it
  const size_t got = std::fread(&text.Body()->chars[1], 1, static_cast<size_t>(size), closer.file);
  /* Translate in place: the text only gets shorter. */
  int32_t kept = 0;
  for (size_t i = 0; i < got; ++i) {
    const char c = text.At(static_cast<int32_t>(i) + 1);
    if (c == '\r' && i + 1 < got && text.At(static_cast<int32_t>(i) + 2) == '\n') continue;
    text.SetAt(++kept, c);
  }
  text.SetAt(kept + 1, '\0');
  text.SetLength(kept);
  out = kept == 0 ? Tex() : text;
  return true;
}

void ReadOneTextFile(const Value &name, Value &result) {
  const std::string passed = FileNameOf(name);
  Tex text;
  if (!ReadWholeFile(ResolvedFileName(passed), text)) {
    ReportCannotRead(passed);
    return;
  }
  if (!IsAborted()) result.SetText(text);
}

/* Writes the characters with each LF as CR LF. An empty text may have no
** storage at all, so nothing is handed to fwrite for it. */
void WriteTranslated(std::FILE *file, std::string_view chars) {
  if (chars.empty()) return;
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

void ReportCannotWrite(int error, const std::string &path) {
  char number[16];
  std::snprintf(number, sizeof number, "0%x", static_cast<unsigned>(error));
  std::string text = LoadMessage(kMessageWriteCannotOpen);
  ReplacePlaceholder(text, "%1%", number);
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

/* An existing path that is no regular file once its links are followed: a
** device or a pipe is written in place (a folder fails to open). */
bool IsSpecialFile(const std::string &osPath) {
  struct stat st;
  return stat(osPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

/* Whether a temporary file that could not be made beside the target leaves
** writing the target itself in place: the folder refuses new entries (no
** write permission on it) or the temporary's longer name exceeds what a
** name may be, while the target may still be written. Other failures (a
** full disk, too many open files) would fail the same way in place, after
** the old content had been emptied, so they are reported as they are. */
bool TemporaryRefusedByFolder(int error) {
  return error == EACCES || error == EPERM || error == ENAMETOOLONG;
}

/* The open file of one write: a temporary file that replaces the target
** when everything was written, or the target itself (appending, a device,
** a folder where no temporary file can be made). */
struct TextFileWrite {
  std::FILE *file = nullptr;
  std::string temporary;  // empty when writing the target itself
  int error = 0;          // the system's code of the first failure

  bool Open(const std::string &osPath, bool append) {
    if (!append && !IsSpecialFile(osPath)) {
      const int fd = CreateTemporaryFor(osPath, temporary, error);
      if (fd < 0 && TemporaryRefusedByFolder(error)) return OpenInPlace(osPath, false);
      if (fd < 0) return false;
      file = fdopen(fd, "wb");
      if (file == nullptr) {
        error = errno;
        close(fd);
        DiscardTemporary(temporary);
      }
      return file != nullptr;
    }
    return OpenInPlace(osPath, append);
  }

  /* Opens the target itself: appended to, or emptied and written. */
  bool OpenInPlace(const std::string &osPath, bool append) {
    temporary.clear();
    errno = 0;
    file = std::fopen(osPath.c_str(), append ? "ab" : "wb");
    error = errno;
    return file != nullptr;
  }

  /* Flushes, syncs a temporary file, closes, and puts the temporary file in
  ** place; false when any step or any earlier write failed, the old content
  ** of a replaced file then kept. */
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
  if (!MayWrite(path, passed, appending, warning, write.error) || !write.Open(osPath, appending)) {
    ReportCannotWrite(write.error, path.empty() ? passed : path);
    return;
  }
  errno = 0;
  WriteValueText(write.file, text, SeparatorChars(sep));
  // Every write is checked here at once: the stream keeps its error flag.
  if (!write.Finish(osPath)) {
    ReportCannotWrite(write.error, path);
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
    for (int32_t i = 1; i <= array.Length() && !IsAborted(); ++i) {
      Value element;
      names.GetElement(i, element);
      Value read;
      EvalReadTextFile(element, read);
      array.Body()->SetElement(i, read);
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
    for (int32_t i = 1; i <= array.Length() && !IsAborted(); ++i) {
      Value element;
      names.GetElement(i, element);
      Value written;
      WriteValueToTextFile(written, element, SliceValue(text, index, i), SliceValue(append, index, i),
                           SliceValue(warn, index, i), SliceValue(sep, index, i));
      array.Body()->SetElement(i, written);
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
