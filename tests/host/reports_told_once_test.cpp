// reports_told_once_test.cpp - each fault is told once, where it happens:
// a definition that failed before a read is not told again when the read
// ends; an index a built-in makes for itself is not announced; an
// expression followed by more text shows no value. Each on the roads a
// user has: typed, a file read by the host call and by Read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::Shown;

class ReportsToldOnceTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
  }
  // The statements on one road; answers the output and, through error,
  // the call's error code (the last call's, typed).
  std::string Run(const std::string &road, const std::vector<std::string> &lines, int32_t &error, bool &answer) {
    std::string text;
    for (const std::string &line : lines) text += line + "\n";
    home_.WriteFile("lines.vsk", text);
    std::string output;
    answer = true;
    if (road == "typed") {
      for (const std::string &line : lines) {
        answer = QuorvelEngine_SendCommand(handle_, line.c_str());
        error = QuorvelEngine_GetError(handle_);
        output += Drain();
      }
      return output;
    }
    if (road == "file")
      answer = QuorvelEngine_ReadFile(handle_, Path("lines.vsk").c_str());
    else
      answer = QuorvelEngine_SendCommand(handle_, ("Read " + Path("lines.vsk")).c_str());
    error = QuorvelEngine_GetError(handle_);
    return Drain();
  }
};

// A definition that failed is told where it was given; a read that ends
// without a fault of its own tells nothing of it, and its call succeeds.
TEST_F(ReportsToldOnceTest, AFailedDefinitionIsNotToldAgainWhenAReadEnds) {
  QuorvelEngine_SendCommand(handle_, "Variable W");
  QuorvelEngine_SendCommand(handle_, "W := Yeer + 1");
  ASSERT_NE(Drain().find("Yeer"), std::string::npos);
  // Each read makes objects of its own: a name in use would be a fault.
  auto good = [this](int n) {
    const std::string name = "good" + std::to_string(n) + ".vsk";
    home_.WriteFile(name, "Variable G" + std::to_string(n) + "\nG" + std::to_string(n) + " := 5\n");
    return Path(name);
  };
  for (int read = 1; read <= 2; ++read) {
    EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, good(2 * read).c_str()));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
    EXPECT_EQ(Drain().find("Yeer"), std::string::npos) << "host read " << read;
    QuorvelEngine_SendCommand(handle_, ("Read " + good(2 * read + 1)).c_str());
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
    EXPECT_EQ(Drain().find("Yeer"), std::string::npos) << "Read " << read;
  }
  // Still told where W is used, and installed once a read gives the name.
  QuorvelEngine_SendCommand(handle_, "(W)");
  EXPECT_NE(Drain().find("Yeer"), std::string::npos);
  home_.WriteFile("yeer.vsk", "Variable Yeer\nYeer := 2\n");
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, Path("yeer.vsk").c_str()));
  Drain();
  QuorvelEngine_SendCommand(handle_, "(W)");
  EXPECT_EQ(Drain(), "3\r\n");
}

// A definition that fails its type check is told once, at its statement,
// before what later statements print, and stands: its value and class are
// what typed lines leave, with no second report where the read ends or
// where the object is first used.
TEST_F(ReportsToldOnceTest, AWrongTypeDefinitionIsToldOnceAtItsStatement) {
  struct Case {
    std::vector<std::string> lines;
    const char *object;
    const char *value;
    const char *cls;
  };
  const Case cases[] = {
      {{"Variable N1", "Constant V5", "V5 := N1 + 83"}, "V5", "83", "Constant"},
      {{"Index I", "I := 5"}, "I", "5", "Index"},
      {{"Decision D", "D := 'abc'", "Constant C", "C := D"}, "C", "abc", "Constant"},
  };
  for (const Case &c : cases) {
    for (const char *road : {"typed", "file", "read"}) {
      SCOPED_TRACE(std::string(road) + " " + c.object);
      QuorvelEngine_CloseModel(handle_);
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
      Drain();
      std::vector<std::string> lines = c.lines;
      lines.push_back("(7654)");
      int32_t error = 0;
      bool answer = true;
      const std::string output = Run(road, lines, error, answer);
      const size_t report = output.find("should be");
      ASSERT_NE(report, std::string::npos) << Shown(output);
      EXPECT_EQ(output.find("should be", report + 1), std::string::npos) << Shown(output);
      EXPECT_LT(report, output.find("7654")) << Shown(output);
      const std::string use = std::string("(") + c.object + ")";
      QuorvelEngine_SendCommand(handle_, use.c_str());
      const std::string used = Drain();
      EXPECT_EQ(used.find("should be"), std::string::npos) << Shown(used);
      EXPECT_NE(used.find(c.value), std::string::npos) << Shown(used);
      QuorvelEngine_SendCommand(handle_, (std::string("(Class Of ") + c.object + ")").c_str());
      EXPECT_EQ(Drain(), std::string(c.cls) + "\r\n");
    }
  }
}

// A function's parameter declaration that does not read is told at its
// statement on every road, once: the call fails, and a call of the
// function read later does not tell it again.
TEST_F(ReportsToldOnceTest, AFailedDeclarationIsToldOnceAtItsStatement) {
  const char *const declarations[] = {"(x : frobnicate)", "(x : Number[J]; J : optional Index)"};
  for (const char *declaration : declarations) {
    for (const char *road : {"typed", "file", "read"}) {
      SCOPED_TRACE(std::string(road) + " " + declaration);
      QuorvelEngine_CloseModel(handle_);
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
      Drain();
      int32_t error = 0;
      bool answer = true;
      const std::string output = Run(road, {std::string("Function Fq") + declaration}, error, answer);
      const size_t report = output.find("parameter declaration for Function Fq");
      ASSERT_NE(report, std::string::npos) << Shown(output);
      EXPECT_EQ(output.find("parameter declaration", report + 1), std::string::npos) << Shown(output);
      EXPECT_FALSE(answer) << Shown(output);
      QuorvelEngine_SendCommand(handle_, "(Fq(1))");
      const std::string used = Drain();
      EXPECT_EQ(used.find("parameter declaration"), std::string::npos) << Shown(used);
    }
  }
}

// The index FractileTable makes for its fractiles is made without a word,
// typed as from a file; the fractiles follow as results.
TEST_F(ReportsToldOnceTest, TheIndexAFunctionMakesIsNotAnnounced) {
  for (const char *road : {"typed", "file", "read"}) {
    SCOPED_TRACE(road);
    QuorvelEngine_CloseModel(handle_);
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
    int32_t error = 0;
    bool answer = true;
    const std::string output =
        Run(road, {"Chance S", "S := Normal(0, 1)", "(FractileTable(S))"}, error, answer);
    EXPECT_EQ(output.find("Created"), std::string::npos) << Shown(output);
    EXPECT_NE(output.find("Fractile"), std::string::npos) << Shown(output);
    EXPECT_EQ(error, 0);
  }
}

// An expression followed by more text is refused whole on every road: the
// report, and no value.
TEST_F(ReportsToldOnceTest, AnExpressionFollowedByMoreTextShowsNoValue) {
  for (const char *road : {"typed", "file", "read"}) {
    SCOPED_TRACE(road);
    int32_t error = 0;
    bool answer = true;
    const std::string output = Run(road, {"(1+2) 5", "(7)"}, error, answer);
    EXPECT_NE(output.find("Expecting"), std::string::npos) << Shown(output);
    EXPECT_EQ(output.find("3\r\n"), std::string::npos) << Shown(output);
    EXPECT_NE(output.find("7\r\n"), std::string::npos) << Shown(output);
  }
}

}  // namespace
}  // namespace vosk
