// array_blocks_fixture.h - an engine with named index objects for the tests
// of the array building blocks, and a compact text form of nested values.
#ifndef VOSK_TESTS_SUPPORT_ARRAY_BLOCKS_FIXTURE_H
#define VOSK_TESTS_SUPPORT_ARRAY_BLOCKS_FIXTURE_H

#include <initializer_list>
#include <map>
#include <string>

#include "evaluator/array_function_hooks.h"
#include "support/engine_start_fixture.h"
#include "vosk/shared_records.h"

namespace vosk::test {

// A list over the unnamed dimension of ObjectId elements.
Value IdList(std::initializer_list<ObjectId> ids);

class ArrayBlocksTest : public EngineStartTest {
 public:
  // "I(J(1,2),J(3,4))": levels by index name ("_" the unnamed dimension,
  // "#id" an unknown one), a constant level as "I*3(x)", numbers as %g,
  // texts quoted, "E" Empty, "N" Null, "?" anything else.
  std::string Show(const Value &v) const;

 protected:
  void SetUp() override;
  void TearDown() override;
  // An index object whose definition lists the numbers; ids ascend in
  // creation order.
  ObjectId Index(const char *name, std::initializer_list<double> elements);
  // An index object with no element list.
  ObjectId Bare(const char *name);
  std::map<ObjectId, std::string> names_;

 private:
  // The blocks' connection puts their level fold into the evaluator.
  ArrayFunctionHooks savedHooks_{};
};

}  // namespace vosk::test

#endif
