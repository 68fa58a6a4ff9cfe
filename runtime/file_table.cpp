// file_table.cpp - the 17-slot file table: buffers, reads, writes, seeks.
#include "runtime/file_table.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "runtime/file_failures.h"
#include "runtime/file_replacement.h"
#include "runtime/file_services.h"
#include "runtime/host_hooks.h"
#include "runtime/mem_handle.h"
#include "runtime/memory_headroom.h"
#include "runtime/paths.h"
#include "runtime/scrambling.h"
#include "runtime/system_services.h"
#include "runtime/system_texts.h"

namespace vosk {

namespace {

constexpr unsigned char kCarriageReturn = 13;
// System variable that, at 1, keeps file errors from the host's hook.
constexpr int kSysVarQuietFileErrors = 33;

// One slot. Buffer indices are 1-based (buffer[0] is unused) so that the
// read index, the anchor index and the fill count compare directly. The
// byte at buffer index i lies at file offset anchorOffset - anchorIndex + i.
struct FileSlot {
  bool open = false;            // holds an open disk file
  PStr255 path{};               // path of the open file, from its FileSpec
  int16_t volumeRef = 0;        // from the FileSpec; unused on this platform
  int fd = -1;                  // operating-system descriptor, -1 when none
  unsigned char *buffer = nullptr;  // kFileBufferSize + 1 bytes, or null
  int32_t readIndex = kBufferEmptyIndex;    // next character to deliver
  int32_t anchorIndex = kBufferEmptyIndex;  // buffer index of anchorOffset
  int64_t anchorOffset = 0;     // file offset of anchorIndex; -1 unknown
  int32_t fillCount = 0;        // bytes of the last refill; -1 read error
  bool scramble = false;        // characters are (de)scrambled
  uint32_t scrambleState = 0;   // state of the scrambling sequence
  bool replacing = false;       // a temporary file that will replace its target
  bool writeFailed = false;     // a write to a replacing file failed, not yet reported
  int writeError = 0;           // the system's code of that failure
  std::string shown;            // the name messages give: a replacing file's target
  bool writesUtf8 = false;      // characters written go out in UTF-8
};

struct FileTableState {
  FileSlot slots[kFileSlotCount];
  bool errorFlag = false;       // a failed open, read, seek, close or size query
  int16_t slotCounter = 2;      // highest slot handed out so far
  int16_t writeErrors = 0;      // write failures since the last FileOpen
  FileSpec lastOpened{};        // spec of the most recent FileOpen
};

FileTableState &Table() {
  static FileTableState table;
  return table;
}

FileSlot *SlotOf(FileRef ref) {
  if (ref < 0 || ref >= kFileSlotCount) return nullptr;
  return &Table().slots[ref];
}

bool IsCommandInput(FileRef ref) { return ref == kCommandInputRef || ref == kSecondCommandInputRef; }

unsigned char *NewFileBuffer() {
  CheckMemoryHeadroom(kFileBufferSize, false);
  auto *buffer = static_cast<unsigned char *>(NewPointer(kFileBufferSize + 1));
  if (buffer != nullptr) NewBlockHook(buffer);
  return buffer;
}

void FreeFileBuffer(FileSlot &slot) {
  if (slot.buffer != nullptr) FreePointer(slot.buffer);
  slot.buffer = nullptr;
}

std::string Catalogue(CatalogueItem address) { return Services().catalogueText(address); }

void NotifyFileError(int32_t code) {
  if (Services().systemVariable(kSysVarQuietFileErrors) != 1) OnFileError(code, 0);
}

}  // namespace

// A failed open names the file, and why when the reason is more than a
// missing file to read (the message users have always seen for that). A
// file the statement named to read and that is not there is the
// statement's fault (a command error); a file to write that the system
// refuses is not (an evaluation error, as a failed write is), and no open
// file left, the engine's or the process's, is a limit reached (a resource
// error).
void ReportOpenFailure(std::string_view path, FileOpenMode mode, int error) {
  std::string text = Catalogue(kFileOpenFailedLead);
  text.append(path);
  text += Catalogue(kFileOpenFailedTail);
  if (mode != FileOpenMode::Read || (error != ENOENT && error != ENOTDIR && error != 0))
    text += ": " + FailureReason(error);
  const MessageClass c = error == EMFILE || error == ENFILE ? MessageClass::ResourceError
                         : mode == FileOpenMode::Read     ? MessageClass::CommandError
                                                          : MessageClass::EvaluationError;
  Services().reportText(text, c);
  NotifyFileError(-1);
}

namespace {

// Seeks the descriptor; the new offset, or -1 on failure.
int64_t SeekTo(int fd, int64_t offset) {
  if (fd < 0 || offset < 0) return -1;
  off_t at = lseek(fd, static_cast<off_t>(offset), SEEK_SET);
  return at < 0 ? -1 : static_cast<int64_t>(at);
}

int OpenFlags(FileOpenMode mode) {
  switch (mode) {
    case FileOpenMode::Read: return O_RDONLY;
    // Create opens the temporary file made by MakeTempFileName: a link
    // put in its place meanwhile is refused, never followed.
    case FileOpenMode::Create: return O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case FileOpenMode::ReadWrite: return O_RDWR;
    case FileOpenMode::Append: return O_WRONLY;
  }
  return O_RDONLY;
}

// Picks the slot of the next open: 3, 4, ... 16 in turn while the counter
// has not reached 16, whether or not earlier ones were closed; after that
// the lowest closed one. 0 when every disk slot is open.
FileRef ChooseSlot() {
  FileTableState &t = Table();
  if (t.slotCounter < kLastDiskRef) return ++t.slotCounter;
  for (FileRef ref = kFirstDiskRef; ref <= kLastDiskRef; ++ref)
    if (!t.slots[ref].open) return ref;
  return 0;
}

// Why a system call on a path failed, as the codes the callers tell apart.
enum class PathError { None, FileNotFound, PathNotFound, Other };

PathError ClassifyPathError(int error, const std::string &osPath) {
  if (error == ENOTDIR) return PathError::PathNotFound;
  if (error != ENOENT) return PathError::Other;
  size_t cut = osPath.find_last_of('/');
  std::string parent = cut == std::string::npos ? "." : (cut == 0 ? "/" : osPath.substr(0, cut));
  struct stat st;
  bool parentIsDirectory = stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return parentIsDirectory ? PathError::FileNotFound : PathError::PathNotFound;
}

PathError UnlinkPath(const PStr255 &path) {
  std::string os = OsPath(path.View());
  if (unlink(os.c_str()) == 0) return PathError::None;
  return ClassifyPathError(errno, os);
}

// Reports a failed write, delete or replace with the file and the system's
// reason. It is no statement's fault: an evaluation error, not a syntax one.
void ReportFileWriteFailure(std::string_view path, int error, int32_t hookCode) {
  Services().reportText(FailureText(Catalogue(kFileWriteFailed), path, error), MessageClass::EvaluationError);
  NotifyFileError(hookCode);
}

// Deletes a file; answers true when it is gone or never was. A missing
// folder answers false silently; other failures are reported.
bool DeleteReported(const PStr255 &path) {
  switch (UnlinkPath(path)) {
    case PathError::None:
    case PathError::FileNotFound: return true;
    case PathError::PathNotFound: return false;
    case PathError::Other: break;
  }
  ReportFileWriteFailure(path.View(), errno, 0);
  return false;
}

}  // namespace

void InitFileTable() {
  FileTableState &t = Table();
  for (FileRef ref = 0; ref < kFileSlotCount; ++ref) {
    FileSlot &slot = t.slots[ref];
    // A previous engine start may have left files open; they are closed so
    // that no descriptor or buffer is lost.
    if (slot.fd >= 0) close(slot.fd);
    FreeFileBuffer(slot);
    slot = FileSlot{};
  }
  t.slotCounter = 2;
  t.writeErrors = 0;
  for (FileRef ref : {kCommandInputRef, kSecondCommandInputRef}) t.slots[ref].buffer = NewFileBuffer();
  t.errorFlag = false;
}

bool FileOpen(const FileSpec &spec, FileOpenMode mode, FileRef &ref, bool &endFlag, std::string_view shownPath) {
  FileTableState &t = Table();
  t.writeErrors = 0;
  endFlag = false;
  t.errorFlag = false;
  ref = ChooseSlot();
  t.lastOpened = spec;
  std::string_view path = spec.path.View();
  const std::string_view shown = shownPath.empty() ? path : shownPath;
  if (ref == 0) {
    // Every disk slot is open: fail as an open does. Slot 0 is never a disk
    // file, so no disk operation accepts the answered ref.
    ReportOpenFailure(shown, mode, EMFILE);
    t.errorFlag = true;
    return true;
  }
  FileSlot &slot = t.slots[ref];
  slot.scramble = false;

  // Only an appended file may be a device (a log written to a terminal);
  // whatever is read must be a regular file, which never makes a read wait.
  int error = 0;
  int fd = OpenWithoutWaiting(OsPath(path), OpenFlags(mode), mode == FileOpenMode::Append, error);
  if (fd < 0) ReportOpenFailure(shown, mode, error);
  int64_t start = 0;
  if (fd >= 0 && mode == FileOpenMode::Append) {
    off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0) {
      close(fd);  // counts as a failed open, without a message
      fd = -1;
    } else {
      start = end;
    }
  }
  t.errorFlag = fd < 0;
  if (fd < 0) return true;

