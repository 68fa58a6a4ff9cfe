/*
** function_calls.h - the argument lists of calls: built-in calls by their
** argument-form group or declared parameters, calls of user-defined and
** plug-in functions, and arguments given by name.
**
** A call parses into a call tuple: an array of the unevaluated arguments in
** parameter order, a left-out argument Empty, labelled with the built-in id
** (TupleOfBuiltin), the plug-in function (TupleOfFunction) or the object
** called (TupleOfObject). The grammar reaches these through its
** call-parsing hooks (ConnectCallParsing).
*/
#ifndef VOSK_LANGUAGE_FUNCTION_CALLS_H
#define VOSK_LANGUAGE_FUNCTION_CALLS_H

#include <cstdint>

#include "language/call_binding.h"
#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The call of built-in id after its name. */
void ParseBuiltinCallArguments(int32_t id, Value &result);
/* "(" arguments ")" against declared parameters, by position or by name;
** trailing left-out optional arguments are cut off. */
void MatchCallArguments(ObjectId function, const ParameterList &parameters, Value &result);
/* True, consuming both, when a valid parameter name and ":" follow;
** otherwise the token is given back as it was scanned. */
bool IsNamedArgument(NameText &name);
/* The call of a class-5 or class-6 function object after its name. */
void ParseFunctionCallArguments(ObjectId function, Value &result);
/* Installs the call parsers into the grammar's hooks. */
void ConnectCallParsing();

}  // namespace vosk

#endif  // VOSK_LANGUAGE_FUNCTION_CALLS_H
