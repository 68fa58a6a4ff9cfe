/*
** self_registration.h - a plug-in's entry in the engine's settings, written
** by its DllRegisterServer and DllUnregisterServer.
**
** Three roots of the machine scope are tried in order: the two product
** roots "Software\Tavisk\Quorvel\3.0" and "Software\Tavisk\Vosk\3.0", used
** only when present and never created, and the engine's own root
** "SOFTWARE\Tavisk\Vosk\3.1", created when missing, which is the one the
** engine reads its plug-in list from. Under each, "Plugins\<name>" holds
** "Filename" (the library's absolute path) and "Autoload" ("True" or
** "False"). Key names compare without regard to case, so the engine's
** "PlugIns" is the same key.
*/
#ifndef VOSK_PLUGINS_SUPPORT_SELF_REGISTRATION_H
#define VOSK_PLUGINS_SUPPORT_SELF_REGISTRATION_H

#include <cstdint>
#include <string>

namespace vosk {

/* Status results of the two entry points. */
constexpr int32_t kRegistrationDone = 0;
constexpr int32_t kRegistrationFailed = 1;

/* The plug-in library's absolute path (of the code this library is
** compiled into), or "" when it cannot be found. */
std::string PluginLibraryPath();

/* Writes the entry under every root that can be written: 0 when any was,
** else 1. A "Filename" that the settings already give for this library
** (the build's or the installation's machine-wide layer lists it) is not
** written again: only "Autoload" is. A library path of more than 259 characters is not written (the
** engine could not read it back), nor under a settings file whose mode
** bits make it read-only. */
int32_t RegisterPluginLibrary(const char *name);

/* Sets "Autoload" to "False" in every root's entry that exists, keeping the
** key and its "Filename": 0 when any entry was found and written, else 1. */
int32_t UnregisterPluginLibrary(const char *name);

}  // namespace vosk

#endif
