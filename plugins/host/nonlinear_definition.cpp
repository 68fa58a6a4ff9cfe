// nonlinear_definition.cpp - NLPDEFINE.
//
// Reads the arguments into an NlpProblem, keeps the expressions
// unevaluated, saves the call frame NLPDEFINE runs directly in (the
// callbacks evaluate in it later), loads the problem with the callbacks
// and passes the options. A parameter of a function as decision variable
// needs that frame: without it the callbacks would have nowhere to put the
// trial values, so the definition is refused.
#include "plugins/host/nonlinear_definition.h"

#include <cctype>
#include <string>

#include "evaluator/call_stack.h"
#include "language/argument_checking.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problem_registry.h"
#include "plugins/host/problem_definition.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

// Reported when just one of arguments 13 and 14 is present. LoadNonlinear installs the derivative
// callback for the pair only, so a single expression would never be used.
constexpr const char *kBothDerivatives =
    "If you specify a Jacobian parameter or a Gradient parameter to NlpDefine, you must specify both.";

// Local names: the temporaries a saved frame must keep alive.
constexpr int32_t kTemporaryObjectClass = 9;
// Choice texts are compared on their first 29 characters.
constexpr size_t kChoiceLength = 29;

// One accepted word and the number passed to the optimizer for it. Each table ends with a null
// word, which is what stops the search in SetIntParamFromChoice, so a new entry goes before it.
struct Choice {
  const char *word;
  int32_t value;
};
const Choice kDerivativeChoices[] = {{"forward", 0}, {"central", 1}, {"jacobian", 2}, {"check", 3}, {nullptr, 0}};
const Choice kEstimateChoices[] = {{"linear", 0}, {"quadratic", 1}, {nullptr, 0}};
// Spellings with the same number are synonyms. Words are compared whole, so the hyphen and the
// blank in "conjugate gradient" need an entry each.
const Choice kDirectionChoices[] = {{"newton", 0},
                                    {"quasi-newton", 0},
                                    {"cg", 1},
                                    {"conjugate-gradient", 1},
                                    {"conjugate gradient", 1},
                                    {nullptr, 0}};

// Selects the setter PassOptions calls for an option.
enum class Conversion { Integer, Double, Flag, Choice };

struct NlpOption {
  // The 1-based argument of NLPDEFINE that holds the option.
  int32_t position;
  int32_t id;
  Conversion conversion;
  // Must be a table for Conversion::Choice, whose setter walks it without a null check; the other
  // conversions leave it null.
  const Choice *choices;
};

// Passed in this order, after the load.
const NlpOption kNlpOptions[] = {
    {17, VOSKOPT_PARAM_ITERATION_LIMIT, Conversion::Integer, nullptr},
    {18, VOSKOPT_PARAM_NO_IMPROVEMENT_SECONDS, Conversion::Integer, nullptr},
    {19, VOSKOPT_PARAM_TIME_LIMIT, Conversion::Double, nullptr},
    {20, VOSKOPT_PARAM_CONVERGENCE, Conversion::Double, nullptr},
    {21, VOSKOPT_PARAM_MULTISTART_BOUND, Conversion::Double, nullptr},
    {22, VOSKOPT_PARAM_LINEAR_VARIABLES, Conversion::Flag, nullptr},
    {23, VOSKOPT_PARAM_DERIVATIVES, Conversion::Choice, kDerivativeChoices},
    {24, VOSKOPT_PARAM_ESTIMATES, Conversion::Choice, kEstimateChoices},
    {25, VOSKOPT_PARAM_DIRECTION, Conversion::Choice, kDirectionChoices},
    {26, VOSKOPT_PARAM_SAMPLE_SIZE, Conversion::Integer, nullptr},
};

