/*
** callables.h - the functions a bound call runs once per combination of
** its arguments: a user-defined function through a call frame, a plug-in
** function through its callback (its exceptions turned into results and
** messages), a built-in registered with a declaration by its id.
*/
#ifndef VOSK_EVALUATOR_CALLABLES_H
#define VOSK_EVALUATOR_CALLABLES_H

#include <cstdint>

#include "evaluator/array_abstraction.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"

namespace vosk {

class FunctionCallable : public ArrayAbstraction {
 public:
  using ArrayAbstraction::ArrayAbstraction;
};

/* The callables of a function object: its id and the call's mode. */
class ObjectFunctionCallable : public FunctionCallable {
 public:
  ObjectFunctionCallable(const ArrayRef &arguments, ObjectId function, int32_t mode)
      : FunctionCallable(arguments), function_(function), mode_(static_cast<uint8_t>(mode)) {}

 protected:
  ObjectId function_;
  uint8_t mode_;
};

class UserFunctionCallable : public ObjectFunctionCallable {
 public:
  using ObjectFunctionCallable::ObjectFunctionCallable;

 protected:
  void EvaluateElement(const ArrayRef &arguments, Value &result) override;
};

class PluginFunctionCallable : public ObjectFunctionCallable {
 public:
  using ObjectFunctionCallable::ObjectFunctionCallable;

 protected:
  void EvaluateElement(const ArrayRef &arguments, Value &result) override;
};

class BuiltinFunctionCallable : public FunctionCallable {
 public:
  BuiltinFunctionCallable(const ArrayRef &arguments, int32_t id, int32_t mode)
      : FunctionCallable(arguments), id_(id), mode_(static_cast<uint8_t>(mode)) {}

 protected:
  void EvaluateElement(const ArrayRef &arguments, Value &result) override;

 private:
  int32_t id_;
  uint8_t mode_;
};

/* Runs a plug-in call, turning its exceptions into results and messages:
** an error text is reported and gives Empty, a warning gives the value it
** carries, a type mismatch reports the function (result unchanged), a quiet
** abort aborts without a message and gives Empty. */
void ReportTypeMismatchCalling(ObjectId function);
template <class Call>
void GuardPluginCall(ObjectId function, Value &result, Call call) {
  try {
    call();
  } catch (const xPluginError &error) {
    result.Clear();
    ReportCText(error.Text(), MessageClass::EvaluationError);
  } catch (const xPluginWarning &warning) {
    result = warning.Carried();
  } catch (const xPluginQuietAbort &) {
    result.Clear();
    AbortQuietly();
  } catch (const xTypeMismatch &) {
    ReportTypeMismatchCalling(function);
  }
}

/* The evaluation of a bound call: the callable of the function's class over
** the declared indexes of the parameters. Answers false for a class
** without a callable. */
struct BoundParameterIndexes;
bool EvaluateBoundCall(ObjectId function, const ArrayRef &bound, const BoundParameterIndexes *indexes,
                       int32_t count, int32_t mode, Value &result);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CALLABLES_H
