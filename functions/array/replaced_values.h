/*
** replaced_values.h - a variable's values replaced for one evaluation (WhatIf,
** the derivative and Elasticity) and put back afterwards.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_REPLACED_VALUES_H
#define VOSK_FUNCTIONS_ARRAY_REPLACED_VALUES_H

#include "vosk/shared_records.h"

namespace vosk {

/* What the variable must get back once the replacement is over, given the
** value computed for it before: that value, except for a variable holding a
** series over Time while an evaluation along Time is under way. There the
** computed value is only a view of the series (one step's element, or a
** stand-in for a series not finished), and the series is put back whole. */
Value ValueToPutBack(ObjectId variable, const Value &computed, bool probabilistic);

/* Stores a value back as the variable's computed value on every exit. */
class PutBackGuard {
 public:
  PutBackGuard(ObjectId variable, const Value &kept, bool probabilistic)
      : variable_(variable), kept_(kept), probabilistic_(probabilistic) {}
  ~PutBackGuard();
  PutBackGuard(const PutBackGuard &) = delete;
  PutBackGuard &operator=(const PutBackGuard &) = delete;

 private:
  ObjectId variable_;
  Value kept_;
  bool probabilistic_;
};

/* False for a system variable, whose one value serves both modes. */
bool HasValueInEachMode(ObjectId variable);

/* Both of the variable's values, its mid value and its sample, replaced
** for the life of the scope and put back on every exit. A statistic of a
** sample (Mean, Probability) and a series over Time read the variable's
** sample, or its value in both modes, whatever the mode of the evaluation
** that asks: a replacement reaches them only when both values are
** replaced. The value of the other mode is put back as it was held, an
** empty one included, so nothing is computed for it. A system variable
** has one value for both modes: only the evaluation's mode is replaced. */
class ReplacedInBothModes {
 public:
  ReplacedInBothModes(ObjectId variable, const Value &saved, bool probabilistic);
  ~ReplacedInBothModes();
  ReplacedInBothModes(const ReplacedInBothModes &) = delete;
  ReplacedInBothModes &operator=(const ReplacedInBothModes &) = delete;
  /* value for the mode of the evaluation, otherMode for the other one. */
  void Set(const Value &value, const Value &otherMode);

 private:
  ObjectId variable_;
  bool probabilistic_;
  bool bothModes_;
  Value otherSaved_;
  PutBackGuard guard_;  /* the evaluation's mode, put back after the other */
};

}  // namespace vosk

#endif
