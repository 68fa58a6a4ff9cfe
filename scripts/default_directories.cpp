// default_directories.cpp - the model and data directories.
#include "scripts/default_directories.h"

#include <cstring>
#include <string>

#include "runtime/paths.h"
#include "runtime/settings.h"

namespace vosk {

namespace {

// Keeps one fixed buffer for each directory and hands out pointers into it, so a pointer from a
// getter stays valid while the text behind it changes with the next set or init call.
char modelDirectory[kDirectoryBufferSize] = "";
char dataDirectory[kDirectoryBufferSize] = "";

void CopyCut(char (&buffer)[kDirectoryBufferSize], const char *text) {
  // At most 511 characters are taken, which leaves room for the terminator: a 600-character path
  // gives n = 511, and the zero goes into buffer[511].
  size_t n = text == nullptr ? 0 : strnlen(text, kDirectoryBufferSize - 1);
  // The source may be the buffer itself (a caller passing back ModelDirectory).
  if (n > 0) std::memmove(buffer, text, n);
  buffer[n] = '\0';
}

void InitDirectory(char (&buffer)[kDirectoryBufferSize]) {
  std::string initial = ReadUserSetting(kSettingInitialDir);
  CopyCut(buffer, ResolvePath(std::string(kMyDocumentsWord).c_str(), initial.c_str()));
}

}  // namespace

const char *ModelDirectory() { return modelDirectory; }
const char *DataDirectory() { return dataDirectory; }
void SetModelDirectory(const char *directory) { CopyCut(modelDirectory, directory); }
void SetDataDirectory(const char *directory) { CopyCut(dataDirectory, directory); }
void InitModelDirectory() { InitDirectory(modelDirectory); }
void InitDataDirectory() { InitDirectory(dataDirectory); }

}  // namespace vosk