  FreeFileBuffer(slot);
  if (mode == FileOpenMode::Read || mode == FileOpenMode::ReadWrite) slot.buffer = NewFileBuffer();
  slot.readIndex = kBufferEmptyIndex;
  slot.anchorIndex = kBufferEmptyIndex;
  slot.anchorOffset = 0;
  slot.fillCount = 0;
  slot.open = true;
  slot.path = spec.path;
  slot.volumeRef = static_cast<int16_t>(spec.volumeRef);
  slot.fd = fd;
  slot.replacing = mode == FileOpenMode::Create;
  slot.writeFailed = false;
  slot.writeError = 0;
  slot.shown.assign(shown);
  slot.writesUtf8 = false;
  t.errorFlag = FileSeek(ref, start);
  return t.errorFlag;
}

void FileClose(FileRef ref) {
  // The command slots are never closed; their buffers live for the engine.
  if (ref < kFirstDiskRef || ref > kLastDiskRef) return;
  FileSlot &slot = Table().slots[ref];
  FreeFileBuffer(slot);
  if (slot.replacing && slot.fd >= 0) {
    // A file that will replace another must be whole on disk first. Its
    // failures are reported now, when the writer's output is no longer
    // this file, so that the report reaches the user; the report aborts,
    // and ReplaceFile then keeps the old target.
    int error = 0;
    const bool finished = FinishTemporary(slot.fd, error);
    if (slot.writeFailed || !finished) {
      Table().errorFlag = true;
      ReportFileWriteFailure(slot.shown, slot.writeFailed ? slot.writeError : error, -1);
    }
  } else if (slot.fd < 0 || close(slot.fd) != 0) {
    Table().errorFlag = true;
  }
  slot.fd = -1;
  slot.open = false;
  slot.replacing = false;
  slot.writeFailed = false;
  slot.shown.clear();
}

