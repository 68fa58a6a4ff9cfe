// unresolved_links.h - include records whose file was not there when read.
//
// A file read into the model may refer to a linked file that cannot be
// found (moved, on a drive not mounted now). No module is read for it, so
// no object carries its record, and a save would drop the reference for
// good. The record is kept here, by the module the reference was read in,
// and the model-file writers write it back in that module's file, so that
// the model, saved and opened again where the file exists, gets its module
// back. The diagram texts the file gave the linked module (its link title
// and description lines) are kept with the record and written with it.
// The list lives as long as the module-file list of the reads.
#ifndef VOSK_SCRIPTS_UNRESOLVED_LINKS_H
#define VOSK_SCRIPTS_UNRESOLVED_LINKS_H

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// The class word and name of the linked module a record refers to (empty
// when it names none); a view into the record.
std::string_view LinkedModuleClassAndName(const Tex &record);
// The name of the linked module a record refers to (empty when it names
// none); a view into the record.
std::string_view LinkedModuleName(const Tex &record);
// Keeps the record, read in the file at `readFrom`, for the module; the
// same record is kept once.
void KeepUnresolvedLink(ObjectId module, const Tex &record, const PStr255 &readFrom);
// A link text (attribute number and value) of a kept record.
using LinkText = std::pair<int32_t, Tex>;

// Keeps the link text the file gives the linked module named `linkedName`
// right after its record, when the module keeps a record for a linked
// file of that name that was not found; false when it keeps none, so the
// name is unknown after all.
bool KeepUnresolvedLinkText(ObjectId module, std::string_view linkedName, int32_t n, const Tex &value);
// The same for the record itself, as an XML include element gives it.
void KeepUnresolvedLinkTextOf(ObjectId module, const Tex &record, int32_t n, const Tex &value);
// The record was read after all: it refers to a module of the model now.
void ForgetUnresolvedLink(const Tex &record);
// The module is deleted: its references go with it.
void ForgetUnresolvedLinksOf(ObjectId module);
void ClearUnresolvedLinks();
// Calls visit for each record kept for the module, oldest first, with the
// file it was read in and its link texts in the order read.
void ForEachUnresolvedLink(
    ObjectId module,
    const std::function<void(const Tex &record, const PStr255 &readFrom, const std::vector<LinkText> &texts)> &visit);

}  // namespace vosk

#endif
