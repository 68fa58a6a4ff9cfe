/*
** object_prompt_hooks.h - asking the script input for an object of a class.
**
** The prompts read the next name of the script input (or ask the user when
** input is interactive) and belong to the scripts layer, which installs
** them here. The defaults answer that no object was given.
*/
#ifndef VOSK_OBJECTS_OBJECT_PROMPT_HOOKS_H
#define VOSK_OBJECTS_OBJECT_PROMPT_HOOKS_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

struct ObjectPromptHooks {
  /* An object of the class; the current object is the default when it is of
  ** that class. 0 when none is given. */
  ObjectId (*promptForObjectDefault)(int32_t classCode, const PStr255 &prompt);
  /* An object of the class with the given default; 0 when none is given. */
  ObjectId (*promptForObject)(int32_t classCode, const PStr255 &prompt, ObjectId defaultObject);
  /* A yes/no argument of the statement: read from the statement when it is
  ** written there, else asked. The default asks as seam::AskYesNo does. */
  bool (*readYesNoArgument)(const PStr255 &prompt, bool defaultYes);
};

ObjectPromptHooks &TheObjectPromptHooks();
/* Installs hooks (null members take the defaults); answers the previous set. */
ObjectPromptHooks InstallObjectPromptHooks(const ObjectPromptHooks &hooks);

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_PROMPT_HOOKS_H
