// system_names.h - file names between the engine's characters and the
// system's.
//
// The engine's texts are single bytes of the Windows-1252 set; the file
// system's names are UTF-8. A name crosses here wherever the engine meets
// the system: OsPath converts every path the engine hands over, and a name
// the system gives back (the process's folder, a resolved link, a
// temporary file's name) is converted with EngineFileName.
#ifndef VOSK_RUNTIME_SYSTEM_NAMES_H
#define VOSK_RUNTIME_SYSTEM_NAMES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace vosk {

// The system's (UTF-8) form of a name in the engine's characters.
std::string SystemFileName(std::string_view engineName);

// The engine's form of a name the system gave. False when the name holds a
// character the engine's set has no place for, or bytes that are no UTF-8:
// each such character (or byte) then stands as '?' in `engineName`, and
// `first` is the first of them (a byte that is no UTF-8 as itself).
bool EngineFileName(std::string_view systemName, std::string &engineName, uint32_t &first);

// Reports that the system named a file or folder the engine cannot name:
// the name as the engine can show it and the first character it cannot
// hold ("U+4E2D").
void ReportUnholdableName(std::string_view shown, uint32_t first);

}  // namespace vosk

#endif
