// nonlinear_problem.cpp - solving an NLPDEFINE problem: the model's values
// saved and put back around the optimizer's run, and the two callbacks
// that evaluate the objective, left-hand sides and derivatives at the
// optimizer's trial values.
//
// The callbacks run inside optimize, nested in the query that solves the
// problem: they put the trial values into the model (as the decision
// variable's computed value, or as the argument of the saved call frame)
// and evaluate the expressions re-entrantly. What goes wrong there is kept
// as the problem's pending message and reported when the solve ends; an
// exception is kept and raised again once the library has returned, so
// none crosses the library. Everything changed for the run (the evaluation
// object, pushed frames, the saved values) is put back on every exit.
#include <optional>
#include <string>

#include "evaluator/call_stack.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/dimensions.h"
#include "objects/attribute_store.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/object_map.h"
#include "objects/object_value.h"
#include "plugins/host/nonlinear_definition.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problem_registry.h"
#include "plugins/host/optimizer_problems.h"
#include "plugins/host/problem_definition.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr const char *kObjectiveNotScalar =
    "The objective expression, i.e., the fourth parameter to NlpDefine, must evaluate to a scalar when %1% is "
    "indexed only by %2%.";
constexpr const char *kObjectiveNotNumber =
    "The objective expression, i.e., the fourth parameter to NlpDefine, did not evaluate to a numeric quantity "
    "during NLP optimization.";
constexpr const char *kLhsDimensions =
    "The evaluation of the LHS array, the fifth parameter to NlpDefine, contained more than one dimension during "
    "optimization.  When %1% is set to a value indexed only by %2%, your model must ensure that the computed LHS "
    "value is indexed only by %3%.";
constexpr const char *kLhsElementNotNumber =
    "The LHS matrix, the fifth parameter to NlpDefine, computed during NLP optimization contains a non-numeric "
    "value.";
constexpr const char *kLhsOtherIndex =
    "When the LHS array, the fifth parameter to NlpDefine, was evaluated, it was indexed by %1% during "
    "optimization. When %2% is set to a value indexed only by %3%, the lhs can only be be indexed by %4%.";
constexpr const char *kLhsNotNumber =
    "The LHS matrix, the fifth parameter to NlpDefine, computed during NLP optimization is non-numeric.";
constexpr const char *kGradientShape =
    "The gradient expression, i.e., the thirteenth parameter to NlpDefine, must evaluate to a number or an array "
    "indexed only by %2% during NLP optimization.";
constexpr const char *kJacobianShape =
    "The Jacobian expression, i.e., the fourteenth parameter to NlpDefine, must evaluate to a number or an array "
    "indexed only by %2% and %3% during NLP optimization.";

// Placeholders are replaced at most this many times each.
constexpr int kMaxReplacements = 20;

std::string DecisionName(const NlpProblem &p) {
  return p.decisionIsParameter ? std::string("parameter X") : ServiceObjectLowerTailName(p.decisionVariable);
}
std::string IndexName(ObjectId index) { return ServiceObjectLowerTailName(index); }

// The object of an argument that is a plain object reference; else 0.
ObjectId PlainObject(const Value &v) { return v.kind == kObjectId || v.kind == kObjectIdAlt ? v.Id() : 0; }

// The outer index of a value with levels (0 for a level over no index).
ObjectId OuterIndex(const Value &v) {
  IndexIdSet dims{};
  DimensionList(v, dims);
  return dims.count > 0 ? dims.ids[0] : 0;
}

// Initial values from the decision variable's mid value.
void TakeInitialValues(NlpProblem &p) {
  Value mid;
  ComputeObjectValue(p.decisionVariable, mid, false);
  auto notNumber = [&p] {
    const std::string name = DecisionName(p);
    ReportMessage1(kMessageInitialNotNumber, name.c_str(), MessageClass::EvaluationError);
    throw xLpException();
  };
  if (CountDimensionLevels(mid) == 0) {
    if (mid.kind != kNumber) notNumber();
    for (double &v : p.initialValues) v = ValueAsNumber(mid);
    return;
  }
  if (OuterIndex(mid) != p.varsIndex) {
    const std::string name = DecisionName(p), vars = IndexName(p.varsIndex);
    ReportMessage2(kMessageInitialIndexes, name.c_str(), vars.c_str(), MessageClass::EvaluationError);
    return;
  }
  const ArrayRef values = ValueAsArrayRef(mid);
  for (size_t i = 0; i < p.initialValues.size(); ++i) {
    Value element;
    values.GetElement(static_cast<int32_t>(i + 1), element);
    if (element.kind != kNumber) notNumber();
    p.initialValues[i] = ValueAsNumber(element);
  }
}

