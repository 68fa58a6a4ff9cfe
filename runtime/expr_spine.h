/*
** expr_spine.h - walking and rebuilding expression trees along their left
** spine in a loop.
**
** The parser builds a chain of one operator level (1+2+...+n, a&b&...&z) as
** a left-deep tree: each node's operand 1 is the node of the chain so far.
** Such a chain is not nested text, so its length has no limit but memory.
** Code that walks a tree by recursion on every operand would take one stack
** frame per term and overflow the thread's stack on a long chain; these
** helpers follow operand 1 in a loop instead, so only the real nesting of
** the other operands (bounded by the parser) costs stack.
*/
#ifndef VOSK_RUNTIME_EXPR_SPINE_H
#define VOSK_RUNTIME_EXPR_SPINE_H

#include <cstdint>
#include <vector>

#include "vosk/shared_records.h"

namespace vosk {

/* The nodes of the left spine of v, outermost first: the node of v, then
** the node of its operand 1 while that is an Expr with a node, and so on.
** Empty when v is no Expr with a node. */
std::vector<ExprNode *> LeftSpine(const Value &v);

/* The operands a node holds: its arity when 1 to 3, else 0. */
int32_t SpineOperandCount(const ExprNode *node);

/* Operand i (1 to 3) of a node; an Empty Value when the node has none. */
const Value &SpineOperand(const ExprNode *node, int32_t i);

/* Rebuilds the tree of an Expr Value with new nodes of the same headers,
** each operand passed through `operand` (which may call back into this for
** nested trees), the spine itself in a loop from its innermost node
** outwards. out is the rebuilt Expr Value; Empty when v is no Expr with a
** node or a node could not be had (the shortage is reported). */
using RebuildOperand = void (*)(const Value &in, Value &out);
void RebuildExprTree(const Value &v, Value &out, RebuildOperand operand);

/* Whether `holds` answers true for v or for a value inside it, asked of
** every value that is no expression: an array's elements (the one stored
** Value of a constant body), an expression's operands, at most maxDepth
** levels of nesting down (the left spine of a chain of one operator is
** walked in a loop and not counted). */
using PartTest = bool (*)(const Value &part);
bool AnyPartHolds(const Value &v, PartTest holds, int32_t maxDepth);

}  // namespace vosk

#endif  // VOSK_RUNTIME_EXPR_SPINE_H
