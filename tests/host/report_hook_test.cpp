// report_hook_test.cpp - a host's report hook, installed through the C API,
// learns where each report begins and ends in the output while the engine
// writes it, so results and reports can go their own ways: also the lines a
// report's writer adds around its message (where a table cell lies).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// One call of the hook: its code and the output taken as it was called.
struct Told {
  int32_t code;
  std::string before;
};

struct Listener {
  void *handle = nullptr;
  std::vector<Told> told;
};

std::string TakeOutput(void *handle) {
  std::string text;
  char buffer[256];
  int32_t n;
  do {
    n = QuorvelEngine_GetOutput(handle, buffer, sizeof buffer);
    text.append(buffer, n == static_cast<int32_t>(sizeof buffer) ? sizeof buffer - 1 : std::string(buffer).size());
  } while (n == static_cast<int32_t>(sizeof buffer));
  return text;
}

void Listen(void *context, int32_t code) {
  auto *listener = static_cast<Listener *>(context);
  listener->told.push_back({code, TakeOutput(listener->handle)});
}

class ReportHookTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
    listener_.handle = handle_;
    QuorvelEngine_SetReportHook(Listen, &listener_);
  }
  void TearDown() override {
    QuorvelEngine_SetReportHook(nullptr, nullptr);
    test::HostApiTest::TearDown();
  }
  Listener listener_;
};

// Each report is told with its error code before it and with 0 after it:
// what the output held at the first call came before the report, at the
// second it is the report, whole; results never fall inside a report.
TEST_F(ReportHookTest, EachReportIsToldWithItsCodeAsItIsWritten) {
  struct Case {
    const char *statement;
    int32_t code;         // 0: no report
    const char *inReport; // a piece of the report's text
  };
  const Case cases[] = {
      {"(1 + 1)", 0, nullptr},
      {"(Sqrt(-1))", 2, "Square root of a negative number."},
      {"(1 +* 2)", 5, "Unexpected symbol."},
      {"(Sum(1, 2))", 6, "should be an index"},
      {"(Nosuchname)", 9, "Unknown identifier: Nosuchname."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    listener_.told.clear();
    QuorvelEngine_SendCommand(handle_, c.statement);
    const std::string after = TakeOutput(handle_);
    if (c.code == 0) {
      EXPECT_TRUE(listener_.told.empty());
      EXPECT_EQ(after, "2\r\n");
      continue;
    }
    ASSERT_EQ(listener_.told.size(), 2u);
    EXPECT_EQ(listener_.told[0].code, c.code);
    EXPECT_EQ(listener_.told[1].code, 0);
    EXPECT_NE(listener_.told[1].before.find(c.inReport), std::string::npos) << listener_.told[1].before;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.code);
  }
  // A warning's result comes after its report, outside it.
  listener_.told.clear();
  QuorvelEngine_SendCommand(handle_, "(Sqrt(-1))");
  EXPECT_NE(TakeOutput(handle_).find("NAN"), std::string::npos);
  EXPECT_EQ(listener_.told.at(1).before.find("NAN"), std::string::npos);
}

// A report whose text its reporter writes after the lead (an object that
// cannot be replaced by a new one of its name) holds that text; without a
// hook nothing is told.
TEST_F(ReportHookTest, AReportWrittenPieceByPieceIsToldWhole) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Index Ix"));
  TakeOutput(handle_);
  listener_.told.clear();
  QuorvelEngine_SendCommand(handle_, "Variable Ix");
  TakeOutput(handle_);
  ASSERT_GE(listener_.told.size(), 2u);
  EXPECT_EQ(listener_.told[0].code, 2);
  EXPECT_EQ(listener_.told[1].code, 0);
  EXPECT_NE(listener_.told[1].before.find("A new Variable Ix cannot replace the Index Ix of the same name"),
            std::string::npos)
      << listener_.told[1].before;
  QuorvelEngine_SetReportHook(nullptr, nullptr);
  listener_.told.clear();
  QuorvelEngine_SendCommand(handle_, "(1 +* 2)");
  EXPECT_TRUE(listener_.told.empty());
}

// A table cell that does not read is told with where it lies (the object,
// the index and its element) and the table's text, all inside the report,
// typed and from a file alike: no part of it stands among the results.
TEST_F(ReportHookTest, ATableCellThatDoesNotReadIsToldInsideItsReport) {
  home_.WriteFile("cell.vsk", "Index I\nI := [1, 2, 3]\nVariable T\nT := Table(I)(1, 2 +, 3)\n");
  const std::string roads[] = {"typed", "Read " + Path("cell.vsk"), "file"};
  for (const std::string &road : roads) {
    SCOPED_TRACE(road);
    listener_.told.clear();
    if (road == "typed") {
      for (const char *line : {"Index I", "I := [1, 2, 3]", "Variable T", "T := Table(I)(1, 2 +, 3)"})
        QuorvelEngine_SendCommand(handle_, line);
    } else if (road == "file") {
      QuorvelEngine_ReadFile(handle_, Path("cell.vsk").c_str());
    } else {
      QuorvelEngine_SendCommand(handle_, road.c_str());
    }
    std::string outside = TakeOutput(handle_), inside;
    for (const Told &t : listener_.told) (t.code == 0 ? inside : outside) += t.before;
    for (const char *piece : {"Variable T", "I = 2", "A cell of the table could not be read"}) {
      EXPECT_NE(inside.find(piece), std::string::npos) << inside;
      EXPECT_EQ(outside.find(piece), std::string::npos) << outside;
    }
    QuorvelEngine_SendCommand(handle_, "Delete T");
    QuorvelEngine_SendCommand(handle_, "Delete I");
    TakeOutput(handle_);
  }
}

}  // namespace
}  // namespace vosk
