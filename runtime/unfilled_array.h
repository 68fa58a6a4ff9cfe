/*
** unfilled_array.h - a new array whose elements are left unwritten, for a
** writer that fills every one in a single pass over fresh memory.
*/
#ifndef VOSK_RUNTIME_UNFILLED_ARRAY_H
#define VOSK_RUNTIME_UNFILLED_ARRAY_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* A new non-constant array of count elements, ByIndex over 0, as
** MakeArray(count, false) except that the block is not zeroed first. Until
** every element holds a Value (Empty included) nothing may read, release
** or free the body: the caller writes them all, or zero-fills the rest
** (an all-zero Value is Empty) before it lets go. The NullArray when
** MakeArray would give it, with the same reports. */
ArrayRef MakeUnfilledArray(int32_t count) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_UNFILLED_ARRAY_H
