/*
** chance_tables.h - uncertain quantities defined by tables: ChanceDist
** (probabilities of outcomes), DensityCurveDist and CumulativeCurveDist
** (curves tabulated along an index), and the conditional tables
** ProbabilityTable and DeterministicTable, whose rows are picked by the
** values of discrete parent variables.
**
** In mid mode each gives one representative value (the most probable
** outcome, the median of a curve, the row of the parents' mid values); in
** sample mode a sample over Run. Deviates come from the one sampler stream,
** so results depend on evaluation order like every other distribution.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_CHANCE_TABLES_H
#define VOSK_FUNCTIONS_PROBABILITY_CHANCE_TABLES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kChanceDistId = 29;
inline constexpr int32_t kDensityCurveDistId = 60;
inline constexpr int32_t kCumulativeCurveDistId = 61;
inline constexpr int32_t kProbabilityTableId = 79;
inline constexpr int32_t kDeterministicTableId = 80;

/* Message: every probability given to ChanceDist is 0. */
inline constexpr int32_t kMessageAllProbabilitiesZero = 40263;

/* The family evaluator of 29, 60, 61, 79 and 80; other ids are reported as
** unhandled. result is Empty after any error or an abort. */
void DispatchChanceDistGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

/* ChanceDist of the tuple (P, A [, I]). */
void ChanceDistEval(const Value &args, Value &out, int32_t mode);

/* The outcomes of the object's ChanceDist, in their order along the
** outcomes index, when its definition is a ChanceDist whose outcomes are
** one list of texts: the order in which the fractiles of its sample read
** when no Domain or Statedata gives one. Empty otherwise. */
Value ChanceDistTextOutcomes(ObjectId object);

/* The curve of (x, p) along index sampled (or its median) by kernel 60. */
void ApplyDensityCurveDist(const Value &first, const Value &second, ObjectId index, Value &out, int32_t mode);
/* CumulativeCurveDist of the tuple (C, R [, I]). */
void EvalCumulativeCurveDist(const Value &args, Value &out, int32_t mode);
/* C scaled to end at 1 along index, then sampled (or its median) by kernel
** 61 against the values R. */
void ApplyCumulativeCurveDist(const Value &c, const Value &r, ObjectId index, Value &out, int32_t mode);

/* ProbabilityTable (79) or DeterministicTable (80): parents, then table. */
void EvalConditionalTable(int32_t id, const Value &args, Value &out, int32_t mode);

/* The one-time warning that probabilities were scaled to sum to 1, naming
** built-in id. */
void ReportProbabilitiesNormalized(int32_t id);

/* Checks that the running sum t ends at 1 along index at every element of
** the outer levels; warns once (on the object's first computation) when it
** does not and, with rescale, divides each such run by its last element. */
void CheckCumulativeEndsAtOne(Value &t, ObjectId index, bool rescale);

/* Following element 1 down t's levels, the product of the lengths of the
** levels over self (never Run); 1 when there is none. */
int32_t SelfLevelLength(const Value &t, ObjectId self);

/* out := the value of e at which the cumulative table t reaches level,
** recursing over t's outer levels that are not e's index. */
void InterpolateAtCumulative(const Value &t, const Value &e, double level, Value &out);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_CHANCE_TABLES_H
