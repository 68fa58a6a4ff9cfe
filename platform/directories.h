// directories.h - where the engine finds its own files, in place of the
// Windows, system, home and "My Documents" folders.
#ifndef VOSK_PLATFORM_DIRECTORIES_H
#define VOSK_PLATFORM_DIRECTORIES_H

#include <string>

namespace vosk::platform {

// Name of the string-list file whose presence marks an engine data directory.
inline constexpr const char *kStringListFileName = "quorvel.i";

// Path of the loaded engine library (libvosk.so, or the program that links
// the engine statically), found with dladdr on the engine's own code.
std::string EngineLibraryPath();

// The plug-in folder for an engine library at `libraryPath`: the folder
// "vosk" beside it when there is one (installed layout), else the library's
// own folder (build tree). No trailing separator.
std::string PluginFolderOf(const std::string &libraryPath);

// The engine data directory for an engine library at `libraryPath`:
// <its directory>/<VOSK_LIBDIR_TO_DATADIR> when that directory holds the
// string-list file (installed layout), else the library's own directory
// (build tree, where the build copies data/ beside the library). No trailing
// separator.
std::string EngineDataDirectoryFor(const std::string &libraryPath);

// EngineDataDirectoryFor(EngineLibraryPath()).
std::string EngineDataDirectory();

// The data directory of the configured install prefix (compiled in).
std::string InstalledDataDirectory();

// The user's home directory: $HOME when set and not empty, else the home
// directory of the password database, else "/".
std::string UserHomeDirectory();

// The user's documents folder: $XDG_DOCUMENTS_DIR, else ~/Documents when it
// exists, else the home directory.
std::string UserDocumentsDirectory();

}  // namespace vosk::platform

#endif
