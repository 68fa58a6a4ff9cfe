/*
** array_block_connections.cpp - the dimension queries installed where value
** computation asks for them.
*/
#include "functions/array/array_block_connections.h"

#include "evaluator/array_function_hooks.h"
#include "evaluator/if_then_else.h"
#include "evaluator/reductions.h"
#include "functions/array/array_block_services.h"
#include "functions/array/array_building.h"
#include "functions/array/dimensions.h"
#include "objects/value_compute_services.h"

namespace vosk {
namespace {

// The blocks hand over values that are already evaluated, so the mode the
// reduction and the conditional receive only matters for nested
// definitions, which evaluate deterministically here.
void ReduceEvaluated(int32_t builtin, const Value &value, ObjectId index, Value &result) {
  ReduceOverIndex(value, index, builtin, 0, result);
}

void IfThenElseEvaluated(const Value &a, const Value &b, const Value &c, Value &result) {
  EvaluateIfThenElse(kOpIfThenElse, a, b, c, result, 0);
}

}  // namespace

void ConnectArrayBlocks() {
  ArrayBlockServices blocks = BlockServices();
  blocks.reduceOverIndex = ReduceEvaluated;
  blocks.evaluateIfThenElse = IfThenElseEvaluated;
  (void)InstallArrayBlockServices(blocks);
  ArrayFunctionHooks hooks = TheArrayFunctionHooks();
  hooks.foldArrayElements = FoldArrayElements;
  (void)InstallArrayFunctionHooks(hooks);

  ValueComputeServices &services = TheValueComputeServices();
  services.dimensionCount = CountDimensionLevels;
  services.isSelfIndexedList = TestSelfIndexedList;
}

}  // namespace vosk
