/*
** sample_table_dispatch.cpp - DispatchSampleTableGroup and
** DispatchSystemBuiltins.
*/
#include "functions/probability/sample_table_dispatch.h"

#include "evaluator/builtin_families.h"
#include "functions/probability/density_tables.h"
#include "functions/probability/sample_fractile_kernels.h"
#include "functions/probability/statistics_over_run.h"
#include "functions/probability/statistics_table.h"
#include "runtime/error_state.h"

namespace vosk {

void DispatchSampleTableGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  const Value kept = args;
  result.Clear();
  if (IsAborted()) return;
  switch (id) {
    case kGetFractileId: EvalGetFractile(kept, result, mode); break;
    case kCumulativeFromDensityId: EvalCumulativeFromDensity(kept, result, mode); break;
    case kAreaBetweenId: EvalAreaBetween(kept, result, mode); break;
    case kNormalizeDensityId: EvalNormalizeDensity(kept, result, mode); break;
    default: ReportUnhandledBuiltin(id); break;
  }
}

void DispatchSystemBuiltins(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  (void)mode;
  const Value kept = args;
  result.Clear();
  if (IsAborted()) return;
  switch (id) {
    case kFractileTableId: EvalFractileTable(kept, result); break;
    case kStatisticsTableId: EvalStatisticsTable(kept, result); break;
    case kProbabilityCode: StatOverRun(kProbabilityCode, kept, result); break;
    default: ReportUnhandledBuiltin(id); break;
  }
}

}  // namespace vosk
