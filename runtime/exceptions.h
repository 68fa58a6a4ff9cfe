/*
** exceptions.h - the engine's internal exception classes.
**
** Internal failures travel as exceptions of small named classes, all derived
** from xQuorvelException, and are turned into messages where they are caught.
** They carry no data (the plug-in exceptions excepted: a text, a Value):
** the class is the whole report.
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

#include "vosk/shared_records.h"

namespace vosk {

/* Root of every engine exception. */
class VOSK_SHARED xQuorvelException : public std::exception {
 public:
  const char *what() const noexcept override { return "xQuorvelException"; }
};

/* A Value was read as a kind it does not hold. */
class VOSK_SHARED xTypeMismatch : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xTypeMismatch"; }
};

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

/* Thrown by a plug-in function: its text is reported as an evaluation
** error and the call's value is Empty. */
class VOSK_SHARED xPluginError : public xQuorvelException {
 public:
  explicit xPluginError(const char *text = "") noexcept { SetText(text); }
  const char *what() const noexcept override { return "xPluginError"; }
  const char *Text() const noexcept { return text_; }

 private:
  void SetText(const char *text) noexcept {
    size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < sizeof text_; ++i) text_[i] = text[i];
    text_[i] = 0;
  }
  char text_[256];
};

/* Thrown by a plug-in function: the value it carries becomes the call's
** value. The carried value is a plain (uncounted) kind or one the thrower
** has given a reference the exception owns. */
class VOSK_SHARED xPluginWarning : public xQuorvelException {
 public:
  explicit xPluginWarning(const Value &value) noexcept : value_(value) {}
  const char *what() const noexcept override { return "xPluginWarning"; }
  const Value &Carried() const noexcept { return value_; }

 private:
  Value value_;
};

/* Thrown by a plug-in function: the evaluation ends quietly, Empty. */
class VOSK_SHARED xPluginQuietAbort : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xPluginQuietAbort"; }
};

}  // namespace vosk

#endif  // VOSK_RUNTIME_EXCEPTIONS_H