// The computed values of the objects a run changes, put back when it ends
// (last saved first). The decision variable's dependants are invalidated
// first, so values computed from trial points in between are recomputed.
class SavedModelValues {
 public:
  explicit SavedModelValues(const NlpProblem &p) : decision_(p.decisionIsParameter ? 0 : p.decisionVariable) {
    Keep(p.contextObject);
    Keep(decision_);
    Keep(PlainObject(p.objectiveExpression));
    Keep(PlainObject(p.constraintExpression));
  }
  ~SavedModelValues() {
    if (decision_ > 0) {
      ResetVisitMarks();
      InvalidateDependents(decision_);
    }
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      SetAttribute(it->object, 0, it->mid);
      SetAttribute(it->object, 1, it->probabilistic);
    }
  }
  SavedModelValues(const SavedModelValues &) = delete;
  SavedModelValues &operator=(const SavedModelValues &) = delete;

 private:
  struct Saved {
    ObjectId object;
    Value mid, probabilistic;
  };
  void Keep(ObjectId object) {
    if (object > 0) saved_.push_back({object, GetAttributeCopy(object, 0), GetAttributeCopy(object, 1)});
  }
  ObjectId decision_;
  std::vector<Saved> saved_;
};

NlpProblem *FindNonlinearProblem(VoskoptProblem handle) {
  LpProblem *p = FindRegisteredProblem(handle);
  return p != nullptr && p->nonlinear ? static_cast<NlpProblem *>(p) : nullptr;
}

// Evaluates in mid mode as the problem's evaluated object, inside the
// saved call frame when there is one.
Value EvaluateInSavedFrame(NlpProblem &p, const Value &expression) {
  struct RestoreEvalObject {
    ObjectId was;
    ~RestoreEvalObject() { SetCurrentEvalObject(was); }
  } restore{CurrentEvalObject()};
  SetCurrentEvalObject(p.evaluatedObject);
  std::optional<CallFrameScope> frame;
  if (p.hasSavedFrame) frame.emplace(p.evaluatedObject, EvalDepth(), p.savedArguments, p.savedArgumentCount);
  Value result;
  EvaluateValue(expression, result, 0);
  return result;
}

// The trial values as an array over Vars, put where the expressions read
// the decision variable.
bool PutTrialValues(NlpProblem &p, const double *var) {
  const int32_t n = static_cast<int32_t>(p.variableCount);
  ArrayRef trial(n, false);
  if (trial.IsNull()) return false;
  for (int32_t i = 1; i <= n; ++i) trial.Body()->Element(i).SetNumber(var[i - 1]);
  trial.SetIndexOid(p.varsIndex);
  Value values;
  ValueFromArrayRef(values, trial);
  if (p.decisionIsParameter) {
    if (!p.hasSavedFrame || p.decisionVariable < 1 || p.decisionVariable > p.savedArguments.Length()) return false;
    p.savedArguments.Body()->Element(p.decisionVariable) = values;
  } else {
    SetComputedValue(p.decisionVariable, values, false);
    SetComputedValue(p.decisionVariable, values, true);
  }
  return true;
}

// The objective (or a derivative checked like it) as one number; false
// with the pending message set. After an aborted evaluation nothing is
// written and the callback goes on.
bool EvaluateScalar(NlpProblem &p, const Value &expression, double &out) {
  const Value v = EvaluateInSavedFrame(p, expression);
  if (IsAborted()) return true;
  if (CountDimensionLevels(v) > 0) {
    const std::string name = DecisionName(p), vars = IndexName(p.varsIndex);
    p.SetPendingMessage(kObjectiveNotScalar, name.c_str(), vars.c_str());
    return false;
  }
  if (v.kind != kNumber) {
    p.SetPendingMessage(kObjectiveNotNumber);
    return false;
  }
  out = ValueAsNumber(v);
  return true;
}

