// Installing parameter declarations and reading a function's parameters.
#include "language/function_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "language/call_binding.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/value.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Installs parameter declarations on function objects and checks what is stored with them: the
// declaration array in attribute 7, the joined names in attribute 53, the parameter count and the
// numbered locals. SetUp makes an index J, which a declaration can name as a dimension, and a user
// function F to install on. For plugin functions attribute 7 holds a letter string instead, and
// the required argument count is taken from that.
class FunctionParametersTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    Make(kClassIndex, "J");
    function_ = Make(kClassUserFunction, "F");
  }
  ObjectId function_ = 0;
};

TEST_F(FunctionParametersTest, InstallingDeclaresParametersAsNumberedLocals) {
  InstallDefinition(function_, Text("(X : numeric; I : index)"));
  const Value parameters = GetAttributeCopy(function_, 7);
  ASSERT_EQ(parameters.kind, kArray);
  EXPECT_EQ(ParameterList(ValueAsArrayRef(parameters)).Count(), 2);
  EXPECT_EQ(TextAt(function_, 53), "X,I");
  EXPECT_EQ(ParameterCount(function_), 2);
  for (const auto &[name, number] : {std::pair{"X", 1}, {"I", 2}}) {
    NameText n;
    n.Assign(name);
    const ObjectId local = FindClass9Object(n);
    ASSERT_NE(local, 0) << name;
    EXPECT_EQ(BuiltinNumber(local), number) << name;
  }
}

TEST_F(FunctionParametersTest, EmptyOrFaultyDeclarationsKeepTheInstalledParameters) {
  InstallDefinition(function_, Text("(a; b)"));
  // Gives attribute 4 a text, so that the kEmpty check after the faulty declaration can tell a
  // cleared attribute from one never set.
  SetTextAttribute(function_, 4, Text("a + b"));
  const Value before = GetAttributeCopy(function_, 7);

  InstallDefinition(function_, Tex());
  // Compares pointers, not contents: the stored array must still be the same one, not an equal
  // array built anew.
  EXPECT_EQ(GetAttributeCopy(function_, 7).Pointer(), before.Pointer());

  InstallDefinition(function_, Text("(a : gizmo)"));
  EXPECT_TRUE(HasErrorClass(MessageClass::DeclarationError));
  EXPECT_EQ(GetAttributeCopy(function_, 4).kind, kEmpty);
  EXPECT_EQ(GetAttributeCopy(function_, 7).Pointer(), before.Pointer());
  EXPECT_EQ(TextAt(function_, 53), "a,b");
  EXPECT_EQ(ParameterCount(function_), 2);
}

TEST_F(FunctionParametersTest, RequiredArgumentCount) {
  InstallDefinition(function_, Text("(a; b; c, d : optional)"));
  EXPECT_EQ(RequiredArgumentCount(function_), 2u);
  const ObjectId g = Make(kClassUserFunction, "G");
  // An optional parameter counts as required when a required one follows it: c and d come after b,
  // so all four are needed, whereas the trailing c and d above are left out.
  InstallDefinition(g, Text("(a; b : optional; c; d)"));
  EXPECT_EQ(RequiredArgumentCount(g), 4u);

  const ObjectId plugin = Make(kClassPluginFunction, "P");
  // The "!" takes no argument and trailing optional letters are not counted: "!EEZ" needs its two
  // E arguments.
  for (const auto &[letters, count] : {std::pair{"!EEZ", 2u}, {"EQ", 1u}, {"!", 0u}}) {
    SetTextAttribute(plugin, 7, Text(letters));
    EXPECT_EQ(RequiredArgumentCount(plugin), count) << letters;
  }
  EXPECT_EQ(RequiredArgumentCount(Make(kClassUserFunction, "H")), 0u);
  // A function without a declaration needs 0 arguments, but an id with no object behind it throws
  // instead of counting as 0.
  EXPECT_THROW(RequiredArgumentCount(14000), xNullDereference);
}

TEST_F(FunctionParametersTest, TheObjectStoreReachesInstallationThroughItsSeam) {
  // Must come before the seam calls, which reach the installation through the services connected
  // here.
  ConnectDeclarationServices();
  seam::InstallDefinition(function_, Text("(x : numeric[J]; y)"));
  EXPECT_EQ(TextAt(function_, 53), "x,y");
  const ParameterList list(ValueAsArrayRef(GetAttributeCopy(function_, 7)));
  OidList ids;
  // The dimension in numeric[J] is stored as an object id, so collecting the ids of the first
  // parameter yields the index J.
  seam::CollectArrayObjectIds(list.Parameter(1), ids);
  NameText j;
  j.Assign("J");
  EXPECT_EQ(OidListFirst(ids), FindObjectByName(j));
}

TEST_F(FunctionParametersTest, LettersOfQualifiers) {
  EXPECT_EQ(QualifierTypeLetter(14), 'C');
  EXPECT_EQ(QualifierTypeLetter(70), 'a');
  EXPECT_EQ(QualifierTypeLetter(69), 'S');
  EXPECT_EQ(QualifierTypeLetter(66), 'e');
  // Case matters: Z and Q are optional letters while z and q are not, and d is one while D is not.
  for (char c : std::string("XZMQd")) EXPECT_TRUE(IsOptionalSignatureLetter(c)) << c;
  for (char c : std::string("EDqz")) EXPECT_FALSE(IsOptionalSignatureLetter(c)) << c;
}

}  // namespace
}  // namespace vosk::test
