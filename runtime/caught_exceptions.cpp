// caught_exceptions.cpp - the message of a caught exception.
#include "runtime/caught_exceptions.h"

#include <exception>
#include <new>
#include <string>

#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/messages.h"

namespace vosk {

namespace {
constexpr const char *kInternalError = "Internal error";
}  // namespace

void ReportCaughtException() {
  // The exception may have left a message half written; it ends here, so
  // the report of the exception stands on its own.
  EndOpenMessages();
  try {
    throw;
  } catch (const std::bad_alloc &) {
    // A refused request for memory is told as every other one is.
    ReportOutOfMemory();
  } catch (const xInsufficientMemory &) {
    ReportOutOfMemory();
  } catch (const std::exception &e) {
    ReportText(std::string(kInternalError) + ": " + e.what(), MessageClass::InternalError);
  } catch (...) {
    ReportCText(kInternalError, MessageClass::InternalError);
  }
}

}  // namespace vosk
