/*
** parse_codes.h - the numbers the expression parser writes into its trees.
**
** Operator codes of expression nodes are the token kinds of language/lexer.h
** (TokenKind): 8 +, 9 - (binary, or unary with arity 1), 10 *, 11 /, 12 ^,
** 13 =, 14 <>, 15 >, 16 >=, 20 <, 21 <=, 17 And, 18 Or, 19 Not (arity 1),
** 26 ; (sequence), 29/30/31 the three conditional forms (arity 3), 34 ..,
** 35 reference (arity 1, or 2 with an index list), 36 de-reference,
** 40 dot (operand 2 the name as a Text), 43 :=, 44 &.
**
** Call tuples are arrays whose descriptor is TupleOfBuiltin with one of the
** built-in ids below. Reserved words are the class-8 objects
** BuiltinOid(8, n); the parser and the evaluator name them by n.
**
** Every number here is stored in parsed definitions and read by the
** evaluator and the printer: never renumber.
*/
#ifndef VOSK_LANGUAGE_PARSE_CODES_H
#define VOSK_LANGUAGE_PARSE_CODES_H

#include <cstdint>

namespace vosk {

/* Reserved-word numbers (catalogue list 1005 and the fixed names 64-77). */
enum ReservedWord : int32_t {
  kWordValueType = 14,   /* the declared type of every local variable */
  kWordTrue = 18,
  kWordUndefined = 21,
  kWordEmpty = 22,
  kWordAnd = 23,
  kWordOr = 24,
  kWordNot = 25,
  kWordIf = 26,
  kWordThen = 27,
  kWordElse = 28,
  kWordAllRuns = 30,
  kWordMidOnly = 31,
  kWordIn = 32,
  kWordAll = 33,
  kWordEach = 34,
  kWordAs = 35,
  kWordAnyValue = 36,
  kWordSelf = 37,
  kWordOf = 38,
  kWordIfAll = 41,
  kWordIfOne = 42,
  kWordUsing = 44,
  kWordDo = 45,
  kWordFor = 46,
  kWordSelectIf = 56,
  kWordNull = 58,        /* the literal Null (the printer writes «null») */
  kWordValueOf = 61,
  kWordWhile = 64,
  kWordVar = 65,
  kWordBegin = 67,
  kWordEnd = 68,
  kWordNoKey = 77,
};

/* The script command word that also closes a BEGIN block. */
inline constexpr int32_t kCommandWordEnd = 60;

/* Built-in ids of the call tuples the parser makes or names. */
enum ParsedBuiltin : int32_t {
  kBuiltinSequence = 25,    /* "..": the description of a For range */
  kBuiltinChanceDist = 29,
  kBuiltinSubscript = 34,   /* (value, index, position) */
  kBuiltinSelectIf = 41,
  kBuiltinDynamic = 47,     /* the only definition in which time offsets parse */
  kBuiltinTimeOffset = 48,  /* (value, Time, offset) */
  kBuiltinAttribGet = 54,   /* (attribute, object) */
  kBuiltinList = 67,
  kBuiltinLocal = 68,       /* (local, type, definition, body [, restriction, indexes...]) */
  kBuiltinTableForm79 = 79,
  kBuiltinTableForm80 = 80,
  kBuiltinValueOf = 85,
  kBuiltinIterate = 95,
  kBuiltinWhile = 96,       /* (condition, body [, leading word]) */
  kBuiltinIndexLocal = 109, /* (local, name text, definition, body [, display name]) */
  kBuiltinChr = 127,        /* how a stored definition spells a NUL or a line feed in a text */
};

/* The system variable that may be assigned inside any definition. */
inline constexpr int32_t kAssignableSystemVariable = 49;

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PARSE_CODES_H
