/*
** value_compute_services.h - services of the evaluator, the array functions
** and the system variables that value computation and its error reports
** call, each one hook with a neutral default.
**
** Until their owners install them: a dynamic computation yields Empty, the
** value of a Time step is the array as it is, a result is already in
** canonical order, no value is a list constructor, and writing a system variable's
** definition does nothing, every index definition passes its test, a type
** error is reported without its type name, no object is a self-indexed
** list, a value prints as nothing and a parameter has no argument; the clock is the platform's monotonic
** millisecond clock. The shape counts default to this layer's own
** walk of nested arrays, which is what the array functions compute.
*/
#ifndef VOSK_OBJECTS_VALUE_COMPUTE_SERVICES_H
#define VOSK_OBJECTS_VALUE_COMPUTE_SERVICES_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

struct ValueComputeServices {
  /* Computes an object defined over Time step by step; stores its own result. */
  void (*computeDynamicValue)(ObjectId object, Value &result, bool probabilistic);
  /* The value of the current Time step of an array over Time. */
  void (*evaluateOverTimeSteps)(const Value &in, Value &out, const Value &definition, bool probabilistic);
  /* Canonical order of the elements and of the dimensions, in place. */
  void (*normalizeResult)(Value &value);
  /* Evaluation clock, in ticks of 1000 per second. */
  int64_t (*clockTicks)();
  int32_t (*dimensionCount)(const Value &value);
  int32_t (*countNullIndexes)(const Value &value);
  /* Writes a system variable's definition text (and applies it). */
  void (*setSystemVariableDefinition)(int32_t number, const Tex &text);
  /* The evaluator's test of an index definition: false when it is none. */
  bool (*isIndexDefinition)(ObjectId object, const Value &definition);
  /* Reports a definition of the wrong type, named by its letter. */
  void (*reportExpectedType)(ObjectId object, int32_t position, char type);
  /* Whether the object's value is a list indexed by the object itself. */
  bool (*isSelfIndexedList)(ObjectId object);
  /* A value printed as definition text. */
  Tex (*printValue)(const Value &value);
  /* The value of a parameter in the innermost user-function call. */
  void (*callArgumentValue)(int32_t parameter, Value &out);
};

ValueComputeServices &TheValueComputeServices();
/* Installs services (null members take the defaults); answers the previous set. */
ValueComputeServices InstallValueComputeServices(const ValueComputeServices &services);
void ResetValueComputeServices();

/* The walk behind the default shape counts: the dimensions of an array over
** index objects are its own plus those of its first element; the unnamed
** ones are those over index 0. Tuples and other values have none. */
int32_t NestedDimensionCount(const Value &value);
int32_t NestedNullIndexCount(const Value &value);

void ComputeDynamicValue(ObjectId object, Value &result, bool probabilistic);
void EvaluateOverTimeSteps(const Value &in, Value &out, const Value &definition, bool probabilistic);
void NormalizeResult(Value &value);
int64_t EvaluationClockTicks();
int32_t DimensionCount(const Value &value);
int32_t CountNullIndexes(const Value &value);
void SetSystemVariableDefinition(int32_t number, const Tex &text);
bool IsIndexDefinition(ObjectId object, const Value &definition);
void ReportExpectedType(ObjectId object, int32_t position, char type);
bool IsSelfIndexedList(ObjectId object);
Tex PrintValue(const Value &value);
void CallArgumentValue(int32_t parameter, Value &out);

}  // namespace vosk

#endif  // VOSK_OBJECTS_VALUE_COMPUTE_SERVICES_H
