// Tests of the record accessors by id, above all their answers for an id
// that names no object.
#include "objects/record_accessors.h"

#include <gtest/gtest.h>

#include "runtime/output_sink.h"
#include "objects/object_map.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "runtime/error_state.h"

namespace vosk {
namespace {

class RecordAccessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheObjectMap().Reset();
    ResetObjectStoreHooks();
  }
  void TearDown() override {
    TheObjectMap().Reset();
    ResetObjectStoreHooks();
  }
};

TEST_F(RecordAccessorsTest, AFreeIdReadsAsNeutralOrThrows) {
  const ObjectId free = 700;
  EXPECT_EQ(ObjectClass(free), 0);
  EXPECT_EQ(SystemVariableNumberOf(free), 92);
  EXPECT_EQ(ObjectName(free).Length(), 0);
  EXPECT_EQ(AttributeList(free), nullptr);
  SetObjectClass(free, 17);
  SetAttributeList(free, nullptr);
  EXPECT_FALSE(TheObjectMap().IsUsed(free));
  EXPECT_THROW(BuiltinNumber(free), xNullDereference);
  EXPECT_THROW(LinkedObjectId(free), xNullDereference);
  EXPECT_THROW(ParameterCount(free), xNullDereference);
  EXPECT_THROW(SetParameterCount(free, 2), xNullDereference);
}

TEST_F(RecordAccessorsTest, AnUnsetParameterCountIsZeroAndOffersNoChange) {
  static int asked = 0;
  asked = 0;
  ObjectStoreServices services{};
  services.askYesNo = [](const PStr255 &, bool) {
    ++asked;
    return true;
  };
  InstallObjectStoreServices(services);
  NameText name;
  name.Assign("F");
  const ObjectId f = TheObjectMap().CreateAt(900, name, 6, false)->id;
  EXPECT_EQ(ParameterCount(f), 0);
  EXPECT_EQ(asked, 0);  // a change of the parameters is not offered
  asked = 0;
  SetParameterCount(f, 3);
  EXPECT_EQ(ParameterCount(f), 3);
  EXPECT_EQ(asked, 0);
  ResetObjectStoreServices();
  // No catalogue is loaded here: whatever was reported went to the default
  // sink.
  ResetAllErrors();
  (void)DefaultOutputSink().Take();
  SetBuiltinNumber(f, 0x12345);
  EXPECT_EQ(LinkedObjectId(f), 0x2345);
  EXPECT_EQ(FunctionNumberOf(f), 0x12345);
}

}  // namespace
}  // namespace vosk
