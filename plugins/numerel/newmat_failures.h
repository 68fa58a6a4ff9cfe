/*
** newmat_failures.h - how a newmat failure reaches the engine.
**
** Debian's newmat throws C++ exceptions. Exhausted memory becomes the
** plug-in's out-of-memory error; any other failure an error carrying
** newmat's own text, its blank lines and the blank lines around it taken
** out so that it reads as one message. The host's exceptions are not
** newmat's and pass through.
*/
#ifndef VOSK_PLUGINS_NUMEREL_NEWMAT_FAILURES_H
#define VOSK_PLUGINS_NUMEREL_NEWMAT_FAILURES_H

#include "newmat.h"
#include "vosk/plugin_host.h"

namespace vosk::numerel {

/* Newmat's text of the failure in hand, tidied. */
[[noreturn]] void ThrowNewmatError();
[[noreturn]] void ThrowNewmatOutOfMemory();

/* Runs `step`, turning newmat's exceptions into the plug-in's. */
template <class Step>
auto WithNewmat(Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const NEWMAT::Bad_alloc &) {
    ThrowNewmatOutOfMemory();
  } catch (const NEWMAT::BaseException &) {
    ThrowNewmatError();
  }
}

}  // namespace vosk::numerel

#endif
