/*
** attribute_assignment.h - the assignment "att OF obj := expr", which sets
** an attribute of an object from inside an expression.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_ATTRIBUTE_ASSIGNMENT_H
#define VOSK_FUNCTIONS_PROBABILITY_ATTRIBUTE_ASSIGNMENT_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kMessageAttributeOperandNotAttribute = 40181;
inline constexpr int32_t kMessageObjectOperandNotObject = 40182;
inline constexpr int32_t kMessageAttributeCannotBeSet = 40184;   // "%1%" = the attribute
inline constexpr int32_t kMessageAttributeWantsKind = 40185;     // "%1%" attribute, "%2%" kind
inline constexpr int32_t kMessageNoAttributeNamed = 40225;       // "%1%" = the text
inline constexpr int32_t kMessageNoObjectNamedForAssign = 40226; // "%1%" = the text

/* Sets attribute operands[1] of object operands[2] to value. operands is
** the tuple of the "attribute Of object" form: each operand an object, a
** parameter of the running function or a text naming one. Which values an
** attribute takes depends on the attribute; a text attribute given another
** value stores its definition text. Every failure is a reported message
** that aborts the evaluation, and the attribute keeps its value. */
void AssignAttributeOf(const Value &operands, const Value &value);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_ATTRIBUTE_ASSIGNMENT_H
