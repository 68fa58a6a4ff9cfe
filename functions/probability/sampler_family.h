/*
** sampler_family.h - the family evaluator of the distributions POISSON to
** LOGISTIC (built-ins 97 to 106).
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLER_FAMILY_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLER_FAMILY_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* args: the one evaluated argument of POISSON, GEOMETRIC, STUDENTT,
** CHISQUARED and EXPONENTIAL; the argument tuple of the others. */
void EvalSamplerFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLER_FAMILY_H
