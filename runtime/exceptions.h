/*
** exceptions.h - the engine's internal exception classes.
**
** Internal failures travel as exceptions of small named classes, all derived
** from xQuorvelException, and are turned into messages where they are caught.
** They carry no data: the class is the whole report. The root, the type
** mismatch and the plug-in exceptions (a text, a Value) belong to the
** plug-in contract and live in vosk/plugin_host.h.
**
** The classes cross into plug-ins (a plug-in may throw or catch them), so
** they have default visibility and are defined entirely in this header: each
** library then emits the same vague-linkage type information, which the C++
** runtime matches by name across library boundaries. Do not give them an
** out-of-line key function; plug-ins link against no engine library.
*/
#ifndef VOSK_RUNTIME_EXCEPTIONS_H
#define VOSK_RUNTIME_EXCEPTIONS_H

#include <cstddef>
#include <exception>

#include "vosk/plugin_host.h"  // xQuorvelException, xTypeMismatch, the xPlugin* family
#include "vosk/shared_records.h"

namespace vosk {

/* A null object reference or a missing object was dereferenced. */
class VOSK_SHARED xNullDereference : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xNullDereference"; }
};

/* A work buffer or result of a built-in function could not be allocated;
** the evaluator turns it into a message. */
class VOSK_SHARED xInsufficientMemory : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xInsufficientMemory"; }
};

/* A value stack or pair stack was misused. */
class VOSK_SHARED xStack : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xStack"; }
};

/* An entry was taken from an empty stack. */
class VOSK_SHARED xStackEmpty : public xStack {
 public:
  const char *what() const noexcept override { return "xStackEmpty"; }
};

}  // namespace vosk

#endif  // VOSK_RUNTIME_EXCEPTIONS_H
