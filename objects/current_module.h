/*
** current_module.h - the module into which objects are created.
**
** One engine-wide id (0 = none). It is not the selected object
** (CurrentObject): the current module is where the script interface
** creates objects and whose name the prompt shows. Entering and leaving
** modules change it; this file only keeps it.
*/
#ifndef VOSK_OBJECTS_CURRENT_MODULE_H
#define VOSK_OBJECTS_CURRENT_MODULE_H

#include "vosk/shared_records.h"

namespace vosk {

ObjectId CurrentModule();
/* Sets it without any check (engine start, module entry). */
void SetCurrentModule(ObjectId id);

}  // namespace vosk

#endif  // VOSK_OBJECTS_CURRENT_MODULE_H
