// model_file_header.h - the first lines of a model file: the comment line
// naming user, model and time, the version statement, the obfuscated-stream
// header and "BrowseModeOn"; and the test that tells an XML model file from
// a text one.
//
// The obfuscated-stream header is "OBFUSCATED" and a CR (no LF), a key
// field of 8 capital letters (the 4 bytes of the scramble state, least
// significant first, each as 'A' + high nibble and 'A' + low nibble) and
// "V2.0"; the scrambled body follows at once. It is an encoding that keeps
// a model from being read by eye, not protection.
#ifndef VOSK_SCRIPTS_MODEL_FILE_HEADER_H
#define VOSK_SCRIPTS_MODEL_FILE_HEADER_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/file_table.h"
#include "scripts/io_channels.h"

namespace vosk {

inline constexpr std::string_view kObfuscatedMarker = "OBFUSCATED";
inline constexpr std::string_view kObfuscatedVersion = "V2.0";
inline constexpr int kKeyFieldLength = 8;

// Set once an obfuscated stream was read (later saves are obfuscated too);
// the read-only flag is set by "BrowseModeOn". Both end with the model.
bool ObfuscationFlag();
void SetObfuscationFlag(bool on);
bool ReadOnlyFlag();
void SetReadOnlyFlag(bool on);

// The key field of a scramble state, and the state a key field gives (each
// letter taken as (letter - 'A') mod 256, so any letters give a state).
std::string KeyFieldOfState(uint32_t state);
uint32_t StateOfKeyField(std::string_view key);

// Writes marker, key field and version unscrambled, then scrambles what
// follows with the state.
void WriteObfuscatedHeader(FileRef ref, uint32_t state);
// Reads key field and version after the marker and switches descrambling
// on (also for what is already buffered). From command input no key is
// read: the initial state is used. A short key reports "Premature EOF", a
// wrong version "Bad file format" (command errors); descrambling then
// stays off.
void ReadObfuscatedHeader(FileRef ref, bool fromCommandInput);
// The "OBFUSCATED" statement.
void ObfuscatedStatement();

// The header of a text model file on the current output channel: the
// comment line (only with an open model), the version statement, the
// obfuscated header when the model came obfuscated, "BrowseModeOn" for a
// read-only model, and an empty line.
void WriteModelFileHeader();
// The version statement's line: the command word, a blank and the version.
void WriteVersionStatement(std::string_view version);

// True when the input's first line opens an XML document ("<?xml", or
// "<qorx" followed by a blank or '>'). The file is rewound so that the line
// is read again, past a leading UTF-8 byte-order mark, which is skipped.
// An empty file closes the channel and gives false.
bool IsXmlModelFile(IoChannel channel);
// The test on a first line alone.
bool IsXmlFirstLine(std::string_view line);

}  // namespace vosk

#endif
