// default_directories.h - the engine's model and data directories.
//
// The model directory is where script reading and model saving start; the
// data directory is where built-in functions, the console-process function,
// optimizer files and plug-ins look for data files. Both are engine-wide C
// strings of at most 511 characters; longer values are cut.
#ifndef VOSK_SCRIPTS_DEFAULT_DIRECTORIES_H
#define VOSK_SCRIPTS_DEFAULT_DIRECTORIES_H

#include <cstddef>

namespace vosk {

inline constexpr size_t kDirectoryBufferSize = 512;

const char *ModelDirectory();
const char *DataDirectory();
// Copy a C string in (null gives the empty string).
void SetModelDirectory(const char *directory);
void SetDataDirectory(const char *directory);
// The user setting InitialDir resolved against the user's documents folder,
// or the documents folder itself when the setting is empty.
void InitModelDirectory();
void InitDataDirectory();

}  // namespace vosk

#endif
