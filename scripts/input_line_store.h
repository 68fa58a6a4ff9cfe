// input_line_store.h - the input line store: the one engine-wide line that
// the lexer scans.
//
// A chain of blocks of 255 characters. Every absolute position the engine
// shows or computes (the caret column, the characters left, the length of a
// captured text) counts 255 characters per block: block b (from 1) and
// position p (1 to 255) are (b - 1) x 255 + p. The line reader fills the
// store from a channel, the text setters from a text, and the capture
// channels 17 and 18 append the output they collect; so a capture or a
// scanner reset discards an unread input line.
#ifndef VOSK_SCRIPTS_INPUT_LINE_STORE_H
#define VOSK_SCRIPTS_INPUT_LINE_STORE_H

#include <cstdint>

namespace vosk {

inline constexpr int32_t kLineBlockChars = 255;
// Bytes the store asks the memory headroom for before adding a block.
inline constexpr int64_t kLineBlockBytes = 260;

// One block: chars[0] holds no character, chars[1..255] do.
struct LineBlock {
  unsigned char chars[kLineBlockChars + 1];
  LineBlock *next;  // the following block, null in the last
};

struct InputLineStore {
  LineBlock *head;          // allocated once, never freed
  LineBlock *current;       // block of `position`
  int32_t position;         // 1..255 in the current block; 256 once an append passed the end; 0 after a rewind
  int32_t blockIndex;       // index of the current block (from 1) while reading
  int32_t blocksInUse;      // blocks holding characters, counted while appending
  int32_t lineLength;       // length counter of the line reader and the text setters
  int32_t lastLineBreak;    // absolute position of the last CR read
  // TABs stored after the line ends that interactive input joins: they are
  // characters of the line, though the length counter leaves them out.
  int32_t joinTabs = 0;
  // Set while the line a text parse put aside may be taken back (see
  // InputLineScope); every clearing of the store drops it.
  bool lineAside = false;
};

InputLineStore &LineStore();

// Frees every block after the head and leaves an empty line (a NUL at
// position 1): position 1, block index 1, one block in use, line length
// counter 1, last line break 1.
void ClearInputBuffer();

// Stores c at the position and advances it. Past position 255 a new block is
// chained after the current one, unless a resource error is pending or the
// block cannot be had (then out of memory is reported): the characters that
// follow are stored again from position 1 of the current block.
void AppendToLineStore(char c);

// (blockIndex - 1) x 255 + position.
inline int32_t AbsoluteLinePosition(int32_t blockIndex, int32_t position) {
  return (blockIndex - 1) * kLineBlockChars + position;
}

// The character at an absolute position (1-based); 0 beyond the chain.
unsigned char LineStoreCharAt(int32_t absolute);

// Reads the characters at absolute positions from, from + 1, ... in turn,
// each as LineStoreCharAt gives it, walking the chain once in all.
class LineStoreReader {
 public:
  explicit LineStoreReader(int32_t from);
  unsigned char Next();

 private:
  LineBlock *block_;  // block of the next character; null beyond the chain
  int32_t position_;  // its position in the block; below 1 before the head
};

// Copies the characters from position 1 of the head block onward, up to
// and including the first NUL or n characters, whichever comes first, into
// destination; answers the number copied. The store's position is left at
// the last character copied.
int32_t CopyFromLineStore(char *destination, int32_t n);

}  // namespace vosk

#endif
