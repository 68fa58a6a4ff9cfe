/*
** renamed_definition_faults.cpp - a definition fault told under an object's
** old name, told again when the object takes a new one.
**
** A statement tells the fault of a definition once, where the text is given,
** and a later statement of the object leaves that fault as told. Some
** reports name the object itself ("Definition of Constant C should be a
** number (optional).", a cycle through the object, a text that names it).
** Once the object is renamed (by a Rename, a host's new name, or a
** declaration that takes its name and moves it aside) such a report no
** longer names anything in the model: the fault still stands, and the model
** as it stands (saved and opened again, say) tells it under the new name. So
** the rename tells it so, once: the definition is read again, as a Delete
** reads again the texts that named what it removed, with what it says held;
** that goes out only when it names the object by its new name (otherwise it
** is word for word what was told, and stays told).
*/
#include "objects/renamed_definition_faults.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/definition_changes.h"
#include "objects/definition_state.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/held_output.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

bool NameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

/* Whether the text holds the name as a word of its own, in any case. */
bool NamesAsAWord(std::string_view text, std::string_view name) {
  if (name.empty() || text.size() < name.size()) return false;
  for (size_t at = 0; at + name.size() <= text.size(); ++at) {
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(text[at + k])) ==
             std::tolower(static_cast<unsigned char>(name[k]));
    if (!same) continue;
    if (at > 0 && NameCharacter(text[at - 1])) continue;
    if (at + name.size() < text.size() && NameCharacter(text[at + name.size()])) continue;
    return true;
  }
  return false;
}

std::string HeldText(const HeldWrites &writes) {
  std::string text;
  for (const HeldWrites::Piece &piece : writes.pieces)
    if (!piece.bound) text += piece.text;
  return text;
}

/* The rename stands; the fault told is the definition's, and the host's
** record carries its class as a Delete's does. */
void TellHeld(const HeldWrites &said) {
  SendHeldWrites(said);
  KeepErrorClasses();
  ClearErrorState();
}

}  // namespace

void TellStandingFaultUnderNewName(ObjectId object) {
  if (TheObjectMap().Peek(object) == nullptr || IsAborted()) return;
  // A definition of the wrong type stands, as the question's default answer
  // left it: its check names the object. (Checked again only where it was
  // told: an index's check computes its elements.)
  if (GetAttributeCopy(object, kAttrDefinition).kind != kEmpty) {
    if (!TypeFaultToldOfItsText(object)) return;
    HeldWrites said;
    bool stands;
    const uint16_t recordBefore = HostCallClasses();
    {
      OutputHold hold;
      stands = CheckDefinitionUnderNewClass(object);
      said = hold.Take();
    }
    // Memory that ran out while the check computed is told, as anywhere.
    const bool outOfMemory = HasErrorClass(MessageClass::ResourceError);
    ClearErrorState();
    ForgetHostCallClasses(static_cast<uint16_t>(HostCallClasses() & ~recordBefore));
    if (!stands || outOfMemory) TellHeld(said);
    return;
  }
  if (!DefinitionFaultTold(object)) return;
  const Tex text = GetTextAttribute(object, kAttrDefinitionText);
  if (text.IsEmpty()) return;
  const std::string newName(ObjectName(object).View());
  const bool confirmations = ConfirmationsEnabled();
  SetConfirmationsEnabled(false);
  // What the read records for the host's call counts only when it is told.
  const uint16_t recordBefore = HostCallClasses();
  HeldWrites said;
  {
    OutputHold hold;
    ForgetToldDefinitionFault(object);
    {
      RedoneDefinitions redone;
      SetTextAttribute(object, kAttrDefinitionText, text);
    }
    said = hold.Take();
  }
  SetConfirmationsEnabled(confirmations);
  ClearErrorState();
  ForgetHostCallClasses(static_cast<uint16_t>(HostCallClasses() & ~recordBefore));
  if (TheObjectMap().Peek(object) == nullptr) return;
  // Read again, the text fails as it failed (nothing it names changed with
  // the rename), and its fault stays told.
  definition_state::gDefinitionFaultsTold[object] = std::string(GetTextAttribute(object, kAttrDefinitionText).View());
  if (said.reportClasses != 0 && NamesAsAWord(HeldText(said), newName)) TellHeld(said);
}

}  // namespace vosk
