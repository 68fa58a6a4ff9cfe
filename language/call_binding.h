/*
** call_binding.h - a function's parsed parameter list and the binding of a
** call's arguments against it.
**
** A ParameterList is an array of n+1 elements for n parameters: element 1
** the function's ObjectId, then one declaration record per parameter. It
** is built once per declaration, stored as the function's attribute 7 and
** shared by reference count; nothing changes it afterwards.
**
** Binding checks every argument (argument_checking.h), then hands the
** bound arguments, with each parameter's declared index ids, to the
** evaluation of the function's class. That evaluation (the callables and
** the array abstraction over undeclared indexes) belongs to the call
** machinery of the evaluator; until it is installed the hook reports an
** internal error.
*/
#ifndef VOSK_LANGUAGE_CALL_BINDING_H
#define VOSK_LANGUAGE_CALL_BINDING_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/id_sets.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

class ParameterTextList;

class ParameterList {
 public:
  ParameterList() = default;
  /* Views an attribute-7 array as a list (shares its body). */
  explicit ParameterList(const ArrayRef &array) : array_(array) {}

  /* Reads a declaration text for the function; throws xParameterParseErr
  ** after reporting an error (the list is then unusable). Leaves the
  ** declaration-error function set to the function. */
  void FromDeclaration(const Tex &declaration, ObjectId function);
  int32_t Count() const { return array_.IsNull() ? 0 : array_.Length() - 1; }
  /* The declaration record of parameter i (1-based), as an array Value;
  ** Empty when it could not be built. */
  const Value &Parameter(int32_t i) const;
  /* The first parameter named so (case ignored; aliases not consulted). */
  int32_t FindParameter(const Tex &name) const;
  ObjectId FunctionOid() const;
  /* The parameter names joined by "," with no blanks. */
  Tex DeclarationText() const;
  const ArrayRef &AsArray() const { return array_; }
  /* An index list naming an optional parameter is a declaration error. */
  void CheckOptionalIndexParameters(const ParameterTextList &texts) const;
  /* Checks and binds the arguments (argument i for parameter i; Empty when
  ** left out), then evaluates the call into result; Empty after a failure. */
  Value &BindArguments(Value &result, const ArrayRef &arguments, int32_t mode) const;

 private:
  ArrayRef array_;
};

/* One bound parameter as the call evaluation receives it. */
struct BoundParameterIndexes {
  bool declared = false;  // the parameter has a declared index list
  bool all = false;       // ALL: expand over the declared indexes it lacks
  IndexIdSet ids{};
};

/* The evaluation of a bound call: function, the bound arguments (one per
** parameter), per-parameter declared indexes (count entries), the mode and
** the result. Answers false when the function's class has no callable. */
using BoundCallEvaluator = bool (*)(ObjectId function, const ArrayRef &bound, const BoundParameterIndexes *indexes,
                                    int32_t count, int32_t mode, Value &result);
/* Installs the evaluator of bound calls; null puts back the default, which
** reports an internal error. Answers the previous one. */
BoundCallEvaluator InstallBoundCallEvaluator(BoundCallEvaluator evaluator);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_CALL_BINDING_H