void ResetFileBuffer(FileRef ref) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) return;
  slot->readIndex = kBufferEmptyIndex;
  slot->anchorIndex = kBufferEmptyIndex;
  // The next refill reads from where the descriptor stands, which is not
  // the start after a seek; the anchor must say so, or a later seek made
  // from it (past the end of a file's last line) lands inside the file
  // again and reads its last bytes twice.
  slot->anchorOffset = 0;
  if (!IsCommandInput(ref) && slot->fd >= 0) {
    off_t at = lseek(slot->fd, 0, SEEK_CUR);
    slot->anchorOffset = at < 0 ? -1 : static_cast<int64_t>(at);
  }
}

ReadBufferState SaveReadBuffer(FileRef ref) {
  ReadBufferState state;
  const FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) return state;
  if (slot->buffer != nullptr) state.bytes.assign(slot->buffer, slot->buffer + kFileBufferSize + 1);
  state.readIndex = slot->readIndex;
  state.anchorIndex = slot->anchorIndex;
  state.anchorOffset = slot->anchorOffset;
  state.fillCount = slot->fillCount;
  state.scramble = slot->scramble;
  state.scrambleState = slot->scrambleState;
  return state;
}

void RestoreReadBuffer(FileRef ref, const ReadBufferState &state) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) return;
  // The slot keeps its own buffer (the engine start allocates it once); a
  // state saved without one leaves nothing to read.
  if (slot->buffer == nullptr || state.bytes.size() != static_cast<size_t>(kFileBufferSize) + 1) {
    ResetFileBuffer(ref);
    return;
  }
  std::memcpy(slot->buffer, state.bytes.data(), state.bytes.size());
  slot->readIndex = state.readIndex;
  slot->anchorIndex = state.anchorIndex;
  slot->anchorOffset = state.anchorOffset;
  slot->fillCount = state.fillCount;
  slot->scramble = state.scramble;
  slot->scrambleState = state.scrambleState;
}

