/*
** builtin_families.h - the evaluators of the built-in families, as the
** built-in call dispatcher reaches them.
**
** The dispatcher evaluates a built-in call's arguments and hands them to the
** evaluator of the built-in's family. The families are built by their own
** layers (array functions, statistics, distributions, text files, locals,
** time offsets, ...), so each family is one slot here: its owner installs
** one function at engine start, and until then the slot reports the
** built-in as unhandled (catalogue list 1007 item 7) and leaves result as it
** was. Tests install recording doubles and put the defaults back with
** ResetBuiltinFamilies.
**
** Every family evaluator takes the same arguments:
**   id     - the BuiltinId of the call;
**   call   - the call tuple as received (its elements are the arguments as
**            written, numbered from 1);
**   args   - the evaluated arguments: for a built-in of group 1 the one
**            evaluated argument itself, else an array with one evaluated
**            element per argument (a left-out optional one is missing);
**   result - overwritten in place (may be read only when the family's own
**            rule says so);
**   mode   - 0 deterministic, 1 probabilistic, already forced where the id
**            fixes it.
** Families whose rule names extra operands read them from args with the
** argument accessors; ObjectIdOfValue gives the "object id when the element
** is an ObjectId, ObjectIdAlt or ParameterRef, else 0" that several use.
*/
#ifndef VOSK_EVALUATOR_BUILTIN_FAMILIES_H
#define VOSK_EVALUATOR_BUILTIN_FAMILIES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

enum class BuiltinFamily : int32_t {
  kElementary,          /* 0-8, 36, 37, 38, 50, 57: defaults to ElementaryFunctionOverValue */
  kStatOverRun,         /* 10, 11, 12, 86, 87 (args in mode 1) */
  kArrayFunction,       /* 13, 14, 24-28, 30, 31, 33, 35, 40, 41, 46, 47, 51-53, 58, 59, 63, 70-72, 89 */
  kSampleTableGroup,    /* 15, 55, 56, 62 */
  kDistributionBuiltin, /* 16 (args in mode 0), 18, 19, 20, 22, 23 */
  kDistributionGroup,   /* 21, 73, 74 */
  kChanceDistGroup,     /* 29, 60, 61, 79, 80 */
  kArrayFunctionEntry,  /* 32 Slice, 34 Subscript (reads call and args) */
  kSystemBuiltins,      /* 39, 44, 45, 54, 64, 65, 67, 69, 81, 85, 90 */
  kCumulateGroup,       /* 42, 43, 88 */
  kTimeOffsetCall,      /* 48 */
  kSubscriptOverTime,   /* 32 or 34 inside a time step whose argument 2 names
                        ** Time: args = {argument 1 as written, the Time
                        ** index's ObjectId, argument 3 as written or Empty};
                        ** the owner reads Time's element list itself */
  kLocalDeclaration,    /* 68: args = the evaluated value expression */
  kMatrixFunction,      /* 75, 76, 77, 78 */
  kDotProduct,          /* 94: a[1], a[2], ObjectIdOfValue(a[3]) */
  kWhile,               /* 96: args Empty, reads call */
  kSampler,             /* 97-106: Poisson, Binomial, Geometric, Hypergeometric,
                        ** Gamma, StudentT, ChiSquared, Weibull, Exponential,
                        ** Logistic in id order */
  kReadTextFile,        /* 107 */
  kIndexLocal,          /* 109: args Empty, reads call */
  kCondMinMax,          /* 113, 114: a[1], a[2], ObjectIdOfValue(a[3]) */
  kWriteTextFile,       /* 115 */
  kAskUserValue,        /* 117 ASKMSGTEXT: args = {a[1], a[2] or '', a[3] or 0,
                        ** a[4] or ''} with the defaults filled in */
  kAskMsgNumber,        /* 118 */
  kGetVariableByName,   /* 122 */
  kCount
};

using BuiltinFamilyEvaluator = void (*)(int32_t id, const Value &call, const Value &args, Value &result,
                                        int32_t mode);

/* Installs the evaluator of a family (null restores the default); answers
** the previous one. */
BuiltinFamilyEvaluator InstallBuiltinFamily(BuiltinFamily family, BuiltinFamilyEvaluator evaluator);
/* The installed evaluator of a family; never null. */
BuiltinFamilyEvaluator BuiltinFamilyEvaluatorOf(BuiltinFamily family);
/* Puts every family's default back. */
void ResetBuiltinFamilies();

/* The id held by an ObjectId, ObjectIdAlt or ParameterRef value; 0 for any
** other kind. */
ObjectId ObjectIdOfValue(const Value &v);

/* Reports a built-in with no evaluator (catalogue list 1007 item 7 naming
** it, an evaluation error). */
void ReportUnhandledBuiltin(int32_t id);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_BUILTIN_FAMILIES_H
