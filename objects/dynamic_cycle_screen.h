/*
** dynamic_cycle_screen.h - which objects need no search for a dynamic cycle.
**
** Before an object is computed, OnDynamicCycle walks every chain of inputs
** upstream of it, installing definitions not yet installed on the way. For
** an object that reaches itself through no chain of inputs and whose
** upstream definitions are all installed, that walk answers false and
** changes nothing; the screen finds those objects for the whole table at
** once and keeps the answer until something the walk reads changes: an
** installed definition, an input list, an object's existence or class.
** Every writer of those calls NoteDefinitionStructureChanged.
**
** The screen is built only when no change came between two questions in a
** row, so a run of changes (a model being read, definitions installed one
** by one) costs no more than the walks it replaces.
*/
#ifndef VOSK_OBJECTS_DYNAMIC_CYCLE_SCREEN_H
#define VOSK_OBJECTS_DYNAMIC_CYCLE_SCREEN_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Drops the screen's answers: a definition, an input list, or an object's
** existence or class changed. */
void NoteDefinitionStructureChanged() noexcept;

/* True only when OnDynamicCycle(object, object, false) is sure to answer
** false without installing any definition; false means "walk". */
bool SurelyOffDynamicCycle(ObjectId object);

/* The count of changes noted so far (tests watch it). */
uint64_t DefinitionStructureGeneration() noexcept;

}  // namespace vosk

#endif  // VOSK_OBJECTS_DYNAMIC_CYCLE_SCREEN_H
