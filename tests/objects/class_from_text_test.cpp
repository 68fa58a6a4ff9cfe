// Tests of class changes by name and of the word reader.
#include "objects/class_from_text.h"

#include <gtest/gtest.h>

#include "objects/attribute_numbers.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// The class names come from the built-in class objects, looked up by class code, so the tests do
// not spell them out.
class ClassFromTextTest : public DefinitionTest {
 protected:
  static Tex ClassName(int32_t c) {
    return TexFromNameText(ObjectName(BuiltinOid(kClassClassObject, c)).LowerTail());
  }
};

TEST_F(ClassFromTextTest, ClassChangesOnlyWithinItsFamily) {
  const ObjectId x = Make(kClassVariable, "X");
  // Recording starts after X is made, so the log holds just the calls caused by the class change:
  // one upkeep call with 0, then one with 1.
  doubles_->recordUpkeep = true;
  ChangeClassFromText(x, ClassName(kClassChance));
  EXPECT_EQ(ObjectClass(x), kClassChance);
  EXPECT_EQ(doubles_->calls, (std::vector<std::string>{"upkeep X 0", "upkeep X 1"}));

  // X is a chance by now. A module lies outside its family, so the class stays and a syntax error
  // is set. The state is cleared after each refusal, so that the next check sees its own error.
  ChangeClassFromText(x, ClassName(kClassModule));
  EXPECT_EQ(ObjectClass(x), kClassChance);
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  ClearErrorState();

  ChangeClassFromText(x, Text("X"));  // an object, but not a class
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  ClearErrorState();

  ChangeClassFromText(x, Text("Nothing by that name"));
  EXPECT_EQ(ObjectClass(x), kClassChance);
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  ClearErrorState();

  const ObjectId m = Make(kClassModule, "M");
  ChangeClassFromText(m, ClassName(kClassLibrary));
  EXPECT_EQ(ObjectClass(m), kClassLibrary);
}

TEST_F(ClassFromTextTest, WordsAreReadUpperCasedAndCutAtTwenty) {
  // Positions count from 1. In "  abc, def" reading starts at 3, and the comma and the blank after
  // the word are skipped, which leaves 8, the start of "def". A word cut at 20 letters leaves 21,
  // the first letter not taken.
  struct Case {
    const char *text;
    int32_t from;
    const char *word;
    int32_t after;
  };
  const Case cases[] = {
      {"  abc, def", 3, "ABC", 8},
      {"abcdefghijklmnopqrstuvwxy", 1, "ABCDEFGHIJKLMNOPQRST", 21},
      {"one\ttwo", 1, "ONE", 5},
      {"last", 1, "LAST", 5},
  };
  for (const Case &c : cases) {
    NameText word;
    int32_t pos = c.from;
    ReadWordFromText(word, pos, Text(c.text));
    EXPECT_EQ(std::string(word.View()), c.word) << c.text;
    EXPECT_EQ(pos, c.after) << c.text;
  }
  // With an empty text neither the word nor the position is touched.
  NameText untouched;
  untouched.Assign("KEEP");
  int32_t pos = 4;
  ReadWordFromText(untouched, pos, Tex());
  EXPECT_EQ(std::string(untouched.View()), "KEEP");
  EXPECT_EQ(pos, 4);
}

TEST_F(ClassFromTextTest, SecondWordAtTheEndIsReadOnlyWhenInclusive) {
  // In "Variable A" the second word starts at position 10, which is also the last character. It is
  // read only when the end counts as included. "Variable Ab" has one more character, so "AB" is
  // read even without that.
  for (bool inclusive : {true, false}) {
    NameText word;
    int32_t pos = 1;
    ReadSecondWord(word, pos, Text("Variable A"), inclusive);
    EXPECT_EQ(std::string(word.View()), inclusive ? "A" : "") << inclusive;
  }
  NameText word;
  int32_t pos = 1;
  ReadSecondWord(word, pos, Text("Variable Ab"), false);
  EXPECT_EQ(std::string(word.View()), "AB");
}

TEST_F(ClassFromTextTest, TheWordAfterTheModuleWordNamesTheModule) {
  // The module word is taken from the class object, so the cases hold whatever that object is
  // called.
  const std::string module(ObjectName(BuiltinOid(kClassClassObject, kClassModule)).LowerTail().View());
  struct Case {
    std::string text;
    const char *name;
  };
  const Case cases[] = {
      {"Variable X " + module + " Inner", "INNER"},
      {module + " M", "M"},  // a one-character name at the very end
      {"Variable X", ""},   // no module word
      {"Variable X " + module, ""},
      {"Variable X " + module + "   ", ""},
      {"", ""},
  };
  for (const Case &c : cases) {
    NameText name;
    // The old name must go in every case. Without a module word, or with nothing but blanks after
    // it, the result is empty and does not stay "OLD".
    name.Assign("OLD");
    int32_t pos = 1;
    ScanWordsForClassName(name, pos, Text(c.text.c_str()));
    EXPECT_EQ(std::string(name.View()), c.name) << c.text;
  }
}

}  // namespace
}  // namespace vosk::test
