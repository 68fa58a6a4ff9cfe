// evaluator_values.h - small makers and probes of evaluated values for the
// evaluator's tests: array levels over index ids, texts, expression nodes,
// and reading a nested value at a combination of index positions.
#ifndef VOSK_TESTS_SUPPORT_EVALUATOR_VALUES_H
#define VOSK_TESTS_SUPPORT_EVALUATOR_VALUES_H

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "vosk/shared_records.h"

namespace vosk::test {

// A level over index id (0: the unnamed dimension) holding the elements; a
// constant level of `count` positions holds its one element.
Value Level(int16_t id, std::initializer_list<Value> elements);
Value Level(int16_t id, const std::vector<Value> &elements);
Value ConstantLevel(int16_t id, int32_t count, const Value &element);
// A level over id holding the numbers.
Value Numbers(int16_t id, std::initializer_list<double> numbers);
Value TextOf(const std::string &text);
Value NullValue();
// A Warning value holding a new report whose substitute is NaN or Null.
Value NanWarning();
// A two- or one-operand Expr node.
Value Node(int32_t op, const Value &a, const Value &b);
Value Node(int32_t op, const Value &a);

ArrayBody *BodyOf(const Value &v);
int16_t LevelId(const Value &v);
// Element i (from 1) of an array Value (the one element of a constant body).
const Value &At(const Value &v, int32_t i);
std::string TextIn(const Value &v);
// The number of a Number Value, copied out of the packed payload.
double NumberIn(const Value &v);

// v read at the given position of every index it is over (constant levels
// answer any position); Empty past the end of a level.
Value ValueAtPositions(const Value &v, const std::map<int16_t, int32_t> &positions);
// Structural identity: kinds, number bits, texts, level ids, constant
// flags and lengths; Warnings match Warnings of the same report class.
bool SameValue(const Value &a, const Value &b, std::string *why = nullptr);

}  // namespace vosk::test

#endif
