/*
** current_object_result.h - whether the object being computed already has
** a cached result.
**
** One-time warnings about a computation are given only on an object's first
** computation, while it has neither a mid nor a probabilistic result.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_CURRENT_OBJECT_RESULT_H
#define VOSK_FUNCTIONS_PROBABILITY_CURRENT_OBJECT_RESULT_H

namespace vosk {

/* True when the object being computed has neither attribute 0 nor 1 (also
** when no object is being computed). */
bool CurrentObjectHasNoResult();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_CURRENT_OBJECT_RESULT_H
