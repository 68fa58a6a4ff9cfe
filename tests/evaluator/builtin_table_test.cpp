// The built-in function objects and their argument-form groups.
#include "evaluator/builtin_table.h"

#include <gtest/gtest.h>

#include <string>

#include "language/call_binding.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "support/engine_start_fixture.h"

namespace vosk::test {
namespace {

// Checks the built-in function objects that exist once the engine has started, reading them back
// through their attributes and comparing them with literal expectations. Each test starts from an
// engine set up by the fixture and finds an object by turning a function id into its object id.
// Attribute 7 holds either signature letters or a parameter list, 53 the parameter names and 13
// the description, while the argument-form group comes from BuiltinGroup and not from the object.
// The tests only read, so they need no order among themselves.
class BuiltinTableTest : public EngineStartTest {
 protected:
  void SetUp() override { sink_ = StartEngineForTest(true); }
  static ObjectId Oid(int32_t id) { return BuiltinOid(kClassBuiltinFunction, id); }
  static std::string Text(int32_t id, int32_t attribute) {
    // Copied into a string, so the caller keeps no view into the attribute's text.
    return std::string(GetTextAttribute(Oid(id), attribute).View());
  }
};

TEST_F(BuiltinTableTest, EveryRegisteredIdHasItsObject) {
  for (int32_t id = 0; id < kBuiltinIdCount; ++id) {
    // These ids lie within the range but have no object. Peek must give null for them, and the
    // loop moves on before anything reads a class or number from the missing object.
    const bool unregistered = id == 22 || id == 23 || id == 66 || id == 70 || id == 71 || id == 93;
    EXPECT_EQ(TheObjectMap().Peek(Oid(id)) == nullptr, unregistered) << id;
    if (unregistered) continue;
    EXPECT_EQ(ObjectClass(Oid(id)), kClassBuiltinFunction) << id;
    // The way from id to object and back must return the same id.
    EXPECT_EQ(FunctionNumberOf(Oid(id)), id) << id;
  }
}

TEST_F(BuiltinTableTest, RegistryFacts) {
  // A null name means that the name is not compared in that row. A description of 0 expects an
  // empty text, not a message numbered 0.
  struct Case {
    int32_t id;
    const char *name;
    const char *letters;  // attribute 7 as text; null for a parameter list
    const char *names;    // attribute 53
    int32_t group;
    int32_t description;  // message of attribute 13, 0 for none
  };
  const Case cases[] = {
      {9, nullptr, "Y", "", 1, 0},
      {12, nullptr, "E", "", 1, 0},
      {31, "ELASTICITY", "NV", "", 2, 40106},
      {32, "SLICE", "CVC", "", 3, 0},
      {51, "WHATIF", "NVN", "", 3, 0},
      {52, nullptr, "AbZ", "", -1, 0},
      {94, "DOTPRODUCT", "bbI", "", 3, 0},
      {95, "ITERATE", "CNNMM", "initial,expr,until,maxIter,warnFlag", -1, 40084},
      {96, "WHILE", "N", "test,body", 0, 40086},
      {100, "HYPERGEOMETRIC", nullptr, "Trials,PosEvents,Size", 3, 40032},
      {101, "GAMMA", nullptr, "alpha,beta", -1, 40026},
      {103, "CHISQUARED", "G", "degress of freedom", 1, 40036},
      {114, "CONDMIN", "CCI", "X,cond,I", 3, 40188},
      {116, "TODAY", nullptr, "", 0, 40200},
      {126, "ASC", nullptr, "Text,n", 0, 40266},
      {138, "JOIN", nullptr, "A,I,separator,finalSeparator", 0, 40269},
      {149, "LPSOLUTION", nullptr, "lp", 0, 40292},
      {162, "RUNCONSOLEPROCESS", nullptr, "program,cmdLine,stdIn,block,curDir,priority,showErr", 0, 40332},
  };
  for (const Case &c : cases) {
    if (c.name != nullptr) {
      EXPECT_EQ(ObjectName(Oid(c.id)).View(), c.name) << c.id;
    }
    const Value parameters = GetAttributeCopy(Oid(c.id), 7);
    if (c.letters != nullptr) {
      // The letters are compared exactly, case included: AbZ and bbI mix both.
      EXPECT_EQ(Text(c.id, 7), c.letters) << c.id;
    } else if (c.id != 116) {
      // TODAY, id 116, is left out because it takes no parameters and its attribute 7 is empty,
      // which the next test checks.
      EXPECT_EQ(parameters.kind, kArray) << c.id;
    }
    EXPECT_EQ(Text(c.id, 53), c.names) << c.id;
    EXPECT_EQ(BuiltinGroup(c.id), c.group) << c.id;
    EXPECT_EQ(Text(c.id, 13), c.description != 0 ? LoadMessage(c.description) : "") << c.id;
  }
}

TEST_F(BuiltinTableTest, NamesFollowTheirSource) {
  // Catalogue names are upper-cased and cut at 20 characters.
  for (uint16_t item : {1, 24, 92}) {
    std::string expected = LoadListString(kBuiltinNamesList, item);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char &ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The min keeps a short name at its own length; a plain resize to 20 would pad it with null
    // characters.
    expected.resize(std::min<size_t>(expected.size(), 20));
    // Catalogue items and ids have no fixed offset: item 1 is id 0, item 24 is id 25 and item 92
    // is id 92.
    const int32_t id = item == 1 ? 0 : item == 24 ? 25 : 92;
    EXPECT_EQ(ObjectName(Oid(id)).View(), expected) << item;
  }
  // The space after \x85 also ends the escape; a D directly behind it would be read as another hex
  // digit.
  EXPECT_EQ(Text(109, 11), "Index \x85 Do");
  EXPECT_EQ(GetAttributeCopy(Oid(116), 7).kind, kEmpty);
  EXPECT_NE(LoadMessage(40188).find("+INF"), std::string::npos);
}

TEST_F(BuiltinTableTest, GroupsOfUnregisteredAndDeclaredIds) {
  // Ids without an object still have a group, so the group can be asked before knowing whether the
  // object exists.
  EXPECT_EQ(BuiltinGroup(71), 4);
  EXPECT_EQ(BuiltinGroup(22), 1);
  EXPECT_EQ(BuiltinGroup(66), -1);
  EXPECT_EQ(BuiltinGroup(70), 0);
  for (int32_t id = 0; id < kBuiltinIdCount; ++id) EXPECT_NE(BuiltinGroup(id), 5) << id;
  for (int32_t id = 126; id <= 162; ++id) EXPECT_EQ(BuiltinGroup(id), 0) << id;
}

TEST_F(BuiltinTableTest, AliasesShareTheTargetsParameterList) {
  for (int32_t alias = 137; alias <= 145; ++alias) {
    // Each alias lies 9 above its target, from 137 for 128 up to 145 for 136.
    const int32_t target = alias - 9;
    EXPECT_NE(Oid(alias), Oid(target));
    const Value a = GetAttributeCopy(Oid(alias), 7), t = GetAttributeCopy(Oid(target), 7);
    ASSERT_EQ(a.kind, kArray) << alias;
    // Equal pointers mean one shared array, not two equal copies, so a change made in place to one
    // list would show in the other.
    EXPECT_EQ(a.Pointer(), t.Pointer()) << alias;
    EXPECT_EQ(Text(alias, 13), Text(target, 13)) << alias;
    EXPECT_EQ(Text(alias, 53), Text(target, 53)) << alias;
  }
}

TEST_F(BuiltinTableTest, OptimizationDeclarationsNameTheCustomType) {
  const ParameterList lp(ValueAsArrayRef(GetAttributeCopy(Oid(150), 7)));
  // ASSERT, because the parameters read next, numbered from 1, must exist.
  ASSERT_EQ(lp.Count(), 2);
  EXPECT_EQ(ParameterDeclaration::TypeCode(lp.Parameter(1)), kQualCustomType);
  EXPECT_EQ(ParameterDeclaration::CustomTypeName(lp.Parameter(1)).View(), "LPTYPE");
  // Id 129 is the target of alias 138, JOIN. Its second parameter must be an index and its fourth
  // may be left out.
  const ParameterList join(ValueAsArrayRef(GetAttributeCopy(Oid(129), 7)));
  ASSERT_EQ(join.Count(), 4);
  EXPECT_EQ(ParameterDeclaration::Mode(join.Parameter(2)), kQualIndex);
  EXPECT_TRUE(ParameterDeclaration::IsOptional(join.Parameter(4)));
}

}  // namespace
}  // namespace vosk::test
