// Tests of output holds: what a step writes to the command output and the
// bounds of its reports are kept in order, sent out as they were written or
// dropped, and nested holds keep to their own.
#include "runtime/held_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// The engine's default buffer sink in place of the fixture's, so that the
// command output is written where holds apply; report bounds are logged
// with the output written before each.
class OutputHoldTest : public test::MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    previous_ = InstallOutputSink(std::make_unique<BufferOutputSink>());
    InstalledMessageServices().reportBoundary = [this](int32_t c, bool starts) {
      log_ += Take() + (starts ? "<report " + std::to_string(c) + ">" : "</report>");
    };
  }
  void TearDown() override {
    InstallOutputSink(std::move(previous_));
    MessageTest::TearDown();
  }
  std::string Take() { return static_cast<BufferOutputSink &>(CurrentOutputSink()).Take(); }
  // What went out: the bounds with the output between them.
  std::string Out() {
    std::string out = log_ + Take();
    log_.clear();
    return out;
  }
  std::unique_ptr<OutputSink> previous_;
  std::string log_;
};

TEST_F(OutputHoldTest, WhatIsHeldGoesOutInOrderWhenSentAndNotAtAllWhenDropped) {
  HeldWrites kept;
  {
    OutputHold hold;
    WriteString("before");
    EndOutputLine();
    ReportText("bad", MessageClass::EvaluationError);
    WriteString("after");
    EXPECT_EQ(Out(), "");
    kept = hold.Take();
  }
  EXPECT_EQ(kept.reportClasses, ClassBit(MessageClass::EvaluationError));
  ResetAllErrors();
  BeginHostCall();
  SendHeldWrites(kept);
  EXPECT_EQ(Out(), "before\r\n<report 5>Evaluation error at: \r\nbad.\r\n</report>after");
  // The report counts as one written now: for the state and the host's call.
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_EQ(HostCallClasses(), ClassBit(MessageClass::EvaluationError));

  {
    OutputHold dropped;
    ReportText("lost", MessageClass::SyntaxError);
    WriteString("lost too");
  }
  WriteString("aloud");
  EXPECT_EQ(Out(), "aloud");
}

TEST_F(OutputHoldTest, AnInnerHoldSendsIntoTheOuterOneAndCapturesAreNotHeld) {
  OutputHold outer;
  WriteString("a");
  HeldWrites inner;
  {
    OutputHold hold;
    WriteString("b");
    // A capture diverts the output from the command output: its text is the
    // capturer's, whatever holds live.
    Tex captured;
    {
      OutputCapture capture(captured);
      WriteString("captured");
    }
    inner = hold.Take();
  }
  WriteString("c");
  SendHeldWrites(inner);
  const HeldWrites all = outer.Take();
  EXPECT_EQ(Out(), "");
  SendHeldWrites(all);
  EXPECT_EQ(Out(), "acb");
  // A hold taken is no longer in the way.
  WriteString("d");
  EXPECT_EQ(Out(), "d");
}

// A hold begun while a capture collects holds what would go into it.
TEST_F(OutputHoldTest, AHoldBegunInsideACaptureHoldsTheCapturesCharacters) {
  Tex captured;
  {
    OutputCapture capture(captured);
    HeldWrites held;
    {
      OutputHold hold;
      WriteString("x");
      held = hold.Take();
    }
    WriteString("y");
    SendHeldWrites(held);
  }
  EXPECT_EQ(std::string(captured.View()).c_str(), std::string("yx"));
  EXPECT_EQ(Out(), "");
}

}  // namespace
}  // namespace vosk
