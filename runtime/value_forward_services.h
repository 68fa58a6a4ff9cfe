/*
** value_forward_services.h - temporary stand-ins for text bodies and the
** exception classes, used by the values, arrays and lists until those
** services exist in the engine; the error state is the engine's own. Each stand-in has the
** name and contract of the real service so that replacing it is a deletion.
*/
#ifndef VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H
#define VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H

#include <cstddef>
#include <cstdint>

#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The text handle: a counted TexRep, null for the empty text. */
class Tex {
 public:
  Tex() noexcept : rep_(nullptr) {}
  TexRep *Rep() const noexcept { return rep_; }

 private:
  TexRep *rep_;
};

class VOSK_SHARED xQuorvelException {
 public:
  virtual ~xQuorvelException();
};
class VOSK_SHARED xTypeMismatch : public xQuorvelException {};
class VOSK_SHARED xStack : public xQuorvelException {};
class VOSK_SHARED xStackEmpty : public xStack {};

}  // namespace vosk

#endif  // VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H
