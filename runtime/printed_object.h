/*
** printed_object.h - the object whose definition or value is being printed.
**
** While it is set, the printer names parameter references by the names of
** that function's parameters, and the object itself is written as the
** reserved word for "the object itself". 0 means no object. It is one
** engine-wide id; PrintedObjectScope sets it for a stretch of printing and
** always leaves 0 behind, also when printing throws.
*/
#ifndef VOSK_RUNTIME_PRINTED_OBJECT_H
#define VOSK_RUNTIME_PRINTED_OBJECT_H

#include "vosk/shared_records.h"

namespace vosk {

ObjectId PrintedObjectOid();
void SetPrintedObjectOid(ObjectId id);

/* Sets the printed object for its lifetime and clears it (to 0, not to the
** value it replaced) at its end. */
class PrintedObjectScope {
 public:
  explicit PrintedObjectScope(ObjectId id) { SetPrintedObjectOid(id); }
  ~PrintedObjectScope() { SetPrintedObjectOid(0); }
  PrintedObjectScope(const PrintedObjectScope &) = delete;
  PrintedObjectScope &operator=(const PrintedObjectScope &) = delete;
};

}  // namespace vosk

#endif  // VOSK_RUNTIME_PRINTED_OBJECT_H
