/*
** argument_index_sets.h - the indexes over which a call with element-wise
** arguments iterates: the dimensions of every array argument whose
** signature letter is 'e', merged ascending into one set of at most 15.
*/
#ifndef VOSK_EVALUATOR_ARGUMENT_INDEX_SETS_H
#define VOSK_EVALUATOR_ARGUMENT_INDEX_SETS_H

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The signature letter of element-wise arguments. */
inline constexpr char kElementwiseLetter = 'e';

/* Empties out and fills it with the dimensions of the element-wise array
** arguments of the tuple. */
void GatherElementwiseIndexIds(const Tex &signature, const Value &tuple, IndexIdSet &out);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ARGUMENT_INDEX_SETS_H
