/*
** definition_cycle_screen.h - a quick proof that a newly installed
** definition closes no cycle.
**
** A cycle through an object runs from it along dependants (attribute 16)
** back to it. The lists 15 and 16 are kept as each other's inverse, so the
** same cycle runs from the object along inputs (attribute 15) back to it.
** The screen walks both ways at once, one object a turn each, and answers
** as soon as either walk has run out without meeting the object: no cycle
** then. Its cost is about twice the smaller reach, so a long chain installed
** in either order costs each object a few steps, where the dependants search
** alone walks all of the chain below each newly installed link.
*/
#ifndef VOSK_OBJECTS_DEFINITION_CYCLE_SCREEN_H
#define VOSK_OBJECTS_DEFINITION_CYCLE_SCREEN_H

#include "vosk/shared_records.h"

namespace vosk {

/* True only when the object is sure not to reach itself through its
** dependants; false leaves the question to the full search. Touches no
** visit marks. */
bool ProvesNoDefinitionCycle(ObjectId object);

}  // namespace vosk

#endif  // VOSK_OBJECTS_DEFINITION_CYCLE_SCREEN_H
