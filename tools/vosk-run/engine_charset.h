/*
** engine_charset.h - the engine's single-byte character set (Windows-1252)
** against UTF-8, for vosk-run's edges: the engine's texts stay single-byte
** and only what vosk-run reads and writes is converted.
*/
#ifndef VOSK_RUN_ENGINE_CHARSET_H
#define VOSK_RUN_ENGINE_CHARSET_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/* Writes the UTF-8 form of one engine byte into out (at most 3 bytes) and
** answers its length. Bytes the set leaves unassigned (81, 8D, 8F, 90, 9D)
** become the control characters of the same number, so every byte has a
** form and the text stays valid UTF-8. */
size_t EngineByteToUtf8(unsigned char byte, char out[3]);

/* True when text holds a byte above 127 and is valid UTF-8 throughout: such
** a text is converted; any other is taken as the engine's own bytes. */
bool NeedsConversion(const char *text, size_t length);

/* Converts valid UTF-8 text of length bytes into the engine's bytes, in
** place (the result is never longer), and ends it with a NUL. Answers 0
** when every character has a place in the engine's set; else leaves the
** text as it was and answers the first character that has none, with the
** 1-based line it stands on in *line. */
uint32_t Utf8ToEngine(char *text, size_t *length, unsigned long *line);

/* Writes the name of a character for a message: the character itself in
** UTF-8 and its code point ("'x' (U+4E2D)"). */
void NameCharacter(uint32_t codePoint, char *out, size_t capacity);

#endif
