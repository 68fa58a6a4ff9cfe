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
#include "objects/written_table_shapes.h"
#include "runtime/error_state.h"
#include "runtime/held_output.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

std::string HeldText(const HeldWrites &writes) {
  std::string text;
  for (const HeldWrites::Piece &piece : writes.pieces)
    if (!piece.bound) text += piece.text;
  return text;
}

/* Runs step with what it writes held, then clears the error state and drops
** what it added to the host call's record: both count only once told.
** Answers what was held; *classes gets the classes the step left standing. */
template <class Step>
HeldWrites RunHeld(Step &&step, uint16_t *classes) {
  const uint16_t recordBefore = HostCallClasses();
  HeldWrites said;
  {
    OutputHold hold;
    step();
    said = hold.Take();
  }
  *classes = EngineErrorState().classBits;
  ClearErrorState();
  ForgetHostCallClasses(static_cast<uint16_t>(HostCallClasses() & ~recordBefore));
  return said;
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
    bool stands = true;
    uint16_t classes = 0;
    const HeldWrites said = RunHeld([&] { stands = CheckDefinitionUnderNewClass(object); }, &classes);
    // Memory that ran out while the check computed is told, as anywhere.
    if (!stands || (classes & ClassBit(MessageClass::ResourceError)) != 0) TellHeld(said);
    return;
  }
  if (!DefinitionFaultTold(object)) return;
  const Tex text = GetTextAttribute(object, kAttrDefinitionText);
  if (text.IsEmpty()) return;
  const std::string newName(ObjectName(object).View());
  const bool confirmations = ConfirmationsEnabled();
  SetConfirmationsEnabled(false);
  uint16_t classes = 0;
  const HeldWrites said = RunHeld(
      [&] {
        ForgetToldDefinitionFault(object);
        RedoneDefinitions redone;
        SetTextAttribute(object, kAttrDefinitionText, text);
      },
      &classes);
  SetConfirmationsEnabled(confirmations);
  if (TheObjectMap().Peek(object) == nullptr) return;
  // Read again, the text fails as it failed (nothing it names changed with
  // the rename), and its fault stays told.
  definition_state::gDefinitionFaultsTold[object] = std::string(GetTextAttribute(object, kAttrDefinitionText).View());
  if (said.reportClasses != 0 && NamesWord(HeldText(said), newName)) TellHeld(said);
}

}  // namespace vosk