bool StoreLhsValues(NlpProblem &p, const Value &v, double *lhs) {
  if (IsAborted()) return false;
  const uint32_t m = p.constraintCount;
  const std::string name = DecisionName(p), vars = IndexName(p.varsIndex), constraints = IndexName(p.constraintsIndex);
  const int32_t levels = CountDimensionLevels(v);
  if (levels > 1) {
    p.SetPendingMessage(kLhsDimensions, name.c_str(), vars.c_str(), constraints.c_str());
    return false;
  }
  if (levels == 1) {
    const ObjectId over = OuterIndex(v);
    if (over == 0 || over != p.constraintsIndex) {
      const std::string other = IndexName(over);
      p.SetPendingMessage(kLhsOtherIndex, other.c_str(), name.c_str(), vars.c_str(), constraints.c_str());
      return false;
    }
    const ArrayRef values = ValueAsArrayRef(v);
    for (uint32_t j = 0; j < m; ++j) {
      Value element;
      values.GetElement(static_cast<int32_t>(j + 1), element);
      if (element.kind != kNumber) {
        p.SetPendingMessage(kLhsElementNotNumber);
        break;  // still a success: the pending message fails the solve
      }
      lhs[j] = ValueAsNumber(element);
    }
    return true;
  }
  if (v.kind != kNumber) {
    p.SetPendingMessage(kLhsNotNumber);
    return false;
  }
  for (uint32_t j = 0; j < m; ++j) lhs[j] = ValueAsNumber(v);
  return true;
}

// Levels over distinct indexes, each Vars or Constraints, at most two.
bool LevelsAmong(const Value &v, ObjectId a, ObjectId b, int32_t most) {
  const int32_t levels = CountDimensionLevels(v);
  if (levels > most) return false;
  IndexIdSet dims{};
  DimensionList(v, dims);
  if (dims.count != levels) return false;
  for (int32_t k = 0; k < levels; ++k) {
    const ObjectId id = dims.ids[k];
    if (id == 0 || (id != a && id != b) || (k > 0 && id == dims.ids[0])) return false;
  }
  return true;
}

// The whole gradient [n]: a number for every entry, or element i of an
// array over Vars.
bool StoreGradient(NlpProblem &p, const Value &v, double *gradient) {
  const int32_t n = static_cast<int32_t>(p.variableCount);
  try {
    if (LevelsAmong(v, p.varsIndex, p.varsIndex, 1)) {
      for (int32_t i = 1; i <= n; ++i) gradient[i - 1] = MatrixElementNumber(v, p.varsIndex, i, 0, 0);
      return true;
    }
  } catch (const xTypeMismatch &) {
  }
  const std::string name = DecisionName(p), vars = IndexName(p.varsIndex);
  p.SetPendingMessage(kGradientShape, name.c_str(), vars.c_str());
  return false;
}

// The whole Jacobian [m x n]: entry (constraint i, variable j) at place
// (j - 1) m + i, found by index identity; a missing dimension means the
// same value along it.
bool StoreJacobian(NlpProblem &p, const Value &v, double *coefficients) {
  const int32_t n = static_cast<int32_t>(p.variableCount), m = static_cast<int32_t>(p.constraintCount);
  try {
    if (LevelsAmong(v, p.varsIndex, p.constraintsIndex, 2)) {
      for (int32_t j = 1; j <= n; ++j)
        for (int32_t i = 1; i <= m; ++i)
          coefficients[static_cast<size_t>(j - 1) * m + (i - 1)] =
              MatrixElementNumber(v, p.constraintsIndex, i, p.varsIndex, j);
      return true;
    }
  } catch (const xTypeMismatch &) {
  }
  const std::string name = DecisionName(p), vars = IndexName(p.varsIndex), constraints = IndexName(p.constraintsIndex);
  p.SetPendingMessage(kJacobianShape, name.c_str(), vars.c_str(), constraints.c_str());
  return false;
}

// Steps shared by both callbacks: the problem, the trial values and the
// objective. Null when the callback must answer 1.
NlpProblem *EvaluateObjective(VoskoptProblem lp, double *objval, double *var) {
  if (IsAborted()) return nullptr;
  NlpProblem *p = FindNonlinearProblem(lp);
  if (p == nullptr || !PutTrialValues(*p, var)) return nullptr;
  if (Present(p->objectiveExpression) && !EvaluateScalar(*p, p->objectiveExpression, *objval)) return nullptr;
  return p;
}

