/*
** attribute_reading.h - AttribGet: reading an attribute of an object
** inside an expression (also the form "attribute Of object").
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_ATTRIBUTE_READING_H
#define VOSK_FUNCTIONS_PROBABILITY_ATTRIBUTE_READING_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kAttribGetId = 54;
inline constexpr int32_t kMessageNoObjectForAttribGet = 40093;

/* result := attribute args[1] of object args[2], the arguments as written.
** The attribute is an attribute object or its name as a text; a name that
** is no attribute gives Empty without a message. The object is an object,
** its name as a text, or an expression giving one; an array of either
** gives an array of attributes over the array's index. Reading a hidden
** definition gives a Warning (HiddenDefinitionReport). */
void EvalAttribGet(const Value &args, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_ATTRIBUTE_READING_H
