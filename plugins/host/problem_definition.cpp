// problem_definition.cpp - LPDEFINE and QPDEFINE.
//
// Both fill a problem object from their arguments, load it into the
// optimizer library (once more with the load-retry flag when the first
// load fails), set the integer types and the options, and enter the
// problem in the registry. Every failure after the object exists releases
// it: nothing half-built reaches the registry or the result.
#include "plugins/host/problem_definition.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "functions/probability/distribution_values.h"
#include "objects/index_elements.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problem_registry.h"
#include "plugins/host/optimizer_problems.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

// Turns the arguments of an evaluated call into the flat arrays the optimizer library takes. Both
// built-ins run as a list of steps inside Define: the indexes fix the counts, the readers size and
// fill the problem's vectors from those counts, Load obtains a handle, and Finish sends what needs
// that handle. Scalar and array arguments go through the same readers, which repeat a scalar for
// each variable or constraint. Bad arguments end the steps by exception, so a later step can rely
// on the earlier ones having completed.
constexpr double kInfinite = VOSKOPT_INFINITY;

// An option's parameter id for each built-in; 0: accepted, not passed.
struct OptionRow {
  const char *name;
  // Chooses the setter in Finish: true sends the argument truncated through setintparam, false
  // sends it as a double through setdblparam.
  bool integer;
  // Positions count from 1 in each built-in's own argument list. QPDEFINE's are four higher
  // because 14 arguments precede its options, against 10 in LPDEFINE: ItLimit is 11 in one and 15
  // in the other.
  int32_t lpPosition, lpId;
  int32_t qpPosition, qpId;
};

// The tolerance and bound options of both built-ins use the ids the
// library documents for them (those of QPDEFINE's column); Scaling is
// accepted and passed by neither.
const OptionRow kOptions[] = {
    {"ItLimit", true, 11, VOSKOPT_PARAM_ITERATION_LIMIT, 15, VOSKOPT_PARAM_ITERATION_LIMIT},
    {"NdLimit", true, 12, VOSKOPT_PARAM_NODE_LIMIT, 16, VOSKOPT_PARAM_NODE_LIMIT},
    {"MipLimit", true, 13, VOSKOPT_PARAM_MIP_LIMIT, 17, VOSKOPT_PARAM_MIP_LIMIT},
    {"TimeLimit", false, 14, VOSKOPT_PARAM_TIME_LIMIT, 18, VOSKOPT_PARAM_TIME_LIMIT},
    {"OptTolerance", false, 15, 1014, 19, 1014},
    {"PivotTolerance", false, 16, 1091, 20, 1091},
    {"FeasTolerance", false, 17, 1092, 21, 1092},
    {"GapTolerance", false, 18, 2009, 22, 2009},
    {"OptLb", false, 19, 2006, 23, 2006},
    {"OptUb", false, 20, 2007, 24, 2007},
    {"Scaling", false, 21, 0, 25, 0},
};

}  // namespace

// The message must go out before the throw, since Define turns xLpException into an Empty result
// without reporting anything itself. The check functions end in this call with no return after it,
// so it must not come back.
[[noreturn]] void Fail(int32_t message) {
  ReportMessage(message, MessageClass::EvaluationError);
  throw xLpException();
}

Value Argument(const ArrayRef &arguments, int32_t position) {
  Value v;
  arguments.GetElement(position, v);
  return v;
}

bool Present(const Value &v) { return v.kind != kEmpty; }

// Id 0 stands for "no index": IndexLength gives it length 0, and MatrixElementNumber does not
// match a dimension against it.
ObjectId IndexArgument(const Value &v) {
  return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef ? ValueAsObjectId(v) : 0;
}

uint32_t IndexLength(ObjectId index) {
  const int32_t length = index != 0 ? IndexListLength(index) : 0;
  // A negative length from the list counts as empty; cast straight to unsigned it would become a
  // huge count.
  return length > 0 ? static_cast<uint32_t>(length) : 0;
}


double NumberOrZero(const Value &v) { return v.kind == kNumber ? ValueAsNumber(v) : 0; }

// Element k (from 1) of an array argument; any other value stands for
// every element.
Value ElementOrSelf(const Value &v, int32_t k) {
  if (v.kind != kArray) return v;
  Value element;
  ValueAsArrayRef(v).GetElement(k, element);
  return element;
}