bool FileSlotIsOpen(FileRef ref) {
  FileSlot *slot = SlotOf(ref);
  return slot != nullptr && slot->open;
}

void FillFileBuffer(FileRef ref, bool &endFlag) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || slot->buffer == nullptr) return;
  endFlag = false;
  FileTableState &t = Table();
  bool disk = !IsCommandInput(ref);
  if (disk && slot->readIndex != slot->anchorIndex) {
    // Put the system's position where the caller has read up to.
    int64_t target = slot->anchorOffset < 0
                         ? -1
                         : slot->anchorOffset - slot->anchorIndex + slot->readIndex;
    slot->anchorOffset = SeekTo(slot->fd, target);
    slot->anchorIndex = slot->readIndex;
    t.errorFlag = slot->anchorOffset < 0;
  }
  std::memset(slot->buffer, kBufferFillByte, kFileBufferSize + 1);
  int32_t count = kFileBufferSize;
  if (disk) {
    ssize_t got = slot->fd < 0 ? -1 : read(slot->fd, slot->buffer + 1, kFileBufferSize);
    if (got < 0) {
      t.errorFlag = true;
      count = -1;
    } else {
      count = static_cast<int32_t>(got);
    }
    slot->anchorOffset += count;
  } else {
    CommandInputRead(ref, count, slot->buffer + 1);
    slot->anchorOffset = 0;
  }
  if (slot->scramble && count > 0) DescrambleBytes(slot->buffer + 1, count, slot->scrambleState);
  slot->fillCount = count;
  slot->readIndex = 1;
  slot->anchorIndex = count + 1;
  if (count == 0) endFlag = true;
}

// The end comes only with a refill that read nothing, a filler byte, and
// input that is not interactive: an interactive user may still type.
void FileReadChar(FileRef ref, int16_t &character, bool &endFlag) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) {
    character = 0;
    return;
  }
  // Slot 0 refills as soon as its last chunk was delivered, so a host's
  // command is served without waiting for a full buffer. A disk file
  // refills once the bytes of its last read were delivered: the filler
  // behind a short last read is no part of the file, and delivered as
  // characters it ended up inside the text of a last line that has no line
  // end. The refill that finds the end then comes at once.
  bool walked = ref == kCommandInputRef ? slot->readIndex == slot->fillCount + 1
                                        : slot->fillCount >= 0 && slot->readIndex > slot->fillCount;
  if (walked || slot->readIndex < 1 || slot->readIndex > kFileBufferSize) {
    bool refillEnd = false;
    FillFileBuffer(ref, refillEnd);
  }
  if (slot->buffer == nullptr) {
    character = 0;
    return;
  }
  bool inside = slot->readIndex >= 1 && slot->readIndex <= kFileBufferSize;
  character = inside ? slot->buffer[slot->readIndex] : 0;
  ++slot->readIndex;
  if (slot->fillCount == -1) Table().errorFlag = true;
  if (!endFlag)
    endFlag = slot->fillCount == 0 && character == kBufferFillByte && !Services().isInteractive();
}

