/*
** sampler_family.cpp - built-ins 97 to 106 routed to their kernels.
*/
#include "functions/probability/sampler_family.h"

#include "evaluator/builtin_families.h"
#include "functions/probability/continuous_distributions.h"
#include "functions/probability/discrete_distributions.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"

namespace vosk {

namespace {

using Kernel = void (*)(const Value &args, Value &result, bool sampleMode);

struct SamplerEntry {
  int32_t id;
  Kernel kernel;
};

// Searched by id from the top, so rows may stand in any order; if two shared an id, the first
// would win.
constexpr SamplerEntry kSamplers[] = {
    {97, EvalPoisson},   {98, EvalBinomial},  {99, EvalGeometric},    {100, EvalHypergeometric},
    {101, EvalGamma},    {102, EvalStudentT}, {103, EvalChiSquared},  {104, EvalWeibull},
    {105, EvalExponential}, {106, EvalLogistic},
};

}  // namespace

void EvalSamplerFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  for (const SamplerEntry &entry : kSamplers) {
    if (entry.id == id) {
      // The kernel reads this copy, so writing result cannot disturb the argument even when the
      // caller passes one Value for both.
      const Value kept = args;
      try {
        entry.kernel(kept, result, mode != 0);
      } catch (const xInsufficientMemory &) {
        /* A table or cache too large for memory: reported, no result. */
        ReportOutOfMemory();
        // The kernel may have thrown with result partly written.
        result.Clear();
      }
      return;
    }
  }
  // Reached when no row matches; result keeps whatever the caller had in it.
  ReportUnhandledBuiltin(id);
}

}  // namespace vosk
