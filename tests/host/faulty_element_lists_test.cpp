// faulty_element_lists_test.cpp - a Domain or Statedata text that does not
// parse, given beside an index's definition, is told by the statement that
// gave it and fails that statement's call on every road into the engine
// (typed one line per call, a script file read by the host call and by
// Read), also when the index is computed before the file ends (which
// empties the stored Statedata); and the index keeps the elements its
// definition gives, there and in the saved model reopened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::Shown;

constexpr const char *kMarker = "('told before this')";
constexpr const char *kMarkerShown = "told before this";

class FaultyElementListsTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    Fresh();
  }
  void Fresh() {
    QuorvelEngine_CloseModel(handle_);
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
  }
  // The lines on one road; answers the output and whether the road failed
  // (typed: any line's call).
  std::string Run(const std::string &road, const std::vector<std::string> &lines, bool &failed) {
    std::string text;
    for (const std::string &line : lines) text += line + "\n";
    home_.WriteFile("lines.vsk", text);
    std::string output;
    failed = false;
    if (road == "typed") {
      for (const std::string &line : lines) {
        const bool answer = QuorvelEngine_SendCommand(handle_, line.c_str());
        failed = failed || !answer || QuorvelEngine_GetError(handle_) != 0;
        output += Drain();
      }
      return output;
    }
    bool answer = true;
    if (road == "file")
      answer = QuorvelEngine_ReadFile(handle_, Path("lines.vsk").c_str());
    else
      answer = QuorvelEngine_SendCommand(handle_, ("Read " + Path("lines.vsk")).c_str());
    failed = !answer || QuorvelEngine_GetError(handle_) != 0;
    return Drain();
  }
  std::string Shows(const std::string &expression) {
    QuorvelEngine_SendCommand(handle_, ("(" + expression + ")").c_str());
    return Drain();
  }
};

struct Case {
  const char *name;
  std::vector<std::string> lines;  // the faulty text given last, then the marker
  const char *told;                // what its report says
  const char *probe;               // an expression over the index
  const char *value;               // what it shows on every road
};

const Case kCases[] = {
    {"statedata beside a sequence",
     {"Index I", "I := Sequence(1, 9, 2)", "Statedata: 1 +"},
     "Unexpected symbol",
     "Sum(I, I)",
     "25\r\n"},
    {"an unclosed list",
     {"Index I", "I := Sequence(1, 9, 2)", "Statedata: [1, "},
     "The input ended inside a list",
     "Sum(I, I)",
     "25\r\n"},
    {"a list followed by more",
     {"Index I", "I := 1..4", "Statedata: [1, 2] 3"},
     "Expecting",
     "Sum(I, I)",
     "10\r\n"},
    {"a domain",
     {"Index I", "I := Sequence(1, 9, 2)", "Domain: 1 +"},
     "Unexpected symbol",
     "Sum(I, I)",
     "25\r\n"},
    {"statedata before the definition",
     {"Index I", "Statedata Of I := 1 +", "I := Sequence(1, 9, 2)"},
     "Unexpected symbol",
     "Sum(I, I)",
     "25\r\n"},
    {"the time index",
     {"Time := Sequence(1, 9, 2)", "Statedata Of Time := 1 +"},
     "Unexpected symbol",
     "Sum(Time, Time)",
     "25\r\n"},
};

// Told once, by its own statement, before the next one runs, and the road fails;
// also when the next statement computes the index, which empties the stored
// Statedata a later install would have parsed.
TEST_F(FaultyElementListsTest, AFaultyListTextIsToldByItsStatementOnEveryRoad) {
  for (const Case &c : kCases) {
    for (bool computedNext : {false, true}) {
      for (const char *road : {"typed", "file", "read"}) {
        SCOPED_TRACE(std::string(c.name) + (computedNext ? ", computed next, " : ", ") + road);
        Fresh();
        std::vector<std::string> lines = c.lines;
        if (computedNext) lines.push_back(std::string("(") + c.probe + ")");
        lines.push_back(kMarker);
        bool failed = false;
        const std::string output = Run(road, lines, failed);
        const size_t told = output.find(c.told);
        EXPECT_NE(told, std::string::npos) << Shown(output);
        EXPECT_LT(told, output.find(kMarkerShown)) << Shown(output);
        EXPECT_EQ(output.find(c.told, told + 1), std::string::npos) << "told again: " << Shown(output);
        EXPECT_TRUE(failed);
        EXPECT_EQ(Shows(c.probe), c.value);
      }
    }
  }
}

// An index listing texts keeps them beside a Statedata that does not parse:
// read from a file, and in the model saved in either format and reopened.
TEST_F(FaultyElementListsTest, AListOfTextsKeepsItsElementsWhenTheSavedModelReopens) {
  for (const char *saved : {"listed.qel", "listed.xml"}) {
    for (const char *road : {"typed", "file", "read"}) {
      SCOPED_TRACE(std::string(saved) + ", " + road);
      Fresh();
      bool failed = false;
      Run(road, {"Index L", "L := ['a', 'b', 'c']", "Statedata: 1 +"}, failed);
      EXPECT_TRUE(failed);
      const std::string shown = Shows("L");
      EXPECT_NE(shown.find("a,       b,       c"), std::string::npos) << Shown(shown);
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path(saved).c_str()));
      QuorvelEngine_CloseModel(handle_);
      Drain();
      QuorvelEngine_OpenModel(handle_, Path(saved).c_str());
      const std::string reopened = Drain();
      EXPECT_NE(reopened.find("Unexpected symbol"), std::string::npos) << Shown(reopened);
      EXPECT_EQ(Shows("L"), shown);
      EXPECT_EQ(Shows("Sum(1, L)"), "3\r\n");
      QuorvelEngine_SendCommand(handle_, "Statedata L");
      EXPECT_EQ(Drain(), "1 +\r\n");
    }
  }
}

}  // namespace
}  // namespace vosk
