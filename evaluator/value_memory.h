/*
** value_memory.h - the bytes a value uses, and names from C texts.
**
** ValueMemorySize answers what the memory statistics and MEMORYINUSEBY
** report. The figures are those of the engine's original 32-bit records
** (a Value 12 bytes, an expression node 24, an array body 26, a text body
** 14 plus its characters), never sizeof of our records, so reported sizes
** stay the same on every platform.
*/
#ifndef VOSK_EVALUATOR_VALUE_MEMORY_H
#define VOSK_EVALUATOR_VALUE_MEMORY_H

#include <cstdint>

#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Bytes of v with everything it holds. Throws xTypeMismatch for kind 13. */
int32_t ValueMemorySize(const Value &v);

/* At most 20 characters of a NUL-terminated text, blank padded, case kept. */
NameText &CopyToNameText(NameText &name, const char *text);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_VALUE_MEMORY_H
