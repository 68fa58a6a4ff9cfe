/*
** format_services.h - the services of other engine layers that number
** formats, number output and the text functions call.
**
** The system variables, the names of built-in objects and the attribute
** store live in layers built later, so these files reach them only through
** this table of hooks. The catalogue, the abort state, the output channel
** and the settings are reached through it too, so that tests can set the
** style codes, abort a long split, capture what is written and leave the
** settings alone. Defaults:
**   - system variables read their defaults (1 is 4, 41 is 0, others 0);
**   - catalogue texts come from the string-list catalogue;
**   - the truth words are "True" and "False";
**   - every attribute text is empty;
**   - the abort state is the error state's;
**   - output goes to the current output channel;
**   - the locale separators are read from the settings.
** Connecting a real service is a change of one entry in format_services.cpp.
**
** Tests replace entries and restore the table afterwards.
*/
#ifndef VOSK_RUNTIME_FORMAT_SERVICES_H
#define VOSK_RUNTIME_FORMAT_SERVICES_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

struct FormatServices {
  /* Current value of a system variable. */
  int32_t (*systemVariable)(int32_t number);
  /* Catalogue text (list, item), cut to 255 characters. */
  void (*catalogueText)(uint16_t list, uint16_t item, PStr255 &out);
  /* The identifier of the truth word: system variable 76 for true, 77 for
  ** false. */
  void (*truthWord)(bool truth, PStr255 &out);
  /* The text of an attribute of an object, cut to 255 characters. */
  void (*attributeText)(ObjectId object, int32_t attribute, PStr255 &out);
  /* True once the current evaluation is to stop (a user break, an error). */
  bool (*isAborted)();
  /* Writes characters to the current output channel. */
  void (*writeString)(const PStr255 &text);
  /* Reads the locale's separators at engine start (LoadNumberStyles). */
  void (*readLocaleSettings)();
};

/* The hooks in use; engine start and tests may change entries. */
FormatServices &CurrentFormatServices();
/* The defaults, for restoring the table. */
const FormatServices &DefaultFormatServices();

}  // namespace vosk

#endif  // VOSK_RUNTIME_FORMAT_SERVICES_H
