// input_file_characters.h - the characters of a script or text model file
// being read.
//
// A file written by an editor on this system is UTF-8; files the engine
// wrote before it wrote UTF-8 hold its own single bytes (Windows-1252). A
// file that is well-formed UTF-8 throughout and holds a byte above 127 is
// read as UTF-8, any other as the engine's own bytes, so older files read
// as they always did. XML model files declare their encoding and are left
// to the XML reader.
#ifndef VOSK_SCRIPTS_INPUT_FILE_CHARACTERS_H
#define VOSK_SCRIPTS_INPUT_FILE_CHARACTERS_H

#include "runtime/file_spec.h"
#include "scripts/io_channels.h"

namespace vosk {

// Makes the text file open on `channel` (the current input, positioned at
// its first statement) read in the engine's characters. False when it
// cannot be: a character the engine cannot hold is reported with its line,
// or a failed read with the system's reason, the file is closed unread and
// the read aborted.
bool ReadInputFileInEngineCharacters(IoChannel channel, const FileSpec &spec);

}  // namespace vosk

#endif
