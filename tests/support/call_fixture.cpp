// call_fixture.cpp - small models for the tests of call evaluation.
#include "support/call_fixture.h"

#include <vector>

#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "runtime/name_text.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk::test {

// Builds the objects and values that call tests need without parsing any text. Index objects get
// their element list written straight into the cached attribute. Calls are made in two steps: a
// plain tuple is filled first, then marked with the object or built-in id it calls.
ObjectId MakeObject(int32_t classCode, const char *name) {
  NameText text;
  text.Assign(name);
  return CreateObject(classCode, 0, text);
}

ObjectId MakeIndex(const char *name, int32_t n) {
  const ObjectId id = MakeObject(kClassIndex, name);
  std::vector<Value> elements;
  for (int32_t i = 1; i <= n; ++i) elements.push_back(Number(i));
  // The list is a level over the index itself: n = 3 stores 1, 2, 3, and n = 0 stores an empty
  // list.
  SetAttribute(id, kAttrCachedIndexValues, Level(id, elements));
  return id;
}

Value ObjectRef(ObjectId id) {
  Value v;
  v.SetKind(kObjectId);
  v.SetObjectId(id);
  return v;
}

ArrayRef TupleOf(std::initializer_list<Value> arguments) {
  ArrayRef tuple = MakeArray(static_cast<int32_t>(arguments.size()), false);
  int32_t i = 1;
  // Array elements count from 1, so the first argument goes to element 1, not 0.
  for (const Value &v : arguments) tuple.Body()->Element(i++).Assign(v);
  return tuple;
}

Value ObjectCallOf(ObjectId object, std::initializer_list<Value> arguments) {
  ArrayRef tuple = TupleOf(arguments);
  tuple.SetObjectTuple(object);
  Value call;
  ValueFromArrayRef(call, tuple);
  return call;
}

Value BuiltinCallOf(int32_t id, std::initializer_list<Value> arguments) {
  ArrayRef tuple = TupleOf(arguments);
  tuple.SetBuiltinTuple(id);
  Value call;
  ValueFromArrayRef(call, tuple);
  return call;
}

}  // namespace vosk::test
