/*
** counting_functions.cpp - Combinations and Permutations, and the deferred
** warning they give for arguments out of range.
**
** An out-of-range call does not fail: it answers a Warning that the engine
** reports once the object in hand is computed, and then replaces by the
** Number 0. With warnings disabled the 0 comes at once and no object is
** made. Arguments are truncated toward zero as doubles, never narrowed to
** an integer type, so any size is safe; a NaN argument gives NaN.
*/
#include <cmath>

#include "plugins/numerel/gamma_routines.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

namespace {

/* The substitute of every counting warning. A plain Number: it holds no
** engine memory, so it may outlive any engine start. */
const Value zeroValue = [] {
  Value v;
  v.kind = kNumber;
  v.payload.number = 0;
  return v;
}();

/* A deferred warning with a fixed message. Making one tells the engine that
** the evaluation in hand has a warning to report. */
class CountingWarning : public ReportObject {
 public:
  explicit CountingWarning(const char *message) noexcept : message_(message) {
    PluginHost()->SetDeferredErrorFlag();
  }
  Tex MessageText() const override {
    const Value text = PluginHost()->MakeText(message_);
    return ValueAsText(text);
  }
  const Value *SubstituteValue() const override { return &zeroValue; }

 private:
  const char *message_;
};

Value *Warn(Value *result, const char *message) {
  if (PluginHost()->WarningsEnabled() == 0) {
    *result = zeroValue;
    return result;
  }
  CountingWarning *warning = new CountingWarning(message);
  if (warning == nullptr) throw xPluginInsufficientMemory();
  result->SetWarning(warning);
  return result;
}

struct Selection {
  double k;
  double n;
};

Selection ReadSelection(ArrayRef *arguments) {
  return {std::trunc(NumberAt(arguments, 1)), std::trunc(NumberAt(arguments, 2))};
}

}  // namespace

Value *Combinations(Value *result, ArrayRef *arguments) {
  const auto [k, n] = ReadSelection(arguments);
  if (k > n)
    return Warn(result,
                "The first parameter, k, of the Combinations(k,n) function cannot be larger than the second "
                "parameter, n");
  if (n < 0) return Warn(result, "The second parameter of Combinations must be non-negative");
  if (k < 0) return Warn(result, "The first parameter of Combinations must be non-negative");
  // An empty bucket counts no selection at all: 0, as models have always
  // been given, not the 1 of the mathematical convention.
  if (n == 0) return Answer(result, 0);
  // Not rounded: the log-gamma sum is what models have always been given.
  return Answer(result, std::exp(LogGamma(n + 1) - LogGamma(k + 1) - LogGamma(n - k + 1)));
}

Value *Permutations(Value *result, ArrayRef *arguments) {
  const auto [k, n] = ReadSelection(arguments);
  if (std::isnan(k) || std::isnan(n)) return Answer(result, NAN);
  if (k > n)
    return Warn(result,
                "The first parameter, k, of the Permutations(k,n) function cannot be larger than the second "
                "parameter, n");
  if (n == 0) return Answer(result, 0);  // an empty bucket, as for Combinations
  if (k < 0 || n < 0) return Answer(result, 0);
  // The factors n - k + 1 ... n are at least 1 and grow, so the product
  // overflows within a few hundred steps however large k is; once infinite
  // it cannot change, and the loop stops.
  double product = 1.0;
  for (double j = 1; j <= k && !std::isinf(product); ++j) product *= (n - k) + j;
  return Answer(result, product);
}

}  // namespace vosk::numerel
