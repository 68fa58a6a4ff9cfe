/*
** replaced_values.h - a variable's value replaced for one evaluation (WhatIf,
** the derivative) and put back afterwards.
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

}  // namespace vosk

#endif
