// unresolved_links.h - include records whose file was not there when read.
//
// A file read into the model may refer to a linked file that cannot be
// found (moved, on a drive not mounted now). No module is read for it, so
// no object carries its record, and a save would drop the reference for
// good. The record is kept here, by the module the reference was read in,
// and the model-file writers write it back in that module's file, so that
// the model, saved and opened again where the file exists, gets its module
// back. The list lives as long as the module-file list of the reads.
#ifndef VOSK_SCRIPTS_UNRESOLVED_LINKS_H
#define VOSK_SCRIPTS_UNRESOLVED_LINKS_H

#include <functional>

#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// Keeps the record, read in the file at `readFrom`, for the module; the
// same record is kept once.
void KeepUnresolvedLink(ObjectId module, const Tex &record, const PStr255 &readFrom);
// The record was read after all: it refers to a module of the model now.
void ForgetUnresolvedLink(const Tex &record);
// The module is deleted: its references go with it.
void ForgetUnresolvedLinksOf(ObjectId module);
void ClearUnresolvedLinks();
// Calls visit for each record kept for the module, oldest first, with the
// file it was read in.
void ForEachUnresolvedLink(ObjectId module,
                           const std::function<void(const Tex &record, const PStr255 &readFrom)> &visit);

}  // namespace vosk

#endif
