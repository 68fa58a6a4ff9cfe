/*
** name_lookup_builtins.h - GETVARIABLEBYNAME: a text turned into a
** reference to the object of that name, and the deferred warning it gives
** when no object carries the name.
*/
#ifndef VOSK_EVALUATOR_NAME_LOOKUP_BUILTINS_H
#define VOSK_EVALUATOR_NAME_LOOKUP_BUILTINS_H

#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Deferred warning of a name that names nothing: message 40221 quoting the
** name in display form (first character as written, the rest lower case);
** its substitute is Empty. Making one records that a warning was created
** during the current evaluation. */
class MissingVariableReport final : public ReportObject {
 public:
  explicit MissingVariableReport(const NameText &requested) noexcept;
  Tex MessageText() const override;
  const Value *SubstituteValue() const override;
  NameText name;
};

/* The ObjectId of the object named by the text's first 20 characters, of
** any class, looked up without regard to case. A name that names nothing
** gives a Warning holding a MissingVariableReport while warnings are on and
** the evaluation is not aborted, else Empty; never an error. A value that
** is no text throws xTypeMismatch. */
void EvalGetVariableByName(const Value &name, Value &result);

/* Installs GETVARIABLEBYNAME's family evaluator. */
void ConnectNameLookupBuiltins();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_NAME_LOOKUP_BUILTINS_H
