/*
** dimensions.h - how a value is dimensioned: its levels, the indexes they run
** along, where an index sits, and whether an index object is a plain list
** over itself.
**
** A level is a ByIndex array with a body; tuples are not levels. Levels are
** followed along the first-element path (element 1 of each level), so a
** ragged value is described by its first branch. None of these operations
** reports a message or changes the values it is given.
**
** DimensionCount and IsSelfIndexedList are called through value
** computation's seams (objects/value_compute_services.h), so that the object
** store counts with the same rule; ConnectArrayBlocks installs the two
** functions below there.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_DIMENSIONS_H
#define VOSK_FUNCTIONS_ARRAY_DIMENSIONS_H

#include <cstdint>

#include "objects/value_compute_services.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The most levels a dimension list holds. */
inline constexpr int32_t kMaxDimensions = 15;

/* A ByIndex array with a body. */
bool IsIndexLevel(const Value &v);

/* Number of levels along the first-element path (0 for anything that is
** not a ByIndex array with a body); an empty level counts and ends the path.
** Saturates at 255. Installed as DimensionCount. */
int32_t CountDimensionLevels(const Value &v);

/* The index id of every level, outermost first; count 0 above 15 levels. */
void DimensionList(const Value &v, IndexIdSet &out);

/* True with the 1-based position of index among the levels; false with
** position 0 when absent or when the value has more than 15 levels. */
bool DimensionPosition(const Value &v, ObjectId index, uint8_t &position);

/* Writes the index id of every level as a Number into numbers (an array
** sized with DimensionCount) at the running counter, which callers start
** at 1; positions outside numbers are skipped. flag ends holding the test
** of the innermost level: its index is a self-indexed list whose element
** list is as long as the level (false for the null index). */
void GatherDimensionIds(const Value &v, Value &numbers, uint16_t &counter, bool &flag);

/* The object's cached result as its own list: the mid result (attribute
** 32), else the probabilistic one (64); an ObjectId there gives that
** object's element list; an array over 0 or another index is relabelled to
** the object. Empty while a stored result text is being parsed. */
void ResultAsOwnList(ObjectId x, Value &out);

/* True when the object's value is a one-level list over the object itself
** (elements may be anything but ByIndex arrays; an empty list counts).
** Installed as IsSelfIndexedList. */
bool TestSelfIndexedList(ObjectId x);

/* True for an array whose elements (one level) are all Numbers; an empty
** array counts; the NullArray and non-arrays do not. */
bool IsArrayOfNumbers(const Value &v);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_DIMENSIONS_H