// Runs a callback's body; an exception is kept for the solve to raise and
// stops the run.
template <class Body>
int32_t Guarded(VoskoptProblem lp, Body body) {
  try {
    return body();
  } catch (...) {
    NlpProblem *p = FindNonlinearProblem(lp);
    if (p != nullptr && !p->callbackFailure) p->callbackFailure = std::current_exception();
    return 1;
  }
}

}  // namespace

int32_t NlpEvaluateCallback(VoskoptProblem lp, int32_t, int32_t, double *objval, double *lhs, double *var, int32_t,
                            int32_t) {
  return Guarded(lp, [&]() -> int32_t {
    NlpProblem *p = EvaluateObjective(lp, objval, var);
    if (p == nullptr) return 1;
    if (Present(p->constraintExpression)) {
      if (IsAborted()) return 1;
      const Value v = EvaluateInSavedFrame(*p, p->constraintExpression);
      if (!StoreLhsValues(*p, v, lhs)) return 1;
    }
    return 0;
  });
}

int32_t NlpJacobianCallback(VoskoptProblem lp, int32_t, int32_t, int32_t, double *objval, double *obj, int32_t *,
                            int32_t *, int32_t *, double *matval, double *var, char *, char *) {
  return Guarded(lp, [&]() -> int32_t {
    NlpProblem *p = EvaluateObjective(lp, objval, var);
    if (p == nullptr) return 1;
    if (Present(p->gradientExpression)) {
      if (IsAborted()) return 1;
      const Value v = EvaluateInSavedFrame(*p, p->gradientExpression);
      if (!IsAborted() && !StoreGradient(*p, v, obj)) return 1;
    }
    if (Present(p->jacobianExpression)) {
      if (IsAborted()) return 1;
      const Value v = EvaluateInSavedFrame(*p, p->jacobianExpression);
      if (!IsAborted() && !StoreJacobian(*p, v, matval)) return 1;
    }
    return 0;
  });
}

NlpProblem::~NlpProblem() {
  for (ObjectId object : keptObjects) (void)TheObjectMap().Release(object);
}

void NlpProblem::SetPendingMessage(const char *text, const char *a1, const char *a2, const char *a3, const char *a4,
                                   const char *a5) {
  if (text == nullptr) {
    ClearPendingMessage();
    return;
  }
  std::string message = text;
  const char *replacements[] = {a1, a2, a3, a4, a5};
  for (int k = 0; k < 5; ++k) {
    if (replacements[k] == nullptr) continue;
    const char placeholder[] = {'%', static_cast<char>('1' + k), '%', '\0'};
    size_t at = 0;
    for (int count = 0; count < kMaxReplacements; ++count) {
      at = message.find(placeholder, at);
      if (at == std::string::npos) break;
      message.replace(at, 3, replacements[k]);
      at += std::char_traits<char>::length(replacements[k]);
    }
  }
  pendingMessage = message;
  hasPendingMessage = true;
}

void NlpProblem::Solve() {
  if (solved || handle == VOSKOPT_NO_PROBLEM) return;
  std::optional<CallFrameScope> frame;
  const ArrayRef oneArgument(1, false);
  if (decisionIsParameter) frame.emplace(CurrentEvalObject(), EvalDepth(), oneArgument, 1);
  if (!initialValuesGiven && !decisionIsParameter) TakeInitialValues(*this);
  {
    const SavedModelValues saved(*this);
    callbackFailure = nullptr;
    // The library reads the integer types itself: optimize also for them.
    (void)SolverOptimize(handle);
    if (callbackFailure) {
      const std::exception_ptr failure = callbackFailure;
      callbackFailure = nullptr;
      std::rethrow_exception(failure);
    }
  }
  // A run broken off (by the user or by an error of the model's
  // expressions) or ended with a message pending leaves the problem
  // unsolved: what the library kept of it is no answer, and the next query
  // solves it again (a break then stops that run in turn).
  solved = !hasPendingMessage && !IsAborted();
}

void NlpProblem::FetchSolution() {
  if (fetched) return;
  if (handle == VOSKOPT_NO_PROBLEM) {
    ReportMessage(kMessageNlpNotDefined, MessageClass::EvaluationError);
    throw xLpException();
  }
  ClearPendingMessage();
  Solve();
  if (hasPendingMessage) {
    ReportCText(pendingMessage.c_str(), MessageClass::EvaluationError);
    throw xLpException();
  }
  if (IsAborted()) throw xLpException();
  ReadSolution();
}

}  // namespace vosk
