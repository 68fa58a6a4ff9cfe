// name_copying.h - after a rename, the texts of the objects that name the
// renamed object are made to name it by its new identifier.
#ifndef VOSK_HOST_NAME_COPYING_H
#define VOSK_HOST_NAME_COPYING_H

#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// The text with every identifier token whose lookup form is oldName (case
// blind) replaced by newName; every other byte stays as it is. Where the
// text declares a local of the new name, or newNameIsParameter says a
// parameter of the text's function has it, the new name is written in its
// global form ("::" before it). Where oldNameIsParameter says a parameter
// takes the old name, only its global forms change; where a local does, its
// global forms and the plain ones that surely lie outside the local's body
// (before it, in the local's own definition, after its body ends). Where
// globalFormNamesTwin says the global form names a function that keeps the
// old name, the global forms stay.
// Answers false, leaving rewritten empty, when the text must stay as it is:
// nothing in it surely names the object, or it does not lex.
bool RewriteIdentifier(const Tex &text, const NameText &oldName, const NameText &newName, Tex &rewritten,
                       bool newNameIsParameter = false, bool oldNameIsParameter = false,
                       bool globalFormNamesTwin = false);

// The host hook: the object's parameter, definition and check texts are
// rewritten and stored back as records only (their installed twins name the
// object by id and stay). In a function with a parameter named oldName the
// plain name means the parameter: only its global forms change there.
void CopyNameIntoTexts(ObjectId object, const NameText &oldName, const NameText &newName);

}  // namespace vosk

#endif
