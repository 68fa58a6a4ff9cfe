/*
** probability_connections.cpp - ConnectProbabilityFunctions.
*/
#include "functions/probability/probability_connections.h"

#include "evaluator/builtin_families.h"
#include "evaluator/evaluation_collaborators.h"
#include "functions/array/array_block_services.h"
#include "functions/probability/attribute_assignment.h"
#include "functions/probability/cumulate_group.h"
#include "functions/probability/beta_triangular_bernoulli.h"
#include "functions/probability/chance_tables.h"
#include "functions/probability/current_object_result.h"
#include "functions/probability/discreteness_info.h"
#include "functions/probability/distribution_builtins.h"
#include "functions/probability/sample_fractile_kernels.h"
#include "functions/probability/sample_table_dispatch.h"
#include "functions/probability/sampler_family.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampling_dispatch.h"
#include "functions/probability/statistics_over_run.h"
#include "objects/system_variables.h"

namespace vosk {

namespace {

// Gives the sampler's systemVariable slot a plain function from a variable number to a double; the
// number is passed through unchecked.
double SystemVariableValue(int32_t n) { return GetSystemVariable(n); }

// Adapts the argument order: the array blocks' slot passes the operands and result first, while
// the evaluator wants the distribution code first. The mode byte becomes a flag, so 1 and any
// other non-zero value alike ask for a sample.
void TwoParameterKernel(const Value &a, const Value &b, Value &result, int32_t code, uint8_t sampleMode) {
  EvalTwoParameterDistribution(code, a, b, result, sampleMode != 0);
}

}  // namespace

void ConnectProbabilityFunctions() {
  // Bound by reference, so the three assignments below take effect in place and need no install
  // call, unlike the two records copied further down.
  SamplerServices &sampler = CurrentSamplerServices();
  sampler.systemVariable = SystemVariableValue;
  sampler.setSystemVariable = SetSystemVariableNumber;
  sampler.currentObjectHasNoResult = CurrentObjectHasNoResult;

  InstallBuiltinFamily(BuiltinFamily::kDistributionBuiltin, EvalDistributionFamily);
  InstallBuiltinFamily(BuiltinFamily::kStatOverRun, EvalStatisticsFamily);
  InstallBuiltinFamily(BuiltinFamily::kSampleTableGroup, DispatchSampleTableGroup);
  InstallBuiltinFamily(BuiltinFamily::kSystemBuiltins, DispatchSystemBuiltins);
  InstallBuiltinFamily(BuiltinFamily::kCumulateGroup, DispatchCumulateGroup);
  InstallBuiltinFamily(BuiltinFamily::kChanceDistGroup, DispatchChanceDistGroup);

  // Works on a copy of the record, so the members not assigned here are handed back with the
  // values they came with.
  EvaluationCollaborators collaborators = Collaborators();
  collaborators.assignAttributeOf = AssignAttributeOf;
  (void)InstallEvaluationCollaborators(collaborators);
  InstallBuiltinFamily(BuiltinFamily::kDistributionGroup, DispatchDistributionGroup);
  InstallBuiltinFamily(BuiltinFamily::kSampler, EvalSamplerFamily);

  // Copied for the same reason: four members change and the others are carried over.
  ArrayBlockServices blocks = BlockServices();
  blocks.twoParameterDistribution = TwoParameterKernel;
  blocks.isDiscreteVariable = IsDiscreteVariable;
  blocks.builtin15Kernel = Builtin15Kernel;
  blocks.builtin64Kernel = Builtin64Kernel;
  // The assignments above touch only the local copy, so this call must come after the last of
  // them.
  InstallArrayBlockServices(blocks);
}

}  // namespace vosk
