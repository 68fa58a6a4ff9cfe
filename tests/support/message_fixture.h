// message_fixture.h - a capturing output and a fixed catalogue for tests of
// the message reporter and its users.
#ifndef VOSK_TESTS_SUPPORT_MESSAGE_FIXTURE_H
#define VOSK_TESTS_SUPPORT_MESSAGE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk::test {

// Output of every channel in one text; the caret echo and the input
// location are fixed markers so tests see where they were written.
class CapturingSink : public OutputSink {
 public:
  void WriteCharToChannel(int, char c) override { text += c; }
  int CurrentOutputChannel() override { return kCommandOutputChannel; }
  int SwitchOutputChannel(int channel) override { return channel; }
  void ShowErrorCaret() override { text += "<caret>"; }
  std::string DescribeInputLine() override { return location; }
  void NotifyAbortOnChannel16() override { text += "<esc>"; }
  std::string text;
  std::string location = " line 7";
};

// Reads catalogue text; fails the test on any reader error.
std::unique_ptr<MessageCatalogue> CatalogueFromText(std::string_view text);

// The shipped string-list file data/quorvel.i of the source tree; fails the
// test when it is missing or does not read cleanly.
std::unique_ptr<MessageCatalogue> ShippedCatalogue();

// Installs a CapturingSink, default services, a small catalogue of message
// prefixes and a cleared error state; restores the defaults afterwards.
class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Output() { return sink_->text; }
  std::string TakeOutput();
  CapturingSink *sink_ = nullptr;
};

// The small catalogue MessageTest installs, in file form.
extern const char *const kTestCatalogueText;

}  // namespace vosk::test

#endif
