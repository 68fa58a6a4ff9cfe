// system_services.h - small services beside the host hooks: the command
// stream wrappers of the file layer, comma fields, the start-up model, value
// and text resets, the user name, the date text and break polling.
#ifndef VOSK_RUNTIME_SYSTEM_SERVICES_H
#define VOSK_RUNTIME_SYSTEM_SERVICES_H

#include <cstdint>

#include "runtime/mem_handle.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// --- command streams (file slots 0 to 2) ------------------------------------
// Up to count bytes of the command input into buffer; count becomes the
// number delivered. The slot is not passed on.
void CommandInputRead(int16_t slot, int32_t &count, unsigned char *buffer);
bool CommandInputPending();
// Appends the characters of text to the command output.
void CommandOutputWrite(const PStr255 &text, int32_t reserved);
void CommandOutputChar(char character, int32_t reserved);

// --- fields of separated records -------------------------------------------
// The n-th field (n >= 1) of text between separators; empty for an empty
// field and for a field beyond the last.
void PStrField(PStr255 &output, const PStr255 &text, int n, char separator);
void PStrCommaField(PStr255 &output, const PStr255 &text, int n);
// The n-th comma field as a whole number; 0 when it is empty or not one.
int32_t PStrCommaFieldNumber(const PStr255 &text, int n);

// --- start-up model -----------------------------------------------------------
// Reads the start-up model from the home directory as a script (mode 10);
// when it is missing, reports a resource error and shows a message box, and
// the start-up goes on.
void LoadStartupModel();

// --- values and texts -----------------------------------------------------------
// Releases the payload by kind and makes the value Empty.
void ResetValue(Value &value);
void ResetValueAt(int32_t ignored, Value &value);
// Drops one reference of a text body (a count at 0 stays 0) and frees the
// body when the count is 0.
void ReleaseTexBody(TexRep *body, int32_t ignored1, int32_t ignored2);
// The body of a text, or null for the empty text (no body, or length 0).
TexRep *TexBodyOrNull(const Tex &text);
// destination takes source with one more reference, or the empty text when
// source has length 0, so a zero-length body never spreads. The source is
// taken by value and released on return.
void TexCopyNormalized(Tex &destination, Tex source);
// The text of a Text value with one more reference. A null payload gives
// the empty text whatever the kind; any other kind throws xTypeMismatch.
void TextValueTex(Tex &output, const Value &value);
// Exchanges the two bytes of each of the six 16-bit words in the first 12
// bytes of the handle's block; applied twice it restores the block. A null
// handle or a block under 12 bytes is left alone.
void SwapByteBlockWords(MemHandle handle);
PStr255 &ClearPStr(PStr255 &text);

// --- system ---------------------------------------------------------------------
// The login name of the effective user, empty when the system has none.
void CurrentUserName(PStr255 &output);
// Local date and time as "Tue Feb 22 14:05:09 2005" (24 characters).
void CurrentDateTimeText(PStr255 &output);
// Asks the host whether the user asked for a break.
bool UserBreakRequested();
// Polls the abort state at every 512th step (the low 9 bits 0), so that a
// user break reaches a long loop without a poll per step.
void PeriodicAbortCheck(int32_t step);

}  // namespace vosk

#endif
