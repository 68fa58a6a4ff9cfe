/*
** input_expressions.h - an expression typed as a script statement: parsed
** from the start of the input, evaluated, put into canonical order and
** written to the current output channel.
**
** The text of the last interactive input expression is kept as attribute
** 14 of the object that system variable 63 names, unless the expression
** reads that object itself.
*/
#ifndef VOSK_EVALUATOR_INPUT_EXPRESSIONS_H
#define VOSK_EVALUATOR_INPUT_EXPRESSIONS_H

#include "runtime/tex.h"

namespace vosk {

/* Parses one expression from the start of the buffered input, evaluates it
** and writes its value; the output line always ends. Parse and evaluation
** errors are reported by their owners and leave only the line end. */
void EvaluateInputExpression();
/* Attribute 14 of system variable 63's object becomes the text, kept as a
** record: it is neither parsed nor computed now. */
void SetSysvar63Text(const Tex &text);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_INPUT_EXPRESSIONS_H
