/*
** object_value.h - the one place where an object's value comes into being.
**
** ComputeObjectValue answers the cached result (attribute 0, or 1 for the
** probabilistic value) when one is stored; otherwise it has the definition
** evaluated, times the evaluation, checks the shape of the result, turns a
** list over the unnamed index into an array over the object itself,
** reports deferred warnings, stores the result and, after an evaluation
** error, writes the chain of failing functions. Functions are evaluated at
** every request and never cached.
**
** The engine-wide evaluation state (the warnings-suppressed switch, the
** check flag, the deferred-error flag, the object being computed and the
** nesting depth) is saved on entry and restored on every way out,
** exceptions included, so nested computations each see their own.
*/
#ifndef VOSK_OBJECTS_OBJECT_VALUE_H
#define VOSK_OBJECTS_OBJECT_VALUE_H

#include <cstdint>
#include <vector>

#include "runtime/typed_allocators.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The result is always overwritten; Empty on failure. */
void ComputeObjectValue(ObjectId object, Value &result, bool probabilistic);
/* Leaves the result untouched once the evaluation is aborted. */
void ComputeObjectValueChecked(ObjectId object, Value &result, bool probabilistic);
/* Whether the computation under way failed: a syntax or evaluation error is
** recorded (a break or a quiet stop is no failure). */
bool ComputationFailed();
/* Stores a result in attribute 1 or 0, or in 2 / nowhere inside a Time step
** as system variable 69 says. */
void StoreComputedResult(ObjectId object, const Value &value, bool probabilistic);
/* The storing step of a computation; nothing for a function. */
void StoreOrRecompute(ObjectId object, Value &result, bool probabilistic);
/* Called after a definition changed: those of the objects being computed
** whose results the change emptied (the invalidated list) hand their
** result to the caller without keeping it, since it is the value of a
** definition that no longer stands (a script run by the evaluation changed
** it). The next request computes them afresh. */
void NoteResultsOvertaken(const std::vector<ObjectId> &invalidated);
/* Installs a value computed elsewhere as the object's result. */
void SetComputedValue(ObjectId object, const Value &value, bool probabilistic);
/* Whether the object lies on a cycle of inputs through a Time-step
** definition, searching from object towards target. */
bool OnDynamicCycle(ObjectId object, ObjectId target, bool dynamicSeen);
/* Empties the attribute through SetAttribute unless it is empty already. */
void ClearAttributeIfSet(ObjectId object, int32_t attribute);

/* Calls callback(number, value, user) for every node of an attribute list;
** each node's successor is read before the callback runs. */
void ForEachAttributeNode(AttributeNode *head, void (*callback)(int32_t, Value *, void *), void *user);

/* Set while a check expression is evaluated. */
bool InCheckEvaluation();
void SetInCheckEvaluation(bool on);

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_VALUE_H
