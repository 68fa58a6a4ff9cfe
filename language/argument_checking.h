/*
** argument_checking.h - checking, evaluating and coercing one call argument
** against its parameter's declaration, testing a declared order, and the
** services on declared index lists that binding and the object store use.
**
** Every failure is an evaluation error (class 5) naming the function, the
** parameter's position as an ordinal word and the parameter; the message
** sets the abort flag, so binding stops after the failing argument, and the
** failed argument is Empty.
**
** The shape and order services come from the array layer and the evaluator,
** which are reached through ArgumentCheckServices; the owners install
** theirs at engine start, and until then each slot reports that it is not
** connected.
*/
#ifndef VOSK_LANGUAGE_ARGUMENT_CHECKING_H
#define VOSK_LANGUAGE_ARGUMENT_CHECKING_H

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

struct ArgumentCheckServices {
  /* Puts a value into canonical dimension order. */
  void (*canonicalizeValue)(Value &value, int32_t mode);
  /* True when the object's own value is a one-level list over itself
  ** (the array functions' test). */
  bool (*isSelfIndexedList)(ObjectId id);
  /* The element list of an index object. */
  void (*indexValue)(ObjectId id, Value &result);
  /* The text of a number in the format of the object being evaluated
  ** (default: the current number format). */
  Tex (*formatNumberForText)(double number);
  /* The argument array of the innermost call frame (default: none). */
  ArrayRef (*currentCallArguments)();
  /* Applies the dot operator of an evaluated left operand. */
  void (*evalDotOperator)(const Value &left, const Value &right, Value &result);
  /* True when p > c (ascending) or p < c (descending) anywhere, element by
  ** element (the comparison operators over the slices). */
  bool (*outOfOrder)(const Value &p, const Value &c, bool ascending);
};
ArgumentCheckServices &TheArgumentCheckServices();
/* Installs services (null members take the defaults); answers the previous set. */
ArgumentCheckServices InstallArgumentCheckServices(const ArgumentCheckServices &services);
void ResetArgumentCheckServices();

/* Converts one value in place; answers success and sets changed when it
** replaced the value. */
using ValueConverter = bool (*)(Value &value, bool &changed);
/* Predicate of a data type on one value. */
using ValuePredicate = bool (*)(const Value *value);

/* The argument checked and evaluated as the declaration asks. */
Value &CheckArguments(const Value &decl, Value &result, const Value &argument, ObjectId function, int32_t mode);
/* True when the argument satisfies the declared order (or none is declared). */
bool CheckOrdering(const Value &decl, const Value &argument, const ArrayRef &arguments, ObjectId function);
/* True when the value has the declared type; reports and answers false else. */
bool CheckArgumentType(const Value &decl, const Value &value, ObjectId function, int32_t mode);
/* The value converted to the declared type; Empty after a reported failure. */
Value &CoerceArgument(const Value &decl, Value &result, const Value &value, ObjectId function);
/* Converts a value, or every element of an array, copying only on change. */
bool CoerceElements(Value &value, ValueConverter converter, bool &changed);
bool CoerceToNumber(Value &value, bool &changed);
bool CoerceToPositive(Value &value, bool &changed);
bool CoerceToText(Value &value, bool &changed);
bool CoerceToReference(Value &value, bool &changed);
/* The predicate for the value, or for every element of an array (a
** constant array's one element once). */
bool AllElementsSatisfy(const Value &value, ValuePredicate predicate);
/* The ObjectId an argument names (or a ParameterRef kept as it is). */
Value &ResolveIndexArgument(Value &result, const Value &argument);
/* The declared index ids, ParameterRefs resolved against the call's
** arguments; false when nothing about dimensions was declared. */
bool DeclaredIndexIds(const Value &decl, const ArrayRef &arguments, IndexIdSet &ids);
/* True when the value is ordered along the index (0: unnamed dimension). */
bool IsMonotoneAlong(const Value &decl, const Value &value, ObjectId index, bool ascending);
/* Inserts every ObjectId of the declared index list into list, sorted. */
void CollectArrayObjectIds(const Value &decl, OidList &list);
/* "first" to "fifteenth", then 16th, 21st, 22nd, 23rd, 111th, ...; the
** text lives in a buffer the next call overwrites. */
const char *OrdinalWord(int32_t n);

/* Shape helpers of canonical values. */
bool IsRunInnermost(const Value &value);
/* The index ids of the levels, outermost first (by first elements). */
std::vector<ObjectId> DimensionListByFirstElement(const Value &value);
/* The slice at position k along the index (0: the unnamed dimension). */
Value SliceAlong(const Value &value, ObjectId index, int32_t k);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_ARGUMENT_CHECKING_H
