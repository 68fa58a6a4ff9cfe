// array_blocks_fixture.cpp - index objects and the text form of values for
// the tests of the array building blocks.
#include "support/array_blocks_fixture.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "evaluator/evaluation_collaborators.h"
#include "functions/array/array_block_connections.h"
#include "functions/array/array_block_services.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/tex.h"
#include "support/evaluator_values.h"
#include "support/test_names.h"
#include "support/value_fixtures.h"

namespace vosk::test {

// Supports the tests of the array blocks with index objects and a short text form of values to
// compare. SetUp connects the blocks and TearDown undoes it. Bare records each index's name by its
// id, and Show looks it up there.
Value IdList(std::initializer_list<ObjectId> ids) {
  std::vector<Value> elements;
  for (ObjectId id : ids) {
    Value e;
    e.AssignObjectId(id);
    elements.push_back(e);
  }
  return Level(0, elements);
}

void ArrayBlocksTest::SetUp() {
  EngineStartTest::SetUp();
  ResetArrayBlockServices();
  // Taken before the blocks are connected, so that TearDown restores the hooks as they stood
  // beforehand.
  savedHooks_ = TheArrayFunctionHooks();
  ConnectArrayBlocks();
  // Arrays in these tests hold evaluated elements: they evaluate to themselves.
  EvaluationCollaborators collaborators{};
  collaborators.evalByIndexArray = [](const Value &array, Value &result, int32_t) { result = array; };
  (void)InstallEvaluationCollaborators(collaborators);
}

void ArrayBlocksTest::TearDown() {
  ResetArrayBlockServices();
  (void)InstallArrayFunctionHooks(savedHooks_);
  ResetEvaluationCollaborators();
  ResetValueComputeServices();
  // The base class comes last here and first in SetUp, so the resets above run before its
  // teardown.
  EngineStartTest::TearDown();
}

// Makes an index with no definition; Index adds the list of numbers.
ObjectId ArrayBlocksTest::Bare(const char *name) {
  const ObjectId id = CreateObject(kClassIndex, 0, Name(name));
  names_[id] = name;
  return id;
}

ObjectId ArrayBlocksTest::Index(const char *name, std::initializer_list<double> elements) {
  const ObjectId id = Bare(name);
  SetAttribute(id, kAttrDefinition, Numbers(0, elements));
  return id;
}

// Index Q over 1 and 2 shows as Q(1,2), a level without an index as _(1,2), and an id that Bare
// did not record as # and its number. Nested arrays show the same way inside the parentheses.
std::string ArrayBlocksTest::Show(const Value &v) const {
  char buffer[40];
  switch (v.kind) {
    case kEmpty: return "E";
    case kNull: return "N";
    case kNumber:
      if (std::isnan(NumberIn(v))) return "nan";
      // Six significant digits are kept, so 1234567 shows as 1.23457e+06 and numbers that differ
      // only beyond that look equal.
      std::snprintf(buffer, sizeof buffer, "%g", NumberIn(v));
      return buffer;
    case kText: return std::string("'").append(TextIn(v)).append("'");
    case kArray: break;
    default: return "?";
  }
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr) return "null";
  std::string text;
  const ObjectId id = LevelId(v);
  if (id == 0) {
    text.push_back('_');
  } else if (auto it = names_.find(id); it != names_.end()) {
    text.append(it->second);
  } else {
    text.append("#").append(std::to_string(id));
  }
  // A constant level shows its count and its one element: three fives give Q*3(5), where a full
  // array gives Q(5,5,5), so a test can tell the two apart.
  if (body->IsConstant()) {
    text.append("*").append(std::to_string(body->count)).append("(").append(Show(At(v, 1))).append(")");
    return text;
  }
  text.append("(");
  for (int32_t i = 1; i <= body->count; ++i) {
    if (i > 1) text.append(",");
    text.append(Show(At(v, i)));
  }
  text.append(")");
  return text;
}

}  // namespace vosk::test
