/*
** module_writer.h - writing a module and everything it holds in the text
** model-file format, and releasing the objects of a model.
**
** A module is written when its file is out of date, while every object is
** forced out, or when it is the open model. Written with changedOnly, an
** unchanged module contributes only the modules inside it that changed;
** written separately, nested modules follow their parent one by one instead
** of appearing inline.
*/
#ifndef VOSK_OBJECTS_MODULE_WRITER_H
#define VOSK_OBJECTS_MODULE_WRITER_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

void WriteObjectText(ObjectId object, int32_t mode, bool changedOnly, bool separately);
/* Takes apart every object of the closed or replaced model, the model
** itself and the model's own attributes. */
void ReleaseModelObjects(ObjectId model);
/* Removes the attributes the model defined for itself (94 to 98): they go
** with the model, so the next one neither offers nor saves them. */
void RemoveUserAttributes();

}  // namespace vosk

#endif  // VOSK_OBJECTS_MODULE_WRITER_H
