// Message boxes: standard error by default, a hook when installed.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vosk::platform::SetMessageBoxHook;
using vosk::platform::ShowMessageBox;

TEST(MessageBox, HookSeesMessagesAndRemovingItRestoresStandardError) {
  std::vector<std::string> seen;
  // The hook captures seen by reference, so it must be removed before this test returns. The empty
  // previous value shows that no hook was installed beforehand.
  auto previous = SetMessageBoxHook(
      [&](const std::string &caption, const std::string &text) { seen.push_back(caption + "|" + text); });
  EXPECT_FALSE(previous);
  ShowMessageBox("Improper Installation", "Vosk is improperly installed and cannot continue");
  EXPECT_EQ(seen, std::vector<std::string>{"Improper Installation|Vosk is improperly installed and cannot continue"});

  EXPECT_TRUE(SetMessageBoxHook(nullptr));  // hands back the hook it replaced
  // Capture starts only once the hook is gone; the unchanged size of seen then proves the second
  // message went to standard error alone.
  testing::internal::CaptureStderr();
  ShowMessageBox("Caption", "text");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: text\n");
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
