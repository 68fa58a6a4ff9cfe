/*
** shape_predicates.h - tests of an array value's shape, and the scoped
** change of a system variable.
**
** The shape tests never fail: a Value that is not an array with a body
** simply answers false. They read the array as it stands; the single
** element of a constant array stands for every position.
*/
#ifndef VOSK_EVALUATOR_SHAPE_PREDICATES_H
#define VOSK_EVALUATOR_SHAPE_PREDICATES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Built-in ids of the table forms, whose last argument holds the cells. */
inline constexpr int32_t kBuiltinTable = 46;
inline constexpr int32_t kBuiltinTableForm79 = 79;
inline constexpr int32_t kBuiltinTableForm80 = 80;

/* A call tuple of a table form whose last element is an array over an
** index. */
bool IsTableCall(const Value &v);
/* False when v is not an array with a body; true for length 0 (kind not
** written); otherwise kind is the first element's kind and the answer is
** whether every element has it. */
bool UniformElementKind(const Value &v, int32_t &kind);
/* An array none of whose elements is an array (length 0 included). */
bool IsOneLevelArray(const Value &v);

/* Sets system variable n for the life of the scope; its value before is put
** back at the end. */
class SystemVariableOverride {
 public:
  SystemVariableOverride(int32_t n, double value);
  ~SystemVariableOverride();
  SystemVariableOverride(const SystemVariableOverride &) = delete;
  SystemVariableOverride &operator=(const SystemVariableOverride &) = delete;

 private:
  int32_t number_;
  double saved_;
};

}  // namespace vosk

#endif  // VOSK_EVALUATOR_SHAPE_PREDICATES_H
