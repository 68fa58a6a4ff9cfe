/*
** evaluation_reports.h - telling the user about trouble met while an
** object's value was computed.
**
** Operations that meet a problem they do not stop for leave a Warning value
** in their result; it is reported once, when the computation of the object
** holding it ends, and then replaced by its substitute value. A Warning
** recorded during a computation names the object and lets the user stop,
** go on or switch warnings off. An evaluation error that unwinds through
** user functions collects them and writes the chain when it reaches an
** object that is not a function.
*/
#ifndef VOSK_OBJECTS_EVALUATION_REPORTS_H
#define VOSK_OBJECTS_EVALUATION_REPORTS_H

#include "vosk/shared_records.h"

namespace vosk {

/* The first deferred warning in the value (borrowed), null when none. */
ReportObject *FindDeferredError(const Value &value);
/* Replaces every Warning value by its substitute, in place. */
void ResolveDeferredErrors(Value &value);
/* Reports the warning's message now, as a Warning (cut to 255 characters);
** for a caller that replaces a Warning value by something made from its
** substitute, so that the Warning no longer reaches the end of the
** computation to be reported there. */
void ReportWarningMessage(const ReportObject &report);
/* Reports the first deferred warning (when warnings are on) and resolves all. */
void ReportDeferredError(Value &value);
/* Names the object in which a warning arose and asks how to go on. */
void ReportErrorObject(ObjectId object);
/* Collects a failing function, or writes the chain for any other object
** (on a line of its own; nothing when no function failed). */
void AppendCallStack(ObjectId object);
/* Empties the chain of failing functions without writing it. */
void ClearFunctionCallChain();

}  // namespace vosk

#endif  // VOSK_OBJECTS_EVALUATION_REPORTS_H
