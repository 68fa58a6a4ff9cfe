// name_copying_test.cpp - rewriting a definition text for a renamed object:
// only the identifiers that name it change, byte for byte around them.
#include "host/name_copying.h"

#include <gtest/gtest.h>

#include <string>

#include "language/lexer.h"

namespace vosk {
namespace {

NameText Name(const char *s) {
  NameText name;
  name.Assign(s);
  return name;
}

struct Case {
  const char *text;
  const char *rewritten;  // null: the text stays as it is
};

TEST(NameCopyingTest, OnlyIdentifiersNamingTheOldNameChange) {
  InitLexer();
  const Case cases[] = {
      {"A * 10", "Apple * 10"},
      {"a*A", "Apple*Apple"},
      {"::A + 1", "::Apple + 1"},
      {"A/2", "Apple/2"},
      {"AB + A_2 + 'A' + \"A\" {A} /* A */ + 1.5", nullptr},
      {"  A  {note}\r  + 1 ", "  Apple  {note}\r  + 1 "},
      {"Var A := 3 Do A + 1", nullptr},
      {"Var A := A Do A; A", "Var A := Apple Do A; Apple"},
      {"If A Then Var A := 1 Do A Else A", "If Apple Then Var A := 1 Do A Else A"},
      {"Var A := 1 (A) + A", nullptr},
      {"Var A := Var B := A Do B Do A", nullptr},
      {"Index a := 1..3 Do Sum(a, a)", nullptr},
      {"Max([A, 2])", "Max([Apple, 2])"},
  };
  for (const Case &c : cases) {
    Tex rewritten;
    const bool changed = RewriteIdentifier(TexFromCString(c.text), Name("A"), Name("Apple"), rewritten);
    EXPECT_EQ(changed, c.rewritten != nullptr) << c.text;
    EXPECT_EQ(std::string(rewritten.View()), c.rewritten != nullptr ? c.rewritten : "") << c.text;
  }
}

TEST(NameCopyingTest, ATextLongerThanAStoreBlockKeepsEveryByte) {
  InitLexer();
  // The store keeps a line in blocks of 255 characters: references on both
  // sides of a block end and one across it.
  std::string text, expected;
  for (int i = 0; i < 120; ++i) {
    text += "Rate + ";
    expected += "Price + ";
  }
  text += "1";
  expected += "1";
  Tex rewritten;
  ASSERT_TRUE(RewriteIdentifier(TexFromCString(text.c_str()), Name("RATE"), Name("Price"), rewritten));
  EXPECT_EQ(std::string(rewritten.View()), expected);
}

TEST(NameCopyingTest, ANewNameALocalOrParameterTakesIsWrittenInItsGlobalForm) {
  InitLexer();
  struct CapturedCase {
    const char *text;
    const char *newName;
    bool parameter;
    const char *rewritten;  // null: the text stays as it is
  };
  const CapturedCase cases[] = {
      {"Var Loc := 1 Do Loc + A", "Loc", false, "Var Loc := 1 Do Loc + ::Loc"},
      {"Loc * 2 + A", "Loc", true, "Loc * 2 + ::Loc"},
      {"::A + A", "Loc", true, "::Loc + ::Loc"},
      {"Var x:A := 2 Do x + Loc", "Loc", true, "Var x: ::Loc := 2 Do x + Loc"},
      {"Var Abcdefghijklmnopqrs := 1 Do A", "Abcdefghijklmnopqrs", false,
       "Var Abcdefghijklmnopqrs := 1 Do ::Abcdefghijklmnopqrs"},
      {"::A + 1", "Abcdefghijklmnopqrs", false, "::Abcdefghijklmnopqrs + 1"},
      {"Var A := 1 Do A + ::A", "Loc", false, "Var A := 1 Do A + ::Loc"},
  };
  for (const CapturedCase &c : cases) {
    Tex rewritten;
    const bool changed = RewriteIdentifier(TexFromCString(c.text), Name("A"), Name(c.newName), rewritten, c.parameter);
    EXPECT_EQ(changed, c.rewritten != nullptr) << c.text;
    EXPECT_EQ(std::string(rewritten.View()), c.rewritten != nullptr ? c.rewritten : "") << c.text;
  }
}

}  // namespace
}  // namespace vosk