bool FileBufferHasUnread(FileRef ref) {
  const FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || slot->buffer == nullptr || slot->readIndex < 1) return false;
  for (int32_t i = slot->readIndex; i <= slot->fillCount && i <= kFileBufferSize; ++i)
    if (slot->buffer[i] != kCarriageReturn && slot->buffer[i] != '\n') return true;
  return false;
}

void FileReadLine(FileRef ref, int16_t &count, PStr255 &line, bool &endFlag) {
  unsigned char *chars = line.bytes;
  int16_t limit = count;
  int16_t stored = 0;
  for (;;) {
    int16_t c = 0;
    FileReadChar(ref, c, endFlag);
    chars[++stored] = static_cast<unsigned char>(c);
    if (c == kCarriageReturn || stored == 255 || stored == limit || endFlag) break;
  }
  chars[0] = static_cast<unsigned char>(stored);
  count = stored;
}

int32_t FileReadChunk(int channel, unsigned char *destination, int32_t n, bool &endFlag) {
  FileRef ref = Services().channelFileRef(channel);
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) {
    endFlag = true;
    return 0;
  }
  bool refillEnd = false;
  if (slot->readIndex - 1 >= slot->fillCount || slot->readIndex < 1) FillFileBuffer(ref, refillEnd);
  if (slot->buffer == nullptr) {
    endFlag = true;
    return 0;
  }
  int32_t left = slot->fillCount - slot->readIndex + 1;
  endFlag = refillEnd && n >= left;
  int32_t take = n < left ? n : left;
  if (take <= 0) return 0;  // a read error leaves nothing to take
  const unsigned char *from = slot->buffer + slot->readIndex;
  const void *nul = std::memchr(from, 0, take);
  size_t copied = nul == nullptr ? take : static_cast<const unsigned char *>(nul) - from;
  std::memcpy(destination, from, copied);
  std::memset(destination + copied, 0, take - copied);
  slot->readIndex += take;
  return take;
}

bool ReadRestOfFile(FileRef ref, std::string &bytes, int &error) {
  bytes.clear();
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || !slot->open || slot->fd < 0 || IsCommandInput(ref)) {
    error = EBADF;
    return false;
  }
  const off_t start = lseek(slot->fd, 0, SEEK_CUR);
  if (start < 0) {
    error = errno;
    return false;
  }
  char chunk[1 << 16];
  for (off_t at = start;;) {
    const ssize_t got = pread(slot->fd, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      bytes.clear();
      return false;
    }
    if (got == 0) return true;
    bytes.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

bool SubstituteFileContent(FileRef ref, std::string_view content, int &error) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || !slot->open || slot->fd < 0 || IsCommandInput(ref)) {
    error = EBADF;
    return false;
  }
  const int fd = memfd_create("vosk-converted-file", MFD_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  for (size_t done = 0; done < content.size();) {
    const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? errno : ENOSPC;
      close(fd);
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) {
    error = errno;
    close(fd);
    return false;
  }
  close(slot->fd);
  slot->fd = fd;
  ResetFileBuffer(ref);
  return true;
}

void SetFileWritesUtf8(FileRef ref, bool on) {
  FileSlot *slot = SlotOf(ref);
  if (slot != nullptr && slot->open) slot->writesUtf8 = on;
}

