/*
** parser.h - the recursive-descent expression parser.
**
** Turns the token stream into one Value: an expression tree (Expr), a
** literal, an object reference, a local reference (ParameterRef) or a call
** tuple. The levels run from ";" (lowest) down to "^" and the postfix dot;
** other code enters the chain at the level it needs. Every level returns at
** once when the abort flag is set: the first reported error ends the parse
** and the caller discards the result. The token after the expression is
** left for the caller. Node and tuple codes: language/parse_codes.h.
**
** The caller sets the lexer input and the lookup modes
** (RestoreParserLookupModes) and hands the reference lists in and out with
** SetParserOidLists / GetParserOidLists.
*/
#ifndef VOSK_LANGUAGE_PARSER_H
#define VOSK_LANGUAGE_PARSER_H

#include <cstdint>

#include "language/lexer.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The parser's process-wide state (one instance). */
struct ParserState {
  int16_t primaryCount = 0;       // primaries begun since ParseExpression; the first is 1
  bool timeOffsetsAllowed = false;  // the definition starts with a call of Dynamic
  bool distributionCall = false;  // the text calls a probability distribution
  OidList references;             // objects the text reads (ascending)
  OidList offsetReferences;       // objects it reads only at another time step
  int32_t nesting = 0;            // levels open now (NestingLevel); never reset, each level closes itself
};
ParserState &TheParserState();

/* One level of expression nesting for the scope's life. Every place where
** the parser recurses into a nested expression (a primary, an If form, the
** rest of a ";" sequence) opens one. Refused() is true, with "Expression too
** deeply nested" reported, when the level would pass kMaxExpressionNesting
** or the stack reserve is reached; the caller then returns. */
class NestingLevel {
 public:
  NestingLevel();
  ~NestingLevel() { --TheParserState().nesting; }
  NestingLevel(const NestingLevel &) = delete;
  NestingLevel &operator=(const NestingLevel &) = delete;
  bool Refused() const { return refused_; }

 private:
  bool refused_ = false;
};

/* Clears the primary count and both flags, then parses at the sequence level. */
void ParseExpression(Value &result);

/* The levels, lowest first. */
void ParseSequence(Value &result);
void ParseKeywordFormLevel(Value &result);
void ParseAssignmentLevel(Value &result);
void ParseConcatenationLevel(Value &result);
void ParseLogicalLevel(Value &result);
void ParseComparisonLevel(Value &result);
void ParseRangeLevel(Value &result);
void ParseAdditiveLevel(Value &result);
void ParseMultiplicativeLevel(Value &result);
void ParsePowerLevel(Value &result);
/* One primary, then any number of ". name". */
void ParsePostfix(Value &result);

/* The conditional form when one of its three opening words follows;
** otherwise the result is left unchanged. */
void ParseKeywordForm(Value &result);

/* Makes left the Expr of a new two-operand node with operator op whose
** operand 1 is the old left; the caller stores operand 2. */
void MakeBinaryNode(ExprNodeRef &node, int32_t op, Value &holder, Value &left);

/* Consumes the next token when it is reserved word n (the command word End
** counts as reserved word 68); otherwise gives it back. */
bool AcceptKeyword(int32_t n);

/* The reference lists: Set shares the given lists, Get answers shares. */
void SetParserOidLists(const OidList &references, const OidList &offsetReferences);
void GetParserOidLists(OidList &references, OidList &offsetReferences);
/* Adds an object to the reference list / offset-reference list. */
void AddParserReference(ObjectId id);
void AddParserOffsetReference(ObjectId id);

/* ---- primaries ---- */
void ParsePrimary(Value &result);
void ParseDotOperator(Value &result);
/* ObjectId, ParameterRef, or a dot expression. */
bool IsIndexReference(const Value &v);
/* Built-ins that must be a whole definition: 47, 67, 79, 80, 95. */
bool IsStandaloneBuiltin(int32_t id);

/* ---- lists, subscripts, attribute of object ---- */
/* Reads expressions separated by "," up to close; out is an array of
** exactly as many elements, or the NullArray on failure or when none. */
void ParseListElements(ArrayRef &out, TokenKind close);
/* Stores a copy of v at position i (from 1), growing the buffer first. */
void StoreListElement(ArrayRef &buffer, const Value &v, uint32_t i);
/* After "[": io becomes the outermost subscript tuple, or Empty on abort. */
void ParseSubscript(Value &io);
void ParseAttributeOf(ObjectId attribute, Value &result);
/* The end check of a primary that began with the identifier oid. */
void CheckStandaloneBuiltin(ObjectId oid, int32_t id, const Value &result);
void ReportStandaloneBuiltin(int32_t id);

/* ---- reserved-word forms ---- */
void ParseReservedWordPrimary(ObjectId word, int32_t number, TokenKind token, Value &result);
void ParseLocalDeclaration(int32_t number, Value &result);
void ParseIndexDeclaration(Value &result);
void ParseWhile(Value &result);
/* Accepts ":", ":=" or "="; otherwise the expected-token report for ":". */
bool ExpectDefinitionOperator();

/* ---- reports (syntax errors are MessageClass 4 and abort) ---- */
void ReportSyntaxError(uint16_t item);
void ReportExpectedToken(TokenKind kind);
/* ExpectToken, and the expected-token report when it fails. */
bool RequireToken(TokenKind kind);
void ReportMisplacedWord(ObjectId word);
void ReportMissingKeyword(int32_t number);
void ReportAssignmentToNonLocal(ObjectId object);
void ReportUnknownIdentifier();
/* A note line (not a message) while confirmations are on. */
void WriteParserNote(uint16_t item);

/* Puts GetParserOidLists / SetParserOidLists into the object store's seam. */
void InstallParserServices();

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PARSER_H
