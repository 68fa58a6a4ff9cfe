/*
** argument_evaluation.h - evaluating a call's arguments by the signature
** letters of the called function: one letter per parameter says whether
** the argument is evaluated or kept as written, in which mode, and which
** kind of value it must have.
**
** The ok flag belongs to the caller and is set true before the first
** argument; a failing argument clears it, and once it is false no further
** argument is evaluated and the argument count is not checked. An argument
** of the wrong type is reported (an evaluation error, which aborts); an
** evaluation that raised the abort flag fails without a message of its own.
*/
#ifndef VOSK_EVALUATOR_ARGUMENT_EVALUATION_H
#define VOSK_EVALUATOR_ARGUMENT_EVALUATION_H

#include <cstdint>
#include <string>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* True for the letters a caller may leave out. */
bool IsOptionalLetter(char letter);

/* Treats one argument (position from 1) by one letter into out; argument
** and out may be one Value. An argument whose evaluation an error stopped
** fails without a type message (the error was reported); stopped, when
** given, tells the caller that this was the way it failed. */
void EvaluateArgumentByCode(const Value &argument, int32_t position, ObjectId function, char letter, bool &ok,
                            int32_t mode, Value &out, bool *stopped = nullptr);
/* Evaluates the arguments of a call tuple by a signature into out: the one
** argument itself for a group-1 built-in, the whole call substituted for a
** first letter Y, else an array with one element per argument given. */
void EvaluateArgumentsBySignature(const Value &call, const Tex &signature, ObjectId function, bool &ok,
                                  int32_t mode, Value &out);
/* The same for an argument array and a signature held as a Text value. */
void EvaluateArgumentListBySignature(const Value &arguments, const Value &signature, ObjectId function, bool &ok,
                                     int32_t mode, Value &out);

/* "<function>: <item>" with catalogue list 1017 item 19 (surplus) or 20
** (missing), as an evaluation error. */
void ReportArgumentCountError(ObjectId function, int32_t item);
/* Reports that the argument at position is not of the letter's type; the
** object store's ReportExpectedType reaches it once connected. */
void ReportExpectedArgumentType(ObjectId function, int32_t position, char letter);
/* The words naming an argument position in those messages. */
std::string ArgumentPositionText(int32_t position);

/* ok := value denotes an index, on behalf of owner; a dot expression in
** value is resolved to its index object. */
void EvalOverTimeInDynamicLoop(ObjectId owner, Value &value, bool &ok);
/* Letter U's companion test: ok := false when the object is a decision, an
** index or a determ (the class family of determs) and value's innermost
** index is the sample index Run; true otherwise. Such an object wants its
** argument over the sample, but not as its innermost dimension. */
void CheckRunNotInnermost(ObjectId object, const Value &value, bool &ok);
/* Clears ok unless value is a number at least 0 or an array of such. */
void AllNonNegative(const Value &value, bool &ok);
/* A text, or a non-empty array whose elements all are. */
bool IsTextOrTextArray(const Value &value);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ARGUMENT_EVALUATION_H