void FileWriteString(FileRef ref, int16_t count, PStr255 &text) {
  unsigned char *chars = text.bytes;
  if (ref == kCommandOutputRef) {
    if (chars[0] != static_cast<unsigned char>(count)) chars[0] = static_cast<unsigned char>(count);
    if (count == 1)
      CommandOutputChar(static_cast<char>(chars[1]), 1);
    else
      CommandOutputWrite(text, 1);
    return;
  }
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) return;
  int n = count < 0 ? 0 : (count > 255 ? 255 : count);
  if (n == 0) return;
  unsigned char *from = chars + 1;
  std::string utf8;
  if (slot->writesUtf8) {
    // Scrambling moves only the codes 32..127, which the conversion keeps.
    utf8 = Utf8FromEngineText(std::string_view(reinterpret_cast<const char *>(from), static_cast<size_t>(n)));
    from = reinterpret_cast<unsigned char *>(utf8.data());
    n = static_cast<int>(utf8.size());
  }
  if (slot->scramble) ScrambleBytes(from, n, slot->scrambleState);
  int left = n;
  int error = EBADF;
  while (left > 0 && slot->fd >= 0) {
    ssize_t wrote = write(slot->fd, from, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write that takes nothing without an error is a full device.
      error = wrote < 0 ? errno : ENOSPC;
      break;
    }
    from += wrote;
    left -= static_cast<int>(wrote);
  }
  if (left == 0) return;
  if (slot->replacing) {
    // Reported when the file closes: the output of the writer goes to this
    // very file, so a report written now would be lost with it.
    if (!slot->writeFailed) slot->writeError = error;
    slot->writeFailed = true;
    return;
  }
  // Only the first failure after an open is reported: a full disk would
  // otherwise repeat the message for every line. The error flag is left
  // alone; the caller learns of the failure from the message.
  if (++Table().writeErrors == 1) ReportFileWriteFailure(slot->shown, error, -1);
}

bool FileSeek(FileRef ref, int64_t offset) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr) return Table().errorFlag = true;
  if (slot->anchorOffset != -1) {
    // Move the read index by as much as the file moves, so that a seek
    // inside the buffered range is served from the buffer.
    int64_t index = slot->anchorIndex + offset - slot->anchorOffset;
    slot->readIndex = (index >= 1 && index <= kFileBufferSize) ? static_cast<int32_t>(index)
                                                                : kBufferEmptyIndex;
  }
  slot->anchorOffset = SeekTo(slot->fd, offset);
  slot->anchorIndex = slot->readIndex;
  Table().errorFlag = slot->anchorOffset < 0;
  return Table().errorFlag;
}

int64_t FileTell(FileRef ref) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || !slot->open) return 0;
  off_t at = lseek(slot->fd, 0, SEEK_CUR);
  return at < 0 ? 0 : at;
}

int64_t FileSize(FileRef ref) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || !slot->open) return 0;
  off_t at = lseek(slot->fd, 0, SEEK_CUR);
  off_t end = lseek(slot->fd, 0, SEEK_END);
  if (at < 0 || end < 0 || lseek(slot->fd, at, SEEK_SET) < 0) {
    Table().errorFlag = true;
    return end < 0 ? 0 : end;
  }
  return end;
}

bool FileExists(const PStr255 &path, int32_t) {
  struct stat st;
  return stat(OsPath(path.View()).c_str(), &st) == 0;
}

bool DeleteFileSpec(const FileSpec &spec) { return DeleteReported(spec.path); }

void ReplaceFile(const FileSpec &source, const FileSpec &target) {
  if (Services().isAborted()) {
    DeleteReported(source.path);
    return;
  }
  // One rename puts the new file in place atomically: the old target stays
  // whole until the new one replaces it. A symbolic link at the target keeps
  // pointing at its file, which gets the content. A rename that fails leaves
  // no temporary file behind: the model still holds what it was to save.
  int error = 0;
  if (!MoveTemporaryOver(OsPath(source.path.View()), OsPath(target.path.View()), error)) {
    DiscardTemporary(OsPath(source.path.View()));
    ReportFileWriteFailure(target.path.View(), error, 0);
  }
}

void SetFileError(bool flag) { Table().errorFlag = flag; }
bool FileErrorOccurred() { return Table().errorFlag; }

void SetScrambleState(FileRef ref, uint32_t state) {
  if (FileSlot *slot = SlotOf(ref)) slot->scrambleState = state;
}

void SetScrambling(FileRef ref, bool on, bool alsoBuffer) {
  FileSlot *slot = SlotOf(ref);
  if (slot == nullptr || slot->scramble == on) return;
  if (on && alsoBuffer && slot->buffer != nullptr && slot->readIndex >= 1 &&
      slot->readIndex <= slot->fillCount) {
    DescrambleBytes(slot->buffer + slot->readIndex, slot->fillCount - slot->readIndex + 1,
                    slot->scrambleState);
  }
  slot->scramble = on;
}

const FileSpec &LastOpenedFile() { return Table().lastOpened; }

}  // namespace vosk
