/*
** text_fields.h - texts written as fields of the current output channel.
**
** Characters go through a caller-owned line buffer that is written out when
** it fills the channel's remaining line width or meets a carriage return,
** so the text model channel (70 columns) receives one line piece at a time.
** A field may be quoted, cut or padded to a width, and written with the
** continuation mark "~" before each carriage return so that the text model
** reader joins the lines again.
*/
#ifndef VOSK_RUNTIME_TEXT_FIELDS_H
#define VOSK_RUNTIME_TEXT_FIELDS_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "runtime/tex.h"

namespace vosk {

/* The channel of text model files, whose "~" runs are escaped. */
inline constexpr int kTextModelOutputChannel = 15;

/* Appends c (dropped when the buffer already holds 255); writes and empties
** the buffer once its length reaches the remaining line width or c is a
** carriage return, which is then followed by a line feed written directly. */
void BufferedWriteChar(char c, PStr255 &buffer);
/* Writes the buffer to the current output channel and empties it. */
void FlushLineBuffer(PStr255 &buffer);

/* Writes a text as one field. The empty text is written as two single
** quotes, whatever quote says. Otherwise the text up to its trimmed length:
** width 0 (or above kTexMaxLength) writes it whole; a positive width cuts
** it or pads it with blanks after it, a negative width cuts it or pads
** before it (at most 80 blanks either way). quote puts single quotes
** around the characters. continuation writes every line end of the text (a
** CR, an LF or a CR LF pair) as "~" and a line end, which the text model
** reader joins back with a CR in between.
**
** With continuation on the text model channel, runs of "~" are escaped so
** that the line reader gives every text back exactly: a run of m followed
** by another character is written as m + m/2 (before a blank an odd run as
** 3(m-1)/2 + 2); a run before a carriage return or at the end of an
** unquoted field as 3m/2, an odd one as 3(m-1)/2 + 1 followed by a blank
** that guards its last "~" from the line end. */
void WriteTextField(const Tex &text, int32_t width, bool quote, bool continuation);

/* Writes a text up to its trimmed length in single quotes with its line
** ends as they are: the form of a text in a definition that is kept as a
** text and parsed again, where a "~" or an added line feed would become
** part of the text. Quotes inside the text are the caller's business. */
void WriteQuotedTextAsIs(const Tex &text);

/* Writes the separator of delimited output (SeparatorChar). */
void WriteSeparator();

}  // namespace vosk

#endif  // VOSK_RUNTIME_TEXT_FIELDS_H
