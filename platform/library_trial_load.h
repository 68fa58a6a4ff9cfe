// library_trial_load.h - a first load of a library in a child process, so
// that a file whose damage makes the system's loader fault ends the child
// and not the host.
//
// The loader trusts a library's dynamic section: a damaged entry makes it
// follow a wild address, or stop the whole process with an "inconsistency"
// exit, inside dlopen, where no error return is possible. The header and
// segment checks of shared_object_file.h catch files cut short; this
// catches the rest by loading the file once where a fault costs nothing: a
// forked child opens it as the real load will (RTLD_NOW | RTLD_LOCAL) and
// looks up the exports the host will ask for, closes it again (its
// finalisers run, as they will at the host's exit) and tells the parent
// through a pipe that all this came back, whatever dlopen answered (an
// ordinary refusal is safe to meet again in the host, which then gets the
// loader's own reason). Ending any other way, or not within the time
// allowed, is the verdict "damaged".
//
// The child runs the library's initialisers, as the real load will, with
// its standard streams on /dev/null, the fault signals at their default
// action and no exit handlers. Verdicts are kept per file identity
// (device, inode, size, modification time), so a file is tried once per
// process however often engines start; a name without a slash (found by
// the loader's search) is tried at every request.
#ifndef VOSK_PLATFORM_LIBRARY_TRIAL_LOAD_H
#define VOSK_PLATFORM_LIBRARY_TRIAL_LOAD_H

#include <span>
#include <string>

namespace vosk::platform {

// True when the library `name` (a path, or a bare name for the loader's
// search) can be handed to dlopen in this process, and `exports` looked up
// in it, without risk to the process.
// Otherwise false, with `why` saying what went wrong in a few words. When
// no child can be made (a limit on processes) the answer is true, as the
// load was before there were trials, and nothing is kept.
bool LoadsWithoutHarm(const std::string &name, std::span<const char *const> exports, std::string &why);

}  // namespace vosk::platform

#endif