std::vector<double> Numbers(const Value &v, uint32_t count, double (*convert)(const Value &)) {
  std::vector<double> out(count);
  // Array elements count from 1 and the vector from 0, hence k + 1. With count 3, the scalar 5
  // gives {5, 5, 5}.
  for (uint32_t k = 0; k < count; ++k) out[k] = convert(ElementOrSelf(v, static_cast<int32_t>(k + 1)));
  return out;
}

std::vector<char> Letters(const Value &v, uint32_t count, char (*check)(const Value &)) {
  std::vector<char> out(count);
  // The check raises at the first bad element. With count 0 it does not run at all, so a bad sense
  // goes unreported when there are no constraints.
  for (uint32_t k = 0; k < count; ++k) out[k] = check(ElementOrSelf(v, static_cast<int32_t>(k + 1)));
  return out;
}

int32_t TruncatedInteger(double x) {
  // NaN has to be caught first, because it fails both range comparisons below and would reach the
  // cast. Converting a double outside the int32 range is undefined in C++, so those values
  // saturate before it; -2.7 becomes -2.
  if (std::isnan(x)) return std::numeric_limits<int32_t>::min();
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// True when the text's characters equal the word's first characters; the
// empty text matches nothing.
namespace {
bool MatchesWord(const std::string &text, const char *word) {
  return !text.empty() && text.size() <= std::strlen(word) && std::strncmp(text.c_str(), word, text.size()) == 0;
}

}  // namespace

std::string TextOf(const Value &v) {
  const int32_t length = TextValueLength(v);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  TextValueToCString(v, text.data(), length + 1);
  // Drops the terminator's extra byte, and also cuts the text at the first zero character if it
  // contains one.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The linear part of both definitions, over the problem's recorded counts;
// arguments from `first` on are objCoef (or c), lhs, rhs, sense, maximize,
// lb, ub, ctype. objCoefPosition 0 leaves the objective at zeros.
void FillLinearPart(LpProblem &p, const ArrayRef &arguments, int32_t objCoefPosition, int32_t lhsPosition,
                    bool coefficientsFromLhs) {
  // The counts must already be recorded, as they size each vector below.
  const uint32_t n = p.variableCount, m = p.constraintCount;
  const Value objCoef = objCoefPosition != 0 ? Argument(arguments, objCoefPosition) : Value();
  p.objective = Present(objCoef) ? Numbers(objCoef, n, NumberOrNaN) : std::vector<double>(n, 0.0);
  const Value lhs = Argument(arguments, lhsPosition);
  p.coefficients.assign(static_cast<size_t>(n) * m, 0.0);
  // Coefficients are stored variable by variable, each holding its m constraints in a row. With n
  // = 3 and m = 2, constraint 2 of variable 3 lands at (3 - 1) * 2 + (2 - 1) = 5, the last of six
  // cells.
  for (uint32_t j = 1; coefficientsFromLhs && j <= n; ++j)
    for (uint32_t i = 1; i <= m; ++i)
      p.coefficients[static_cast<size_t>(j - 1) * m + (i - 1)] = MatrixElementNumber(
          lhs, p.constraintsIndex, static_cast<int32_t>(i), p.varsIndex, static_cast<int32_t>(j));
  p.rightHandSides = Numbers(Argument(arguments, lhsPosition + 1), m, NumberOrNaN);
  Value defaultSense;
  defaultSense.SetText(TexFromCString("L"));
  p.senses = Letters(GetArgumentOrDefault(arguments, lhsPosition + 2, defaultSense), m, CheckSenseText);
  const Value maximize = Argument(arguments, lhsPosition + 3);
  // A maximize argument that is not a number is taken as false, without a message.
  p.maximize = maximize.kind == kNumber && ValueAsNumber(maximize) != 0;
  Value lower, upper;
  // Without bound arguments a variable is free in both directions. The defaults replace only a
  // whole missing argument: a non-number element inside a given bounds array becomes 0 through
  // NumberOrZero.
  lower.SetNumber(-kInfinite);
  upper.SetNumber(kInfinite);
  p.lowerBounds = Numbers(GetArgumentOrDefault(arguments, lhsPosition + 4, lower), n, NumberOrZero);
  p.upperBounds = Numbers(GetArgumentOrDefault(arguments, lhsPosition + 5, upper), n, NumberOrZero);
  Value defaultType;
  defaultType.SetText(TexFromCString("C"));
  p.variableTypes = Letters(GetArgumentOrDefault(arguments, lhsPosition + 6, defaultType), n, CheckCTypeText);
  p.integer = false;
  // One 'I' or 'B' is enough to make the problem an integer one; Finish then passes the types to
  // the library.
  for (char type : p.variableTypes) p.integer |= type != 'C';
}

void RecordIndexes(LpProblem &p, ObjectId vars, ObjectId constraints) {
  p.KeepIndexes(vars, constraints);
  p.variableCount = IndexLength(vars);
  p.constraintCount = IndexLength(constraints);
}

namespace {

// Loads the problem, retrying once with the retry flag; fails with 40301.
void Load(LpProblem &p) {
  const int32_t n = static_cast<int32_t>(p.variableCount), m = static_cast<int32_t>(p.constraintCount);
  // Reads everything from the problem on each call, so the second attempt passes exactly the same
  // data. The objective sense is -1 to maximize and 1 to minimize.
  auto load = [&] {
    return SolverLoadlp("vosk", n, m, p.maximize ? -1 : 1, p.objective.data(), p.rightHandSides.data(),
                        p.senses.data(), nullptr, nullptr, nullptr, p.coefficients.data(), p.lowerBounds.data(),
                        p.upperBounds.data(), nullptr, n, m, n * m);
  };
  p.handle = load();
  // The first attempt left no handle to set the flag on, so it is set with VOSKOPT_NO_PROBLEM. It
  // is cleared after the second attempt whether or not that one succeeded, and only then is
  // failure reported.
  if (p.handle == VOSKOPT_NO_PROBLEM) {
    (void)SolverSetintparam(VOSKOPT_NO_PROBLEM, VOSKOPT_PARAM_LOAD_RETRY, 1);
    p.handle = load();
    (void)SolverSetintparam(p.handle, VOSKOPT_PARAM_LOAD_RETRY, 0);
  }
  if (p.handle == VOSKOPT_NO_PROBLEM) Fail(kMessageLpNotLoaded);
}

// Variable types, options and the registry; the result takes the problem.
void Finish(LpProblem &p, const ArrayRef &arguments, bool quadratic, Value &result) {
  if (p.integer) (void)SolverLoadctype(p.handle, p.variableTypes.data());
  for (const OptionRow &row : kOptions) {
    const int32_t id = quadratic ? row.qpId : row.lpId;
    const int32_t position = quadratic ? row.qpPosition : row.lpPosition;
    // Id 0 marks an option that is accepted but not sent, as for Scaling.
    if (id == 0) continue;
    // Records that the caller gave a node limit, whatever its value, before the value itself is
    // sent below.
    if (id == VOSKOPT_PARAM_NODE_LIMIT && Present(Argument(arguments, position))) p.nodeLimitGiven = true;
    if (row.integer) SetIntParamFromArgument(p.handle, id, arguments, position);
    else SetDblParamFromArgument(p.handle, id, arguments, position);
  }
  // Registration comes after every step that can raise xLpException, so a definition refused
  // earlier leaves no entry behind.
  RegisterProblem(p.handle, &p);
  result = MakeProblemValue(&p);
}

}  // namespace

char CheckSenseText(const Value &v) {
  if (v.kind == kText) {
    static const struct {
      const char *word;
      char sense;
    } kWords[] = {{"<=", 'L'}, {"L", 'L'}, {"l", 'L'}, {"<", 'L'}, {">=", 'G'}, {"G", 'G'}, {"g", 'G'},
                  {">", 'G'},  {"=", 'E'}, {"E", 'E'}, {"e", 'E'}, {"r", 'R'}, {"R", 'R'}, {"range", 'R'}};
    const std::string text = TextOf(v);
    // The text may be any leading part of a word, and the first match in table order wins: "<"
    // already matches "<=", and "ran" reaches "range" and gives 'R'. "<=x" is longer than the word
    // it starts with and matches nothing.
    for (const auto &row : kWords)
      if (MatchesWord(text, row.word)) return row.sense;
  }
  Fail(kMessageBadSense);
}

char CheckCTypeText(const Value &v) {
  if (v.kind == kText) {
    const std::string text = TextOf(v);
    if (!text.empty()) {
      // Only the first character counts, so "integer" gives 'I'. The cast to unsigned char is
      // needed because toupper is undefined for negative values.
      const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      if (type == 'C' || type == 'I' || type == 'B') return type;
    }
  }
  Fail(kMessageBadCType);
}

double MatrixElementNumber(const Value &array, ObjectId first, int32_t i, ObjectId second, int32_t j) {
  Value v = array;
  // Each pass peels off one dimension, chosen by its index and not by its place, so an array over
  // constraints then variables reads the same as the reverse. An array over only one of the two
  // repeats along the other: over the variables alone, (1, 3) and (2, 3) both give element 3.
  for (int level = 0; level < 2 && v.kind == kArray; ++level) {
    const ArrayRef body = ValueAsArrayRef(v);
    if (body.Kind() != kByIndex) break;
    const ObjectId over = body.IndexOid();
    Value element;
    if (over == first && first != 0) body.GetElement(i, element);
    else if (over == second && second != 0) body.GetElement(j, element);
    else break;
    v = element;
  }
  // An array left over here, for instance over an unrelated index, is not a number and raises
  // xTypeMismatch, which Define passes on to its caller.
  return ValueAsNumber(v);
}

Value GetArgumentOrDefault(const ArrayRef &arguments, int32_t position, const Value &fallback) {
  const Value v = Argument(arguments, position);
  return Present(v) ? v : fallback;
}

void SetIntParamFromArgument(VoskoptProblem handle, int32_t id, const ArrayRef &arguments, int32_t position) {
  const Value v = Argument(arguments, position);
  // An absent argument sends nothing, which leaves the library's current setting in place.
  if (Present(v)) (void)SolverSetintparam(handle, id, TruncatedInteger(NumberOrNaN(v)));
}

void SetDblParamFromArgument(VoskoptProblem handle, int32_t id, const ArrayRef &arguments, int32_t position) {
  const Value v = Argument(arguments, position);
  if (Present(v)) (void)SolverSetdblparam(handle, id, NumberOrNaN(v));
}

void LpDefine(const ArrayRef &arguments, Value &result) {
  Define<LpProblem>(result, [&](LpProblem &p) {
    RecordIndexes(p, IndexArgument(Argument(arguments, 1)), IndexArgument(Argument(arguments, 2)));
    // objCoef is argument 3 and lhs argument 4, so rhs to ctype are 5 to 10 and the options start
    // at 11.
    FillLinearPart(p, arguments, 3, 4, true);
    Load(p);
    Finish(p, arguments, false, result);
  });
}

void QpDefine(const ArrayRef &arguments, Value &result) {
  Define<QpProblem>(result, [&](QpProblem &p) {
    const ObjectId vars = IndexArgument(Argument(arguments, 1)), vars2 = IndexArgument(Argument(arguments, 2));
    RecordIndexes(p, vars, IndexArgument(Argument(arguments, 3)));
    // An argument that is not an index has length 0, so it fails here too unless Vars is itself
    // empty.
    if (IndexLength(vars2) != p.variableCount) Fail(kMessageQpIndexLengths);
    const uint32_t n = p.variableCount;
    p.quadratic.assign(static_cast<size_t>(n) * n, 0.0);
    const Value q = Argument(arguments, 5);
    // Q has the same layout as the coefficients: with n = 3, row 1 of column 2 is cell 3.
    for (uint32_t j = 1; j <= n; ++j)
      for (uint32_t i = 1; i <= n; ++i)
        p.quadratic[static_cast<size_t>(j - 1) * n + (i - 1)] =
            MatrixElementNumber(q, vars, static_cast<int32_t>(i), vars2, static_cast<int32_t>(j));
    // The linear objective c is argument 4 and lhs argument 6, with Q between them; rhs to ctype
    // are then 7 to 12.
    FillLinearPart(p, arguments, 4, 6, true);
    const Value guess = Argument(arguments, 13);
    p.initialValues = Present(guess) ? Numbers(guess, n, NumberOrNaN) : std::vector<double>(n, 0.0);
    Load(p);
    // The quadratic part and the starting values are attached to an already loaded problem, so
    // this has to follow Load.
    const int32_t code = SolverLoadquad(p.handle, nullptr, nullptr, nullptr, p.quadratic.data(),
                                        static_cast<int32_t>(n * n), p.initialValues.data());
    const Value warn = Argument(arguments, 14);
    // The warning is opt-in and does not stop the definition. The argument is truncated first, so
    // 0.5 counts as 0 and keeps it off.
    if (Present(warn) && TruncatedInteger(NumberOrNaN(warn)) != 0 && code == VOSKOPT_INDEFINITE)
      ReportMessage(kMessageQpIndefinite, MessageClass::Warning);
    Finish(p, arguments, true, result);
  });
}

}  // namespace vosk