// The casts to unsigned char keep tolower defined for bytes above 127, which may be negative as
// plain char.
bool EqualIgnoringCase(const std::string &a, const char *b) {
  size_t k = 0;
  for (; k < a.size() && b[k] != '\0'; ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  // Both texts must end together, so a prefix is no match: "newt" stops at k = 4 while "newton"
  // still has a letter there.
  return k == a.size() && b[k] == '\0';
}

// A present argument: 1 when its number truncated toward zero is non-zero
// (a non-number counts as non-zero), else 0.
void SetFlagParamFromArgument(VoskoptProblem handle, int32_t id, const ArrayRef &arguments, int32_t position) {
  const Value v = Argument(arguments, position);
  if (!Present(v)) return;
  // 0.7 truncates to 0 and turns the flag off, -1.5 truncates to -1 and turns it on, and a text
  // such as "no" turns it on as well.
  const bool on = v.kind != kNumber || TruncatedInteger(ValueAsNumber(v)) != 0;
  (void)SolverSetintparam(handle, id, on ? 1 : 0);
}

// A present argument must be a text naming one of the option's words.
void SetIntParamFromChoice(VoskoptProblem handle, int32_t id, const ArrayRef &arguments, int32_t position,
                           const Choice *choices) {
  const Value v = Argument(arguments, position);
  if (!Present(v)) return;
  const std::string ordinal = OrdinalWord(position);
  if (v.kind != kText) {
    ReportMessage1(kMessageChoiceNotText, ordinal.c_str(), MessageClass::EvaluationError);
    throw xLpException();
  }
  // Trailing blanks go after the cut, so "Central  " still matches "central". Leading blanks stay
  // and prevent a match.
  std::string text = TextOf(v).substr(0, kChoiceLength);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (const Choice *c = choices; c->word != nullptr; ++c)
    if (EqualIgnoringCase(text, c->word)) {
      (void)SolverSetintparam(handle, id, c->value);
      return;
    }
  // An empty or all-blank text also ends here, since no table has an empty word. The message shows
  // the text as cut and trimmed.
  ReportMessage2(kMessageChoiceNotAllowed, ordinal.c_str(), text.c_str(), MessageClass::EvaluationError);
  throw xLpException();
}

// While the value is an array: its element i when its outer level is over
// Vars, else element j; the first value that is not an array.
Value MatrixElementValue(const Value &value, ObjectId vars, int32_t i, int32_t j) {
  Value v = value;
  // Each turn removes one level, so the nesting order does not matter. With i = 2 and j = 3, an
  // array over Vars then Constraints is read at 2, then 3; one over Constraints then Vars at 3,
  // then 2. A value without levels comes back unchanged for every pair.
  while (v.kind == kArray) {
    const ArrayRef body = ValueAsArrayRef(v);
    Value element;
    body.GetElement(body.Kind() == kByIndex && body.IndexOid() == vars ? i : j, element);
    v = element;
  }
  return v;
}

// Copies the innermost frame, keeping one reference to each temporary
// object among its arguments.
void SaveCallFrame(NlpProblem &p) {
  // The copy is a separate array because PutTrialValues later overwrites the decision variable's
  // element in it, which must not reach the arguments of the running call.
  const ArrayRef current = CurrentCallArguments();
  const int32_t length = current.IsNull() ? 0 : current.Length();
  ArrayRef copy(length, false);
  if (copy.IsNull()) throw xLpException();
  for (int32_t k = 1; k <= length; ++k) {
    Value v;
    current.GetElement(k, v);
    if ((v.kind == kObjectId || v.kind == kObjectIdAlt) && v.Id() > 0 &&
        ObjectClass(v.Id()) == kTemporaryObjectClass) {
      (void)TheObjectMap().AddReference(v.Id());
      // Remembered so that ~NlpProblem releases exactly the references taken here, also when the
      // definition fails later on.
      p.keptObjects.push_back(v.Id());
    }
    copy.Body()->Element(k) = v;
  }
  p.savedArguments = copy;
  p.savedArgumentCount = InnermostCallArgCount();
  // EvaluateInSavedFrame tests this flag before it pushes the two members above as a frame.
  p.hasSavedFrame = true;
}

void LoadNonlinear(NlpProblem &p) {
  const int32_t n = static_cast<int32_t>(p.variableCount), m = static_cast<int32_t>(p.constraintCount);
  // NlpDefine has already refused one without the other, so this tells a pair from none; with
  // none, the optimizer gets a null derivative callback.
  const bool derivatives = Present(p.gradientExpression) && Present(p.jacobianExpression);
  auto load = [&] {
    return SolverLoadnlp("vosk", n, m, p.maximize ? -1 : 1, p.objective.data(), p.rightHandSides.data(),
                         p.senses.data(), nullptr, nullptr, nullptr, p.coefficients.data(), p.initialValues.data(),
                         p.lowerBounds.data(), p.upperBounds.data(), nullptr, n * m, NlpEvaluateCallback,
                         derivatives ? NlpJacobianCallback : nullptr);
  };
  p.handle = load();
  // The retry option is set without a problem because no handle exists yet. It is cleared again
  // whether or not the second load succeeds, so it does not stay on for later loads.
  if (p.handle == VOSKOPT_NO_PROBLEM) {
    (void)SolverSetintparam(VOSKOPT_NO_PROBLEM, VOSKOPT_PARAM_LOAD_RETRY, 1);
    p.handle = load();
    (void)SolverSetintparam(p.handle, VOSKOPT_PARAM_LOAD_RETRY, 0);
  }
  // Fail does not return, so the steps after the load can rely on a handle.
  if (p.handle == VOSKOPT_NO_PROBLEM) Fail(kMessageNlpNotLoaded);
}

void PassOptions(const NlpProblem &p, const ArrayRef &arguments) {
  for (const NlpOption &option : kNlpOptions) switch (option.conversion) {
      case Conversion::Integer: SetIntParamFromArgument(p.handle, option.id, arguments, option.position); break;
      case Conversion::Double: SetDblParamFromArgument(p.handle, option.id, arguments, option.position); break;
      case Conversion::Flag: SetFlagParamFromArgument(p.handle, option.id, arguments, option.position); break;
      case Conversion::Choice:
        SetIntParamFromChoice(p.handle, option.id, arguments, option.position, option.choices);
        break;
    }
}

}  // namespace

