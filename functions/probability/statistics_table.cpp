/*
** statistics_table.cpp - StatisticByNumber and EvalStatisticsTable.
*/
#include "functions/probability/statistics_table.h"

#include "evaluator/canonical_order.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_block_services.h"
#include "functions/array/array_building.h"
#include "functions/array/ranking.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/probability/sample_fractile_kernels.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/statistics_over_run.h"
#include "objects/definition_texts.h"
#include "objects/object_value.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

constexpr int32_t kReduceMinimum = 13;
constexpr int32_t kReduceMaximum = 14;

// The values double as positions in the selection list: EvalStatisticsTable passes element index i
// straight to StatisticByNumber, so renumbering one changes which flag picks which statistic.
enum StatisticNumber : int32_t {
  kStatMinimum = 1,
  kStatMedian = 2,
  kStatMean = 3,
  kStatMaximum = 4,
  kStatStdDeviation = 5,
  kStatVariance = 6,
  kStatSkewness = 7,
  kStatKurtosis = 8,
};

// Wraps p as a Number and applies the fractile kernel with Run as the index on both sides. The
// kernel writes to a local, so out changes only once it has returned.
void FractileOverRun(const Value &sample, double p, Value &out) {
  Value probability;
  probability.SetNumber(p);
  Value result;
  ApplyOverIndexes(kKernelBuiltin15, sample, probability, kRunIndexOid, kRunIndexOid, result, 1, 1);
  out = result;
}

void ExtremeOverRun(int32_t builtin, const Value &sample, Value &out) {
  Value result;
  BlockServices().reduceOverIndex(builtin, sample, kRunIndexOid, result);
  out = result;
}

// The kind alone is not enough, since an array value can carry a null reference;
// EvalStatisticsTable tests both before it takes lengths or reads elements.
bool IsArrayWithBody(const Value &v) { return v.kind == kArray && !ValueAsArrayRef(v).IsNull(); }

}  // namespace

// Clears out before evaluating x, so the two must be different Values. An abort during that
// evaluation, or a number with no case, leaves out cleared.
void StatisticByNumber(const Value &x, int32_t number, Value &out) {
  out.Clear();
  const bool texts = HasTextSample(CurrentEvalObject());
  Value sample;
  EvaluateValue(x, sample, 1);
  if (IsAborted()) return;
  // For texts the extremes come from fractiles instead of the numeric reductions, and numbers 3
  // and 5 to 8 fall to the default, leaving out cleared.
  if (texts) {
    switch (number) {
      case kStatMinimum: FractileOverRun(sample, 0.0, out); break;
      case kStatMedian: FractileOverRun(sample, 0.5, out); break;
      case kStatMaximum: FractileOverRun(sample, 1.0, out); break;
      default: break;
    }
    return;
  }
  switch (number) {
    case kStatMinimum: ExtremeOverRun(kReduceMinimum, sample, out); break;
    case kStatMedian: FractileOverRun(sample, 0.5, out); break;
    case kStatMean: StatOverRun(kMeanCode, sample, out); break;
    case kStatMaximum: ExtremeOverRun(kReduceMaximum, sample, out); break;
    case kStatStdDeviation: StatOverRun(kStdDeviationCode, sample, out); break;
    case kStatVariance: StatOverRun(kVarianceCode, sample, out); break;
    case kStatSkewness: StatOverRun(kSkewnessCode, sample, out); break;
    case kStatKurtosis: StatOverRun(kKurtosisCode, sample, out); break;
    default: break;
  }
}

void EvalStatisticsTable(const Value &x, Value &out) {
  // Copied before out is cleared, so the call still works when x and out are the same Value.
  const Value kept = x;
  out.Clear();
  if (IsAborted()) return;
  const ObjectId listVariable = SystemVariableObject(kStatisticsDefinitionVariable);
  Value list;
  Value selection;
  ComputeObjectValue(listVariable, list, false);
  ComputeObjectValue(SystemVariableObject(kStatisticsSelectionVariable), selection, false);
  if (IsAborted() || !IsArrayWithBody(list) || !IsArrayWithBody(selection)) return;
  const int32_t n = ArrayLength(list);
  if (n == 0) return;
  Value table;
  MakeEmptyArray(table, n);
  if (IsAborted() || table.kind != kArray) return;
  // With no titled index (0) the table is still built, only without an index of its own.
  const ObjectId index = TitledIndexOfSystemVariable(kStatisticsDefinitionVariable);
  if (index != 0) {
    /* A newly made index has only its definition text; its element list
    ** exists once it is computed, and the table's labels are read from it. */
    Value names;
    ComputeObjectValue(index, names, false);
    if (IsAborted()) return;
    SetArrayIndex(table, index);
  }
  const ArrayRef flags = ValueAsArrayRef(selection);
  int32_t k = 0;
  // i walks the flags while k counts filled positions. With flags 1, 0, 1 and n = 3, statistic 1
  // goes to element 1, statistic 3 to element 2, and element 3 is never set. Once k reaches n,
  // further selections are ignored.
  for (int32_t i = 1; i <= flags.Length() && k < n; ++i) {
    Value flag;
    flags.GetElement(i, flag);
    /* NaN and non-numbers select nothing. */
    if (flag.kind != kNumber || !(flag.payload.number < 0.0 || flag.payload.number > 0.0)) continue;
    ++k;
    Value statistic;
    StatisticByNumber(kept, i, statistic);
    // An abort discards the whole table, including statistics already stored.
    if (IsAborted()) {
      out.Clear();
      return;
    }
    SetArrayValueElement(table, k, statistic);
  }
  /* Statistics of different shapes are spread to one canonical nesting
  ** (a re-nesting of a rectangular value changes nothing). */
  Value canonical;
  // Works into a local so that an abort here leaves out cleared; only the final sort writes the
  // result.
  CanonicalizeValue(table, canonical);
  if (IsAborted()) return;
  SortDimensions(canonical, out);
}

}  // namespace vosk
