/*
** array_block_services.h - what the array building blocks need of layers
** built elsewhere: reductions over an index, the element-wise conditional,
** the kernels of the statistics and distribution built-ins, the discrete
** variable test, and whether a stored result text is being parsed.
**
** Defaults report an internal error (class 6) and leave the result Empty,
** so a missing owner shows up at once; no parse counts as in progress. Owners install their functions once; tests install doubles and
** restore the defaults with ResetArrayBlockServices.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_ARRAY_BLOCK_SERVICES_H
#define VOSK_FUNCTIONS_ARRAY_ARRAY_BLOCK_SERVICES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

struct ArrayBlockServices {
  /* Reduction of value over index by built-in id (26 sum, 14 maximum). */
  void (*reduceOverIndex)(int32_t builtin, const Value &value, ObjectId index, Value &result);
  /* If a Then b Else c, element by element. */
  void (*evaluateIfThenElse)(const Value &a, const Value &b, const Value &c, Value &result);
  /* Kernels at the level of the named indexes. */
  void (*builtin15Kernel)(const Value &a, const Value &b, Value &result);
  void (*builtin64Kernel)(const Value &a, const Value &b, Value &result);
  void (*twoParameterDistribution)(const Value &a, const Value &b, Value &result, int32_t code,
                                   uint8_t sampleMode);
  void (*densityCurveKernel)(const Value &a, const Value &b, Value &result, uint8_t sampleMode);
  void (*cumulativeCurveKernel)(const Value &a, const Value &b, Value &result, uint8_t sampleMode,
                                int32_t interpolation);
  bool (*isDiscreteVariable)(ObjectId object);
  /* True while a stored result text is being parsed. */
  bool (*isParsingStoredResult)();
};

/* The installed services; members are never null. */
const ArrayBlockServices &BlockServices();
/* Installs services (null members take the defaults); answers the previous
** set. */
ArrayBlockServices InstallArrayBlockServices(const ArrayBlockServices &services);
void ResetArrayBlockServices();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_ARRAY_BLOCK_SERVICES_H
