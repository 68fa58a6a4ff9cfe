/*
** control_builtins.h - the built-ins that reach beyond plain value
** computation: ERROR reports the model's own message, EVALUATESCRIPT runs a
** script statement and answers what it wrote, ITERATE repeats an
** expression until a condition holds (each iterate stored as the computed
** object's value so that the expressions see it through the object's
** name), IGNOREWARNINGS evaluates with warnings dropped, TODAY reads the
** date.
*/
#ifndef VOSK_EVALUATOR_CONTROL_BUILTINS_H
#define VOSK_EVALUATOR_CONTROL_BUILTINS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* ERROR: a text is reported (a warning inside an object's check, else an
** aborting evaluation error) and result becomes Empty; an array reports its
** first element; any other value does nothing. */
void EvalError(const Value &message, Value &result, int32_t mode);
/* EVALUATESCRIPT: one statement per text, answering its captured output
** without the trailing line ends; a list gives a list over the null index. */
void EvalEvaluateScript(const Value &script, Value &result, int32_t mode);
/* ITERATE(initial, expr, until [, maxIter [, warnFlag]]) on behalf of the
** object being computed; arguments as evaluated by its signature. */
void EvalIterate(ObjectId object, const Value &arguments, Value &result, int32_t mode);
/* IGNOREWARNINGS: expression's value, its warnings replaced by their
** substitutes; the suppression flag is restored on every exit. */
void EvalIgnoreWarnings(const Value &expression, Value &result, int32_t mode);
/* Today as days since 1 January 1904 in local standard time (no daylight
** saving). */
double TodayNumber();

/* The objects whose ITERATE is running, at most 100. */
class IterateStack {
 public:
  static constexpr int32_t kCapacity = 100;
  struct xStackOverflow {};
  /* Throws xStackOverflow when full. */
  static void Push(ObjectId id);
  static void Pop();
  static bool Contains(ObjectId id);
  static int32_t Count();
};

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CONTROL_BUILTINS_H
