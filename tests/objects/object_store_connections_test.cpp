// Tests of the object store's answers to the runtime's seams: values hold
// objects by id, messages and list printing write object and class names.
#include "objects/object_store_connections.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/builtin_objects.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "objects/object_map.h"
#include "objects/object_name_output.h"
#include "objects/object_store_hooks.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/printed_object.h"
#include "runtime/messages.h"
#include "runtime/object_services.h"
#include "runtime/oid_list.h"
#include "runtime/oid_list_text.h"
#include "runtime/string_list_catalogue.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;

using ObjectStoreConnectionsTest = test::EngineStartTest;

// Checks what a started object store answers when the runtime asks about objects: reference
// counts, existence and class by id, and the names written in messages and lists. Most tests run
// on the engine start fixture and read the written text back with TakeOutput. The last one starts
// and stops the engine itself, to see which answers remain once the store is disconnected.
TEST_F(ObjectStoreConnectionsTest, ValuesHoldObjectsByIdAndSeeWhichAreLive) {
  const ObjectId index = CreateObject(21, 0, Name("PLACES"));
  // Later counts are compared with this one rather than with a fixed number, since creation may
  // already have left references of its own.
  const uint32_t before = TheObjectMap().Peek(index)->refCount;
  AddOidReference(index);
  EXPECT_EQ(TheObjectMap().Peek(index)->refCount, before + 1);
  ReleaseOidReference(index);
  EXPECT_EQ(TheObjectMap().Peek(index)->refCount, before);
  EXPECT_TRUE(CurrentObjectServices().exists(index));
  EXPECT_FALSE(CurrentObjectServices().exists(9000));
  EXPECT_EQ(CurrentObjectServices().objectClass(index), 21);
  EXPECT_EQ(CurrentObjectServices().builtinNumber(BuiltinOid(8, 64)), 64);
  AddOidReference(9000);  // a missing id holds nothing and does not throw
}

TEST_F(ObjectStoreConnectionsTest, MessagesAndListsWriteClassAndObjectNames) {
  ReportObjectExpected(21);
  // The wording is loaded from the catalogue, so the test depends on the class name following the
  // message and not on the message text.
  std::string expected = LoadListString(kObjectExpectedOfClass);
  expected += "Index";
  EXPECT_NE(TakeOutput().find(expected), std::string::npos);

  OidList list;
  OidListInsert(CreateObject(17, 0, Name("PRICE")), list);
  PrintOidList(list, 0);
  EXPECT_NE(TakeOutput().find("Variable Price"), std::string::npos);
}

TEST_F(ObjectStoreConnectionsTest, TheFunctionBeingPrintedWritesAsTheWordForItself) {
  const ObjectId printed = CreateObject(6, 0, Name("MYFUNC"));
  const ObjectId other = CreateObject(6, 0, Name("OTHERFN"));
  // While this scope lives, the function is written as a reserved word instead of by its own name;
  // other functions are not affected.
  PrintedObjectScope scope(printed);
  AppendObjectName(printed, 0);
  std::string expected(ObjectName(BuiltinOid(8, kSelfReservedWord)).LowerTail().View());
  EXPECT_EQ(TakeOutput(), expected);
  AppendObjectName(other, 9);
  // Width 9 pads the seven letters with two blanks, while width 0 above adds none.
  EXPECT_EQ(TakeOutput(), "Otherfn  ");
  WriteClassName(other);
  EXPECT_EQ(TakeOutput(), "Function ");
}

TEST(ObjectStoreConnections, StoppingTheEngineRestoresTheNeutralServices) {
  test::StartEngineForTest();
  test::StopEngineForTest();
  // The neutral services say that any such id exists, and give class 0; with the engine running,
  // the same 9000 is reported as missing.
  EXPECT_TRUE(CurrentObjectServices().exists(9000));
  EXPECT_EQ(CurrentObjectServices().objectClass(1), 0);
}

}  // namespace
}  // namespace vosk
