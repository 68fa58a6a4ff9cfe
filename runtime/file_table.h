// file_table.h - the file layer: the engine's only way to read and write
// byte streams.
//
// A fixed table of 17 slots addressed by a FileRef. Slots 0 and 2 read the
// host's command text and slot 1 writes the command output, so one reading
// and writing code serves host commands and disk files; slots 3..16 are disk
// files opened with FileOpen. Reading goes through a 2048-byte buffer per
// reading slot, pre-filled with byte 4 before every refill: the positions
// behind a short read hold 4, which is how a reader recognises the end.
// Characters 32..127 of a slot may be scrambled (obfuscated model files).
//
// Paths may use '\'; they are handed to the system with '/' and, when
// relative, against the engine's current directory.
#ifndef VOSK_RUNTIME_FILE_TABLE_H
#define VOSK_RUNTIME_FILE_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"

namespace vosk {

using FileRef = int16_t;

inline constexpr FileRef kCommandInputRef = 0;
inline constexpr FileRef kCommandOutputRef = 1;
inline constexpr FileRef kSecondCommandInputRef = 2;
inline constexpr FileRef kFirstDiskRef = 3;
inline constexpr FileRef kLastDiskRef = 16;
inline constexpr int kFileSlotCount = 17;
inline constexpr int32_t kFileBufferSize = 2048;
// Read and anchor index of a buffer with nothing left to deliver.
inline constexpr int32_t kBufferEmptyIndex = kFileBufferSize + 1;
// Filler of a read buffer behind the bytes a refill delivered.
inline constexpr unsigned char kBufferFillByte = 4;

enum class FileOpenMode : int16_t {
  Read = 0,       // an existing file, for reading
  Create = 1,     // the temporary file of a replacement (MakeTempFileName), for
                  // writing: never through a link; synced when it closes, and
                  // its write failures reported then
  ReadWrite = 2,  // an existing file, for reading and writing
  Append = 3,     // an existing file, for writing at its end
};

// --- set-up -------------------------------------------------------------------
// Engine start: slot counter 2, every disk slot closed (files a previous
// start left open are closed), read buffers for slots 0 and 2.
void InitFileTable();

// --- opening and closing ------------------------------------------------------
// Opens spec's file into a disk slot. Always writes the chosen slot to ref
// (0 when every disk slot is open) and clears endFlag. Answers true on
// failure, after reporting it. The open never waits: a file that is no
// regular file (a character device may be appended to) is refused.
// Messages about the file name shownPath when given (the target a
// temporary file will replace), else spec's path.
bool FileOpen(const FileSpec &spec, FileOpenMode mode, FileRef &ref, bool &endFlag,
              std::string_view shownPath = {});
void FileClose(FileRef ref);
// The report of a failed open of `path` in `mode` for the system's `error`
// (file_failures.h codes included), as FileOpen makes it.
void ReportOpenFailure(std::string_view path, FileOpenMode mode, int error);
// Makes the next read refill.
void ResetFileBuffer(FileRef ref);
bool FileSlotIsOpen(FileRef ref);

// A reading slot's buffer, read position and scrambling, set aside while
// something else reads the slot and put back afterwards.
struct ReadBufferState {
  std::vector<unsigned char> bytes;  // the whole buffer; empty when the slot has none
  int32_t readIndex = kBufferEmptyIndex;
  int32_t anchorIndex = kBufferEmptyIndex;
  int64_t anchorOffset = 0;
  int32_t fillCount = 0;
  bool scramble = false;
  uint32_t scrambleState = 0;
};
ReadBufferState SaveReadBuffer(FileRef ref);
void RestoreReadBuffer(FileRef ref, const ReadBufferState &state);

// --- reading --------------------------------------------------------------------
void FillFileBuffer(FileRef ref, bool &endFlag);
// The next character (0..255); see the end rule in file_table.cpp.
void FileReadChar(FileRef ref, int16_t &character, bool &endFlag);
// True while the slot's buffer holds bytes of its last refill not yet read
// other than line ends (what is left after the last line is no statement).
bool FileBufferHasUnread(FileRef ref);
// Reads one line into `line`: stops after a CR (kept), after 255 characters,
// after `count` characters, or at the end. count becomes the length.
void FileReadLine(FileRef ref, int16_t &count, PStr255 &line, bool &endFlag);
// Up to n bytes of the channel's file into destination (a block reader);
// answers the number of bytes taken.
int32_t FileReadChunk(int channel, unsigned char *destination, int32_t n, bool &endFlag);
// The bytes of a disk slot's file from the position its next refill reads
// to the end, the position left as it was; false, after setting `error`,
// when they cannot be read.
bool ReadRestOfFile(FileRef ref, std::string &bytes, int &error);
// Makes a disk slot read `content` from its start in place of the rest of
// its file, which is closed: a file whose characters were converted is read
// from the converted text, every position then counted in it. False, the
// slot unchanged and `error` set, when no such stream can be made.
bool SubstituteFileContent(FileRef ref, std::string_view content, int &error);

// --- writing --------------------------------------------------------------------
// Writes the first count characters of text (scrambled in place first when
// the slot scrambles; a slot that writes UTF-8 scrambles its converted
// copy). Slot 1 goes to the command output.
void FileWriteString(FileRef ref, int16_t count, PStr255 &text);
// Makes a disk slot write its characters in UTF-8 until it is opened again
// (a text model file); slots open writing the engine's own bytes.
void SetFileWritesUtf8(FileRef ref, bool on);

// --- positions ------------------------------------------------------------------
// Moves to an absolute offset; answers true on failure.
bool FileSeek(FileRef ref, int64_t offset);
// The system's position (after the last refill for a reading slot), 0 when
// the slot is not open.
int64_t FileTell(FileRef ref);
int64_t FileSize(FileRef ref);

// --- whole files ----------------------------------------------------------------
bool FileExists(const PStr255 &path, int32_t volume);
// True when the file was deleted or did not exist.
bool DeleteFileSpec(const FileSpec &spec);
// Puts source (a file written under a temporary name) in place of target,
// or, while an abort is pending (a failed write among them), deletes it and
// keeps the target (file_replacement.h).
void ReplaceFile(const FileSpec &source, const FileSpec &target);

// --- error flag -----------------------------------------------------------------
void SetFileError(bool flag);
bool FileErrorOccurred();

// --- scrambling -----------------------------------------------------------------
void SetScrambleState(FileRef ref, uint32_t state);
// Switches scrambling; switching on with alsoBuffer descrambles the unread
// rest of the read buffer at once.
void SetScrambling(FileRef ref, bool on, bool alsoBuffer);

// The FileSpec of the most recent FileOpen, successful or not.
const FileSpec &LastOpenedFile();

}  // namespace vosk

#endif
