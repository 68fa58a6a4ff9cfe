// caught_exceptions.h - turning an exception caught where a statement, a
// model read or a host call runs into the one message the user sees.
#ifndef VOSK_RUNTIME_CAUGHT_EXCEPTIONS_H
#define VOSK_RUNTIME_CAUGHT_EXCEPTIONS_H

namespace vosk {

// Reports the exception being handled; call it only inside a catch block.
// Memory exhaustion (std::bad_alloc, xInsufficientMemory) is the resource
// error every refused request for memory gives ("Out of memory."), any
// other exception an InternalError ("Internal error: " and its class). Both
// abort, so the statement's remaining work stops and a reader stops as
// after any other aborting error.
void ReportCaughtException();

}  // namespace vosk

#endif
