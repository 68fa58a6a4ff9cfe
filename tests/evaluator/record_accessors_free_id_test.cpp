// Every record accessor on an id that names no object: the neutral answers
// and the throws that callers rely on.
#include <gtest/gtest.h>

#include <functional>

#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/exceptions.h"

namespace vosk {
namespace {

TEST(RecordAccessorsFreeId, NeutralOrThrowingForEveryAccessor) {
  TheObjectMap().Reset();
  const ObjectId free = 777;
  ASSERT_FALSE(TheObjectMap().IsUsed(free));
  EXPECT_EQ(AttributeList(free), nullptr);
  EXPECT_EQ(ObjectClass(free), 0);
  EXPECT_EQ(ObjectName(free).Length(), 0);
  EXPECT_EQ(SystemVariableNumberOf(free), 92);
  SetAttributeList(free, nullptr);
  SetObjectClass(free, 17);
  EXPECT_FALSE(TheObjectMap().IsUsed(free));  // the writers wrote nothing

  const struct {
    const char *name;
    std::function<void()> call;
  } throwing[] = {
      {"AttributeNumberOf", [&] { AttributeNumberOf(free); }},
      {"FunctionNumberOf", [&] { FunctionNumberOf(free); }},
      {"ClassNumberOf", [&] { ClassNumberOf(free); }},
      {"CommandNumberOf", [&] { CommandNumberOf(free); }},
      {"BuiltinNumber", [&] { BuiltinNumber(free); }},
      {"LinkedObjectId", [&] { LinkedObjectId(free); }},
      {"ParameterCount", [&] { ParameterCount(free); }},
      {"SetParameterCount", [&] { SetParameterCount(free, 1); }},
  };
  for (const auto &t : throwing) EXPECT_THROW(t.call(), xNullDereference) << t.name;
}

}  // namespace
}  // namespace vosk
