/*
** reference_over_indexes.cpp - references over the listed indexes, driven
** by the array abstraction with the listed indexes declared.
*/
#include "evaluator/reference_over_indexes.h"

#include "evaluator/array_abstraction.h"
#include "runtime/value.h"

namespace vosk {
namespace {

class ReferenceOverIndexes : public ArrayAbstraction {
 public:
  ReferenceOverIndexes(const ArrayRef &tuple, const IndexIdSet &indexes) : ArrayAbstraction(tuple) {
    SetParameterIndexes(1, indexes, false);
  }

 protected:
  void EvaluateElement(const ArrayRef &arguments, Value &result) override {
    Value slice;
    arguments.GetElement(1, slice);
    result.SetKind(kReference);
    // The slice is a local that dies on return, so the Reference must point at a boxed copy of it.
    result.SetPointer(NewBoxedCopy(&slice));
  }
};

}  // namespace

void EvalReferenceOverIndexes(const Value &value, const IndexIdSet &indexes, Value &result, int32_t) {
  ArrayRef tuple = MakeArray(1, false);
  if (tuple.IsNull()) {
    result.Clear();
    return;
  }
  tuple.Body()->Element(1).Assign(value);
  ReferenceOverIndexes driver(tuple, indexes);
  Value out;
  driver.Evaluate(out);
  result = out;
}

}  // namespace vosk