// Only the first character counts: "linear" gives 'L' and "nonlinear" gives 'N', while
// "quadratic", an empty text or a number reaches Fail.
char CheckNlTypeText(const Value &v) {
  if (v.kind == kText) {
    const std::string text = TextOf(v);
    if (!text.empty()) {
      const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      if (type == 'L' || type == 'N' || type == 'D') return type;
    }
  }
  Fail(kMessageBadNlType);
}

// The order matters: the index sizes come first because the arrays are measured by them, the
// expressions and types are stored before the load, and the options need the handle the load
// returns.
void NlpDefine(const ArrayRef &arguments, Value &result) {
  Define<NlpProblem>(result, [&](NlpProblem &p) {
    const ObjectId vars = IndexArgument(Argument(arguments, 1));
    RecordIndexes(p, vars, IndexArgument(Argument(arguments, 2)));
    const uint32_t n = p.variableCount, m = p.constraintCount;
    p.contextObject = ContextObject();
    // The callbacks make this the current evaluation object again, and the frame test below
    // compares the innermost call with it.
    p.evaluatedObject = CurrentEvalObject();
    // Arguments 6 to 11; the objective and coefficients stay zero work arrays.
    FillLinearPart(p, arguments, 0, 5, false);
    const Value guess = Argument(arguments, 12);
    p.initialValuesGiven = Present(guess);
    // Without a guess the zeros only give the array its size when the decision variable is an
    // object: Solve then replaces them with that variable's mid value. For a parameter Solve
    // leaves them alone.
    p.initialValues = p.initialValuesGiven ? Numbers(guess, n, NumberOrZero) : std::vector<double>(n, 0.0);

    const Value x = Argument(arguments, 3);
    p.decisionVariable = IndexArgument(x);
    // For a parameter, decisionVariable is a 1-based position in the saved arguments, not an
    // object id; PutTrialValues uses it as an element number.
    p.decisionIsParameter = x.kind == kParameterRef;
    // An object as decision variable can do without a frame, because its trial values are set on
    // the object itself.
    if (InnermostCallIs(p.evaluatedObject, EvalDepth())) {
      SaveCallFrame(p);
    } else if (p.decisionIsParameter) {
      const std::string number = std::to_string(p.decisionVariable);
      ReportMessage1(kMessageParameterNoFrame, number.c_str(), MessageClass::EvaluationError);
      throw xLpException();
    }

    // The four expressions are stored as passed; the callbacks evaluate them anew at each trial
    // point.
    p.objectiveExpression = Argument(arguments, 4);
    p.constraintExpression = Argument(arguments, 5);
    p.gradientExpression = Argument(arguments, 13);
    p.jacobianExpression = Argument(arguments, 14);
    if (Present(p.gradientExpression) != Present(p.jacobianExpression)) {
      ReportCText(kBothDerivatives, MessageClass::EvaluationError);
      throw xLpException();
    }

    const Value objectiveTypes = Argument(arguments, 15), constraintTypes = Argument(arguments, 16);
    Value unknown;
    // With no objective types given, this one text stands in for the argument, so every variable
    // gets 'D'.
    unknown.SetText(TexFromCString("D"));
    p.objectiveTypes = Letters(Present(objectiveTypes) ? objectiveTypes : unknown, n, CheckNlTypeText);
    // The cast makes the product size_t, so it cannot wrap at 32 bits first.
    p.constraintTypes.assign(static_cast<size_t>(n) * m, 'D');
    if (Present(constraintTypes))
      for (uint32_t j = 1; j <= m; ++j)
        for (uint32_t i = 1; i <= n; ++i)
          p.constraintTypes[static_cast<size_t>(j - 1) * n + (i - 1)] = CheckNlTypeText(MatrixElementValue(
              constraintTypes, vars, static_cast<int32_t>(i), static_cast<int32_t>(j)));

    LoadNonlinear(p);
    // A null pointer marks the kind of types not given; with neither given, the call is left out.
    if (Present(objectiveTypes) || Present(constraintTypes))
      (void)SolverLoadnltype(p.handle, Present(objectiveTypes) ? p.objectiveTypes.data() : nullptr,
                             Present(constraintTypes) ? p.constraintTypes.data() : nullptr);
    if (p.integer) (void)SolverLoadctype(p.handle, p.variableTypes.data());
    PassOptions(p, arguments);
    // The callbacks find the problem through its handle in this registry and stop the run when it
    // is absent, so this must come before any solve.
    RegisterProblem(p.handle, &p);
    result = MakeProblemValue(&p);
  });
}

}  // namespace vosk
