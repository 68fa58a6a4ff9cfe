// output_capture.h - output captured into a text.
//
// The capture channels 17 and 18 append what is written to them to the
// input line store; a capture takes whichever of the two is not current, so
// captures nest. Ending a capture stores a NUL and turns the store's
// characters, up to and including that NUL, into a Tex. Starting one resets
// the scanner (the unread input line is discarded and the error state
// cleared, a pending resource error excepted).
//
// The scope object OutputCapture (runtime/output_sink.h) ends in
// BeginCaptureRecord / EndCaptureRecord; BeginOutputCapture and
// EndOutputCapture are the same on the output channel stack.
#ifndef VOSK_SCRIPTS_OUTPUT_CAPTURE_H
#define VOSK_SCRIPTS_OUTPUT_CAPTURE_H

#include <cstdint>
#include <string>

#include "runtime/pstr255.h"
#include "runtime/tex.h"

namespace vosk {

// The scope object's two ends: the record holds the lexer state, the
// output channel to restore and, when captures nest, the outer capture's
// text so far.
void *BeginCaptureRecord();
void EndCaptureRecord(void *record, Tex &receiver);

void BeginOutputCapture();
void EndOutputCapture(Tex &receiver);

// A text of the store's characters from position 1 up to and including the
// first NUL, at most n of them; n = 1 (or less) gives the empty text. The
// store's position is left at the last character copied.
Tex TexFromLineStore(int32_t n);

// A parse borrows the line store that a capture in progress collects into.
// While a shelter lives the store is free for the parse, and what the
// capture collects meanwhile (a report of the parse, say) is held aside:
// written into the store it would overwrite the text being parsed from the
// parse's position on. At its end the store holds again what the capture
// had collected, followed by what it collected inside the shelter, so
// output written before a definition is read in the middle of a capture (a
// label list read as a table is printed) is neither lost nor mixed with
// the text parsed. Only the outermost shelter opened since the capture
// began keeps anything: inside it the store holds a parse's text, not a
// capture's.
class CaptureShelter {
 public:
  CaptureShelter();
  ~CaptureShelter();
  CaptureShelter(const CaptureShelter &) = delete;
  CaptureShelter &operator=(const CaptureShelter &) = delete;

 private:
  bool keeping_ = false;
  std::string kept_;
  int outerSheltered_ = 0;     // the capture an outer shelter gave its store to
  std::string outerWritten_;  // what that capture had collected aside
};

// A script file read while a capture collects: each line the reader takes
// from the file clears the line store, and with it what the capture had
// collected. While this scope lives, what the capture collects (its
// statements' output) is held aside; at its end the store holds the
// capture's earlier characters followed by that output, so the capture
// keeps both. Captures begun inside the scope collect as usual. Nothing
// happens when no capture into the store is collecting, or when an outer
// scope already holds the same capture aside.
class CaptureHeldAcrossRead {
 public:
  CaptureHeldAcrossRead();
  ~CaptureHeldAcrossRead();
  CaptureHeldAcrossRead(const CaptureHeldAcrossRead &) = delete;
  CaptureHeldAcrossRead &operator=(const CaptureHeldAcrossRead &) = delete;

 private:
  bool holding_ = false;
  std::string kept_;  // the capture's characters before the read
};

// Takes a character written to a capture channel when the capture it
// belongs to is held aside or has lent its store to a parse; false when
// the store is to take it.
bool HoldCapturedChar(char c);

// A capture into one 255-character string, on a stack of its own.
void BeginStringCapture();
void EndStringCapture(PStr255 &captured);

}  // namespace vosk

#endif
