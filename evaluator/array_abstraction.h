/*
** array_abstraction.h - applying a function once per combination of the
** indexes its arguments carry beyond those its parameters declare.
**
** The owner builds the driver on a call's argument tuple, declares for each
** argument that takes part which indexes it keeps whole (and whether it
** must carry all of them), and runs Evaluate: the union of the undeclared
** indexes (ascending, at most 15) is walked outermost first, the taking-part
** arguments are sliced down at every position, EvaluateElement of the
** derived class computes one combination, and the results are assembled into
** one array in canonical order. Arguments that do not take part are shared
** whole into every combination.
*/
#ifndef VOSK_EVALUATOR_ARRAY_ABSTRACTION_H
#define VOSK_EVALUATOR_ARRAY_ABSTRACTION_H

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* What one argument keeps and carries. */
struct ParameterIndexRecord {
  bool set = false;          /* the argument takes part */
  IndexIdSet declared{};     /* kept whole, ascending */
  IndexIdSet actual{};       /* its own dimensions, outermost first */
  bool complete = false;     /* declared indexes it lacks are broadcast */
};

class ArrayAbstraction {
 public:
  explicit ArrayAbstraction(const ArrayRef &arguments);
  virtual ~ArrayAbstraction();
  ArrayAbstraction(const ArrayAbstraction &) = delete;
  ArrayAbstraction &operator=(const ArrayAbstraction &) = delete;

  /* Declares argument i (from 1): the indexes it keeps and the complete
  ** flag; its other indexes join the iterated dimensions. */
  void SetParameterIndexes(int32_t i, IndexIdSet declared, bool complete);
  /* Runs the function over every combination into out (canonical order). */
  Value &Evaluate(Value &out);

  const IndexIdSet &IteratedDimensions() const { return iterated_; }
  int32_t ArgumentCount() const { return count_; }

 protected:
  /* Computes one combination; every taking-part argument carries only its
  ** declared indexes (all of them with the complete flag). */
  virtual void EvaluateElement(const ArrayRef &arguments, Value &result) = 0;

 private:
  void EvaluateLevel(int32_t level, const ArrayRef &tuple, Value &result);

  int32_t count_;
  ArrayRef arguments_;
  IndexIdSet iterated_{};
  std::vector<ParameterIndexRecord> records_;
};

/* v with every declared index it lacks added as a constant dimension at the
** nesting position that keeps ascending order; changed tells whether any
** was added. level is the position in the declared list to start from. */
Value AddMissingDeclaredIndexes(const Value &v, const IndexIdSet &declared, int32_t level, bool &changed);

/* The length of an index's element list (the null index: 1). */
int32_t IndexElementCount(ObjectId index);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ARRAY_ABSTRACTION_H
