// Tests of the remembered object ids: placeholder definitions (calls of
// built-in function 82, references to system variable 64), the start
// modules and the number fill text.
#include "objects/remembered_objects.h"

#include <gtest/gtest.h>

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/number_format.h"
#include "runtime/string_list_catalogue.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;
using RememberedObjectsTest = test::EngineStartTest;

// Tags a two-element array with a built-in number and a tuple kind and wraps it in a value. No
// element is set here, so the expected answers rest on the tag and the kind alone.
Value CallTuple(int32_t kind, int32_t builtin) {
  ArrayRef call = MakeArray(2, false);
  call.SetBuiltinTuple(builtin);
  call.SetKind(kind);
  Value v;
  ValueFromArrayRef(v, call);
  return v;
}

Value ObjectIdValue(ObjectId id) {
  Value v;
  v.kind = kObjectId;
  v.payload.id = id;
  return v;
}

TEST_F(RememberedObjectsTest, CallsOfBuiltin82CountOnlyOnceItExists) {
  const Value call = CallTuple(kTupleOfBuiltin, 82);
  EXPECT_FALSE(IsCallOfBuiltin82(call));
  CreateBuiltinObject(Name("PLACEHOLDER"), 4, 82);
  EXPECT_TRUE(IsCallOfBuiltin82(call));
  // The kind one above kTupleOfBuiltin counts as a call too. The next two checks vary one thing
  // each: another number, then an object tuple that carries the same 82.
  EXPECT_TRUE(IsCallOfBuiltin82(CallTuple(kTupleOfBuiltin + 1, 82)));
  EXPECT_FALSE(IsCallOfBuiltin82(CallTuple(kTupleOfBuiltin, 83)));
  EXPECT_FALSE(IsCallOfBuiltin82(CallTuple(kTupleOfObject, 82)));
  Value nullArray;
  ValueFromArrayRef(nullArray, NullArray());
  EXPECT_FALSE(IsCallOfBuiltin82(nullArray));
  EXPECT_EQ(Builtin82Object(), BuiltinOid(4, 82));
}

TEST_F(RememberedObjectsTest, EmptyAndSysvar64ReferencesCountOnlyOnceItExists) {
  // Engine start defines every system variable; take 64 away to see the
  // state before it exists.
  RemoveObject(BuiltinOid(kClassSystemVariable, 64));
  // The same empty value is asked before and after the creation, so only the existence of the
  // object can change the answer.
  const Value empty;
  EXPECT_FALSE(IsEmptyOrSysvar64Reference(empty));
  const ObjectId sysvar64 = CreateSystemVariableObject(Name("SYSVAR64"), 7, 64);
  EXPECT_TRUE(IsEmptyOrSysvar64Reference(empty));
  EXPECT_TRUE(IsEmptyOrSysvar64Reference(ObjectIdValue(sysvar64)));
  EXPECT_FALSE(IsEmptyOrSysvar64Reference(ObjectIdValue(static_cast<ObjectId>(sysvar64 + 1))));
  // A number, even 0, is not an empty value.
  Value number;
  number.SetNumber(0);
  EXPECT_FALSE(IsEmptyOrSysvar64Reference(number));
}

TEST_F(RememberedObjectsTest, StartModulesAndTheFillTextAreKept) {
  EXPECT_FALSE(IsStartModule(0));
  // The middle slot is given as 0, and that must not make id 0 count as a start module below.
  SetStartModules(600, 0, 602);
  EXPECT_TRUE(IsStartModule(600));
  EXPECT_TRUE(IsStartModule(602));
  EXPECT_FALSE(IsStartModule(0));
  EXPECT_FALSE(IsStartModule(601));
  EXPECT_EQ(TimeIndexOid(), 450);
  EXPECT_EQ(std::string(NumberFillText().View()), LoadListString(kNumberFillText));
  // The reset forgets the modules as well, so 600 no longer counts after it.
  ResetEvaluationContext();
  EXPECT_FALSE(IsStartModule(600));
}

}  // namespace
}  // namespace vosk
