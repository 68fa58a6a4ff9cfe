// shared_linked_modules.h - linked modules that more than one file includes.
//
// A linked module's file is read once: a second file that includes it
// finds it loaded and reads nothing, and a merge that reads it again moves
// the module into the module of the second file. Either way only one module
// holds it in its contents, and a save would write its include in that
// module's file alone: the other file, opened by itself later, would no
// longer find the module its objects use. Each other module that a file
// said includes it is kept here, and the model-file writers write the
// include in that module's file too. The list lives as long as the
// module-file list of the reads.
#ifndef VOSK_SCRIPTS_SHARED_LINKED_MODULES_H
#define VOSK_SCRIPTS_SHARED_LINKED_MODULES_H

#include <functional>

#include "vosk/shared_records.h"

namespace vosk {

// Keeps that `holder` includes the linked module `linked` as well; the same
// pair is kept once.
void KeepSharedLinkedModule(ObjectId holder, ObjectId linked);
// The module is deleted: its pairs go with it, as holder or as linked module.
void ForgetSharedLinkedModulesOf(ObjectId module);
void ClearSharedLinkedModules();
// Calls visit, oldest first, for each linked module kept for `holder` that
// still exists as a module of a file of its own and that the holder's own
// contents do not hold already (nor the module the holder lies in).
void ForEachSharedLinkedModule(ObjectId holder, const std::function<void(ObjectId linked)> &visit);

}  // namespace vosk

#endif  // VOSK_SCRIPTS_SHARED_LINKED_MODULES_H
