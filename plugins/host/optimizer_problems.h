// optimizer_problems.h - optimization problems as the models hold them:
// opaque objects behind Values of kind Opaque, solved on their first query.
//
// A problem keeps everything handed to the optimizer library, the
// library's handle (0 when loading failed) and, once fetched, the
// solution. Class tree: LpProblem <- QpProblem, LpProblem <- NlpProblem.
// Ownership: the defining built-in makes the object, the Value it returns
// adds a reference, and the built-in drops its own; the last Value to go
// destroys the problem, which unloads it from the library and drops its
// references to the Vars and Constraints indexes.
#ifndef VOSK_PLUGINS_HOST_OPTIMIZER_PROBLEMS_H
#define VOSK_PLUGINS_HOST_OPTIMIZER_PROBLEMS_H

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/exceptions.h"
#include "tools/optimizer-standin/voskopt.h"
#include "vosk/shared_records.h"

namespace vosk {

// "Cannot compute because the LP has not been successfully defined"
inline constexpr int32_t kMessageLpNotDefined = 40300;

// Raised by the optimization built-ins after reporting their message as an
// evaluation error; each built-in catches it and answers Empty.
class xLpException : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xLpException"; }
};

// The fixed part of each class's memory size: the object's own record in
// the original 32-bit layout (head, counts, flags, one pointer and count per
// array, the solution scalars and the two index ids; QpProblem's two arrays
// more; NlpProblem's expressions, frame and type arrays more).
inline constexpr int32_t kLpProblemFixedBytes = 144;
inline constexpr int32_t kQpProblemFixedBytes = 160;
inline constexpr int32_t kNlpProblemFixedBytes = 240;

class LpProblem : public OpaqueObject {
 public:
  explicit LpProblem(bool isNonlinear = false) noexcept : nonlinear(isNonlinear) {}
  // Unlinks the registry entry, unloads the problem from the library when
  // it has a handle, and drops the two index references.
  ~LpProblem() override;
  Tex TextForm() const override;                             // «LP»
  const OpaqueClassId &ClassIdentifier() const override;
  int32_t MemorySize() const override;

  // Runs the library's optimizer once (mipoptimize when the integer flag
  // is set); later calls, and a problem without a handle, do nothing.
  virtual void Solve();
  // Solves if needed and reads the solution, once. Without a handle:
  // reports kMessageLpNotDefined and raises xLpException.
  virtual void FetchSolution();
  // Reads the library's solution into the solution arrays; fetched after.
  void ReadSolution();

  // Takes one counted reference to each index (0 takes none); the
  // destructor drops whatever the two members hold.
  void KeepIndexes(ObjectId vars, ObjectId constraints);

  VoskoptProblem handle = VOSKOPT_NO_PROBLEM;
  uint32_t variableCount = 0;    // n
  uint32_t constraintCount = 0;  // m
  bool solved = false;
  bool fetched = false;
  std::vector<double> objective;       // n
  std::vector<double> rightHandSides;  // one per constraint
  std::vector<double> coefficients;    // m x n, column order
  std::vector<double> lowerBounds, upperBounds;  // n each
  std::vector<double> ranges;          // always empty
  std::vector<char> senses;            // m: 'L', 'G', 'E' or 'R'
  std::vector<double> variableValues;  // solution: n
  double objectiveValue = 0;
  int32_t status = 0;
  std::vector<double> dualValues;    // solution: m
  std::vector<double> slacks;        // solution: m
  std::vector<double> reducedCosts;  // solution: n
  bool maximize = false;
  std::vector<char> variableTypes;  // n: 'C', 'I' or 'B'
  bool integer = false;             // some type is 'I' or 'B'
  bool nonlinear = false;
  // The definition passed a node limit of the caller's: status 105 then
  // tells that limit, else only that a point is feasible, not proven best.
  bool nodeLimitGiven = false;
  ObjectId varsIndex = 0;         // one counted reference held
  ObjectId constraintsIndex = 0;  // one counted reference held

 protected:
  // 8 bytes per element of every numeric array, one per constraint sense.
  int32_t ArrayBytes() const;
};

class QpProblem : public LpProblem {
 public:
  Tex TextForm() const override;  // «QP»
  const OpaqueClassId &ClassIdentifier() const override;
  int32_t MemorySize() const override;

  std::vector<double> initialValues;  // n
  std::vector<double> quadratic;      // n x n, column order
};

// A non-linear problem: its objective and left-hand sides are model
// expressions that the optimizer's callbacks evaluate at trial points
// (nonlinear_problem.cpp); the objective and coefficient arrays of the base
// serve as the library's zero work arrays.
class NlpProblem : public LpProblem {
 public:
  NlpProblem() noexcept : LpProblem(true) {}
  // Drops the saved frame's object references before the base unloads.
  ~NlpProblem() override;
  Tex TextForm() const override;  // «NLP»
  const OpaqueClassId &ClassIdentifier() const override;
  int32_t MemorySize() const override;

  // Runs the optimizer with the model's values saved and put back around
  // it; solved only when no callback left a message and nothing but a user
  // break aborted (a broken-off run keeps its status 12 or 13).
  void Solve() override;
  // Reports the callbacks' message (or the abort) after the solve as an
  // xLpException; without a handle, message 40311.
  void FetchSolution() override;

  // Keeps a message found inside a callback (replacing an earlier one),
  // "%1%" to "%5%" replaced by the texts given (null leaves a placeholder).
  void SetPendingMessage(const char *text, const char *a1 = nullptr, const char *a2 = nullptr,
                         const char *a3 = nullptr, const char *a4 = nullptr, const char *a5 = nullptr);
  void ClearPendingMessage() { pendingMessage.clear(), hasPendingMessage = false; }

  // n entries, read by the library at every optimize: sized before the load
  // and only written in place afterwards.
  std::vector<double> initialValues;
  bool initialValuesGiven = false;
  ObjectId decisionVariable = 0;  // the object, or the parameter number (1 to 30)
  bool decisionIsParameter = false;
  bool hasSavedFrame = false;
  ArrayRef savedArguments;  // a copy of the frame NLPDEFINE ran directly in
  int32_t savedArgumentCount = 0;
  std::vector<ObjectId> keptObjects;  // temporaries among them, one reference each
  Value objectiveExpression, constraintExpression, jacobianExpression, gradientExpression;
  ObjectId contextObject = 0, evaluatedObject = 0;
  std::vector<char> objectiveTypes;   // n: 'L', 'N' or 'D'
  std::vector<char> constraintTypes;  // n x m: place (j - 1) n + i
  bool hasPendingMessage = false;
  std::string pendingMessage;
  // An exception thrown inside a callback: kept while the library unwinds
  // on its own (it must not cross the library), raised after optimize.
  std::exception_ptr callbackFailure;
};

// A Value of kind Opaque holding the problem, with one reference added.
Value MakeProblemValue(LpProblem *problem);

// The test of the parameter type LPTYPE: an Opaque Value whose object is
// an LpProblem, QpProblem or NlpProblem.
bool IsLpProblemValue(const Value *value);

}  // namespace vosk

#endif
