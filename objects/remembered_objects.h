/*
** remembered_objects.h - object ids the evaluator and the printer consult
** often enough to keep at hand, and the start modules.
**
** All are zero until set. ResetEvaluationContext clears them at engine
** start; the objects of built-in function 82 and system variable 64 are then
** fetched on first use, and the start modules are remembered when engine
** start has made them.
*/
#ifndef VOSK_OBJECTS_REMEMBERED_OBJECTS_H
#define VOSK_OBJECTS_REMEMBERED_OBJECTS_H

#include "vosk/shared_records.h"

namespace vosk {

/* Clears the remembered ids and loads the number fill text (kept by the
** number formats). */
void ResetEvaluationContext();

void SetSysvar63Object(ObjectId id);
ObjectId Sysvar63Object();
/* The object of built-in function 82 (placeholder definitions). */
ObjectId Builtin82Object();
/* True for an array (not the NullArray) that is a call tuple (descriptor
** kind 3 or 4) of built-in function 82; false while that object does not
** exist. */
bool IsCallOfBuiltin82(const Value &value);
/* False while the object of system variable 64 does not exist; otherwise
** true for Empty and for an ObjectId value naming that object. */
bool IsEmptyOrSysvar64Reference(const Value &value);
/* The Time index: the object of system variable 0. */
ObjectId TimeIndexOid();

/* The three start modules made at engine start. */
void SetStartModules(ObjectId module1, ObjectId module3, ObjectId module4);
ObjectId StartModule1();
ObjectId StartModule3();
ObjectId StartModule4();
/* True for a non-zero id of one of the start modules. */
bool IsStartModule(ObjectId id);

}  // namespace vosk

#endif  // VOSK_OBJECTS_REMEMBERED_OBJECTS_H
