// optimizer_problem_registry.h - finding a problem from the optimizer
// library's handle (the library's callbacks name problems only by handle).
//
// An engine-wide list, newest first; it does not own the problems. A
// problem enters it when it was loaded with a handle and leaves it when it
// is destroyed; entries still there when the engine library unloads are
// freed then.
#ifndef VOSK_PLUGINS_HOST_OPTIMIZER_PROBLEM_REGISTRY_H
#define VOSK_PLUGINS_HOST_OPTIMIZER_PROBLEM_REGISTRY_H

#include "tools/optimizer-standin/voskopt.h"

namespace vosk {

class LpProblem;

// Puts an entry at the head (a null handle or problem adds nothing).
void RegisterProblem(VoskoptProblem handle, LpProblem *problem);
// The problem of the first entry with the handle; null when none.
LpProblem *FindRegisteredProblem(VoskoptProblem handle);
// Unlinks and frees the problem's entry, when it has one.
void UnregisterProblem(const LpProblem *problem);

}  // namespace vosk

#endif
