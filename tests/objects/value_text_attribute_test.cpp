// Tests of values stored as attribute texts.
#include "objects/value_text_attribute.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "runtime/array.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/value_text.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// The exchange and the printer write to one log, so a test can check the order of their calls
// against each other.
std::vector<std::string> gCalls;
// Indexed directly by system variable number, so a number must lie in 0 to 99.
int32_t gVariables[100] = {};

// Returns the value it replaces, which lets the caller put it back afterwards.
int32_t RecordingExchange(int32_t number, int32_t value) {
  gCalls.push_back(std::to_string(number) + ":" + std::to_string(value));
  const int32_t old = gVariables[number];
  gVariables[number] = value;
  return old;
}

// Writes "index N" for an array over N, else "value"; records the print.
void RecordingPrinter(const Value &v, int32_t precedence) {
  // The entry holds the precedence, the id of the object being printed, and variables 1 and 41 as
  // they stand during the print.
  std::string call = "print " + std::to_string(precedence) + " " + std::to_string(PrintedObjectOid()) + " " +
                     std::to_string(gVariables[1]) + "/" + std::to_string(gVariables[41]);
  gCalls.push_back(call);
  // Writing the index id into the text makes visible which index the array had when it was
  // printed.
  WriteString(v.kind == kArray ? "index " + std::to_string(ArrayIndexOid(v)) : std::string("value"));
}

class ValueTextAttributeTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    // Captures need a sink that keeps what a capture channel receives.
    InstallOutputSink(std::make_unique<BufferOutputSink>());
    gCalls.clear();
    // These differ from the 15 and 1 in force during the print, so a value that was not put back
    // would show.
    gVariables[1] = 4;
    gVariables[41] = 0;
    (void)InstallSystemVariableExchange(RecordingExchange);
    ValueTextServices s{};
    s.printValue = RecordingPrinter;
    (void)InstallValueTextServices(s);
  }
  void TearDown() override {
    (void)InstallValueTextServices({});
    (void)InstallSystemVariableExchange(nullptr);
    DefinitionTest::TearDown();
  }
  // The local reference ends with the function, so the returned value is the only holder of the
  // body, which the unshared case below relies on.
  static Value ArrayOver(ObjectId index) {
    ArrayRef array(2, false);
    array.SetIndexOid(index);
    Value v;
    ValueFromArrayRef(v, array);
    return v;
  }
};

TEST_F(ValueTextAttributeTest, TheTextIsPrintedAtFullPrecisionIntoTheTextAttribute) {
  const ObjectId x = Make(kClassVariable, "X");
  struct Case {
    int32_t n;
    int32_t stored;
  };
  // The definition and the check each have a separate text attribute, while the description takes
  // the text itself.
  for (const Case c : {Case{kAttrDefinition, kAttrDefinitionText}, Case{kAttrCheck, kAttrCheckText},
                       Case{kAttrDescription, kAttrDescription}}) {
    gCalls.clear();
    WriteValueTextToAttribute(x, c.n, NumberOf(1));
    EXPECT_EQ(TextAt(x, c.stored), "value") << c.n;
    // Variable 1 goes from 4 to 15 and 41 from 0 to 1 before the print, and they are put back in
    // reverse order.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1:15", "41:1", "print 102 " + std::to_string(x) + " 15/1",
                                                "41:0", "1:4"}));
  }
  EXPECT_EQ(PrintedObjectOid(), 0);
}

TEST_F(ValueTextAttributeTest, AnArrayOverTheObjectItselfLosesItsIndexUnlessShared) {
  const ObjectId i = Make(kClassIndex, "I");
  const Value shared = ArrayOver(i);
  const Value other = shared;  // a second holder of the body
  WriteValueTextToAttribute(i, kAttrDefinition, shared);
  // The text has no index although both holders keep theirs, so the shared body was not the one
  // changed.
  EXPECT_EQ(TextAt(i, kAttrDefinitionText), "index 0");
  EXPECT_EQ(ArrayIndexOid(shared), i);
  EXPECT_EQ(ArrayIndexOid(other), i);

  // With a single holder the index is cleared in the body itself, and the caller's value loses it
  // too, const or not.
  const Value own = ArrayOver(i);
  WriteValueTextToAttribute(i, kAttrDefinition, own);
  EXPECT_EQ(ArrayIndexOid(own), 0);

  // Over another index the array prints as it is.
  const ObjectId j = Make(kClassIndex, "J");
  WriteValueTextToAttribute(j, kAttrDefinition, ArrayOver(i));
  EXPECT_EQ(TextAt(j, kAttrDefinitionText), "index " + std::to_string(i));
}

}  // namespace
}  // namespace vosk::test
