// call_fixture.h - small models for the tests of call evaluation: named
// objects, index objects with the elements 1..n, object references and
// call tuples.
#ifndef VOSK_TESTS_SUPPORT_CALL_FIXTURE_H
#define VOSK_TESTS_SUPPORT_CALL_FIXTURE_H

#include <cstdint>
#include <initializer_list>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk::test {

// A new object of the class with the name.
ObjectId MakeObject(int32_t classCode, const char *name);
// A new index object whose element list (already cached) is 1..n.
ObjectId MakeIndex(const char *name, int32_t n);
// An ObjectId value.
Value ObjectRef(ObjectId id);
// A plain argument tuple of the values.
ArrayRef TupleOf(std::initializer_list<Value> arguments);
// The tuple as a call of an object (TupleOfObject) or a built-in id.
Value ObjectCallOf(ObjectId object, std::initializer_list<Value> arguments);
Value BuiltinCallOf(int32_t id, std::initializer_list<Value> arguments);

}  // namespace vosk::test

#endif
