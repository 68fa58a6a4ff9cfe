/*
** call_parsing.h - the hooks through which the grammar parses calls.
**
** The grammar meets a call when an identifier names a built-in function or a
** function object; the argument list itself is parsed by the owner of the
** built-in table and parameter binding, which installs its functions here.
** Until then the defaults report a syntax error, so a call never parses
** silently into something wrong.
*/
#ifndef VOSK_LANGUAGE_CALL_PARSING_H
#define VOSK_LANGUAGE_CALL_PARSING_H

#include <cstdint>
#include <string>

#include "runtime/name_text.h"

#include "vosk/shared_records.h"

namespace vosk {

struct CallParsingServices {
  /* The call of built-in id after its name: result becomes the call tuple.
  ** Must perform the start check of standalone built-ins (and set the
  ** time-offsets flag for a Dynamic that is the first primary). */
  void (*parseBuiltinCall)(int32_t id, Value &result);
  /* The call of a function object (class 5 or 6), already in the reference
  ** list, after its name. */
  void (*parseFunctionCall)(ObjectId function, Value &result);
  /* A table form (46, 79, 80) whose index tuple was just read: reads the
  ** cells that follow and makes result the call with the indexes and the
  ** cell array (Empty on failure). The default leaves the tuple as read. */
  void (*readEditTable)(const Value &indexes, Value &result, int32_t code);
  /* The plug-in (its name in the settings) that defines the unknown name
  ** (lookup form) but is not loaded; empty for none, as the default says. */
  std::string (*unloadedPluginOf)(const NameText &name);
};

/* Installs hooks (null members take the defaults); answers the previous set. */
CallParsingServices InstallCallParsingServices(const CallParsingServices &services);
void ResetCallParsingServices();

void ParseBuiltinCall(int32_t id, Value &result);
void ParseFunctionCall(ObjectId function, Value &result);
void ReadEditTable(const Value &indexes, Value &result, int32_t code);
std::string UnloadedPluginOf(const NameText &name);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_CALL_PARSING_H
