/*
** sample_table_dispatch.cpp - DispatchSampleTableGroup and
** DispatchSystemBuiltins.
*/
#include "functions/probability/sample_table_dispatch.h"

#include "evaluator/builtin_families.h"
#include "functions/array/cumulation.h"
#include "functions/probability/attribute_reading.h"
#include "functions/probability/density_tables.h"
#include "functions/probability/index_functions.h"
#include "functions/probability/sample_correlation.h"
#include "functions/probability/sample_fractile_kernels.h"
#include "functions/probability/statistics_over_run.h"
#include "functions/probability/statistics_table.h"
#include "functions/probability/truncate_below.h"
#include "functions/probability/value_helpers.h"
#include "runtime/array.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

/* The built-in that gives its argument back. */
constexpr int32_t kIdentityId = 85;

/* The first argument of the call as written; Empty when there is none. */
Value FirstArgumentAsWritten(const Value &call) {
  Value first;
  // A call that is no array leaves first Empty, which EvalFractileTable takes as naming no
  // variable.
  if (call.kind == kArray && ValueAsArray(call) != nullptr) ValueAsArrayRef(call).GetElement(1, first);
  return first;
}

}  // namespace

void DispatchSampleTableGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  // Copied before result is cleared, so that a caller may pass one Value as both args and result
  // without losing the arguments.
  const Value kept = args;
  result.Clear();
  // A pending abort leaves the result Empty and runs no built-in.
  if (IsAborted()) return;
  switch (id) {
    case kGetFractileId: EvalGetFractile(kept, result, mode); break;
    case kCumulativeFromDensityId: EvalCumulativeFromDensity(kept, result, mode); break;
    case kAreaBetweenId: EvalAreaBetween(kept, result, mode); break;
    case kNormalizeDensityId: EvalNormalizeDensity(kept, result, mode); break;
    default: ReportUnhandledBuiltin(id); break;
  }
}

// Runs the built-in chosen by id on a copy of args, taken before result is cleared because the two
// may be the same Value. An abort pending on entry leaves result Empty, and an id without a case
// is reported.
void DispatchSystemBuiltins(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  const Value kept = args;
  result.Clear();
  if (IsAborted()) return;
  switch (id) {
    case kCorrelationId: {
      // Arguments that do not form an array leave the result Empty.
      if (kept.kind != kArray) break;
      Value x, y;
      ValueAsArrayRef(kept).GetElement(1, x);
      ValueAsArrayRef(kept).GetElement(2, y);
      Correlation(x, y, result);
      break;
    }
    case kRankCorrelationId: RankCorrelation(kept, result); break;
    case kReorderIndexesId: ReorderIndexes(kept, result); break;
    case kAttribGetId: EvalAttribGet(kept, result); break;
    // FractileTable needs its argument in both forms: kept is the value to read fractiles from,
    // while the argument as written tells which variable it names, and so which text values may
    // apply. Here kept is itself x, not a list to take x from.
    case kFractileTableId: EvalFractileTable(FirstArgumentAsWritten(call), kept, result); break;
    case kStatisticsTableId: EvalStatisticsTable(kept, result); break;
    case kIndexElementId: IndexElement(kept, result); break;
    case kTruncateBelowId: TruncateBelow(kept, result, mode); break;
    case kBuiltinFrequency: {
      Value x;
      ValueAsArrayRef(kept).GetElement(1, x);
      // The index is optional: two arguments give the object id of the second, any other count
      // gives 0.
      const ObjectId index = ArrayLength(kept) == 2 ? ListElementOid(kept, 2) : 0;
      ProbabilityOverValues(x, index, result);
      break;
    }
    // This must return the copy, since args may already have been cleared through result.
    case kIdentityId: result = kept; break;
    // The id doubles as the code that tells StatOverRun which statistic to compute.
    case kProbabilityCode: StatOverRun(kProbabilityCode, kept, result); break;
    default: ReportUnhandledBuiltin(id); break;
  }
}

}  // namespace vosk
