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

// A capture into one 255-character string, on a stack of its own.
void BeginStringCapture();
void EndStringCapture(PStr255 &captured);

}  // namespace vosk

#endif
