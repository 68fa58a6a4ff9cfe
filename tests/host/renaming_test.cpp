// renaming_test.cpp - a host renames an object that others use: their
// definitions name the new identifier, and a saved model reads back with
// the users computing as before.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

class RenamingTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Shop"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Shop", "Variable", "Rate"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Shop", "Variable", "Cost"));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Rate", "Definition", "4"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Shop", "Variable", "Rate_2"));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Cost", "Definition", "rate * 10 + Rate_2 {Rate}"));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Rate_2", "Definition", "1"));
    EXPECT_EQ(Text("Cost", "Value"), "41");
    Drain();
  }

  std::string Text(const char *object, const char *attribute) {
    char buffer[256] = {};
    const int32_t n = QuorvelEngine_GetAtt(handle_, object, attribute, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  }

  test::TempDir dir_;
};

// A name with a blank inside would be written into the users' definitions
// and read back as another name: it is refused, and the users stay whole.
TEST_F(RenamingTest, ANameWithABlankInsideIsRefused) {
  for (const char *name : {"x y", "Rate 2", "a  b"}) {
    EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "Rate", name));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4) << name;
    EXPECT_NE(Drain().find("not a valid identifier"), std::string::npos) << name;
    EXPECT_EQ(Text("Cost", "Definition"), "rate * 10 + Rate_2 {Rate}") << name;
    EXPECT_EQ(Text("Cost", "Value"), "41") << name;
  }
  // Trailing blanks are no part of a name.
  EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "Rate", "Price  "));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
  EXPECT_EQ(Text("Cost", "Definition"), "Price * 10 + Rate_2 {Rate}");
}

TEST_F(RenamingTest, AUsersDefinitionNamesTheNewIdentifierAndSurvivesASave) {
  ASSERT_TRUE(QuorvelEngine_RenameObject(handle_, "Rate", "price"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
  // The new name as it is displayed; a longer name and the comment stay.
  EXPECT_EQ(Text("Cost", "Definition"), "Price * 10 + Rate_2 {Rate}");
  EXPECT_EQ(Text("Cost", "Value"), "41");

  const std::string path = (dir_.path() / "shop.qel").string();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  std::stringstream file;
  file << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_NE(file.str().find("Definition: Price * 10 + Rate_2 {Rate}\r\n"), std::string::npos) << file.str();

  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  Drain();
  EXPECT_EQ(Text("Cost", "Value"), "41");
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Price", "Definition", "5"));
  EXPECT_EQ(Text("Cost", "Value"), "51");
}

// A model file's Domain and Statedata may name an index the file gives
// further down; a rename before they are read reaches them as it reaches a
// waiting check, and the saved model, in either format, reopens with them.
TEST_F(RenamingTest, AWaitingDomainOrStatedataOfAModelFileTakesTheNewName) {
  const std::string lines = (dir_.path() / "lists.qel").string();
  std::ofstream(lines) << "Variable Aa\nAa := 2\nDomain: Iq\nStatedata: [Iq, 5]\nCheck: Aa < Sum(Iq, Iq)\n"
                          "Index Iq\nIq := [1, 2, 3]\nRename Iq Kq\n";
  ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, lines.c_str())) << Drain();
  Drain();
  const auto expectRenamed = [this](const std::string &road) {
    EXPECT_EQ(Text("Aa", "Domain"), "Kq") << road;
    EXPECT_EQ(Text("Aa", "Statedata"), "[Kq,5]") << road;
    EXPECT_EQ(Text("Aa", "Check"), "Aa < Sum(Kq, Kq)") << road;
  };
  expectRenamed("read");
  for (const char *name : {"lists_saved.qel", "lists_saved.xml"}) {
    const std::string path = (dir_.path() / name).string();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
    Drain();
    expectRenamed(name);
  }
}

}  // namespace
}  // namespace vosk
