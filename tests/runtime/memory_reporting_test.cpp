// The engine's memory headroom reports through the message layer.
#include "runtime/memory_reporting.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "runtime/caught_exceptions.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/message_services.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

class MemoryReportingTest : public test::MessageTest {};

TEST_F(MemoryReportingTest, OutOfMemoryIsAStickyResourceErrorWithItsText) {
  InstallCatalogueForTesting(test::CatalogueFromText(
      std::string(test::kTestCatalogueText) +
      "resource URES_TYPE_STR_LIST (1030, m) {{ \"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
      " \"Out of memory\" }};"));
  int hookCalls = 0;
  InstalledMessageServices().onResourceErrorChanged = [&] { ++hookCalls; };
  ConnectMemoryReporting();
  ReportOutOfMemory();
  EXPECT_EQ(Output(), "Resource error at line 7: \r\nOut of memory.\r\n");
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
  EXPECT_EQ(hookCalls, 1);
  EngineMemoryHeadroom().SetServices(DefaultHeadroomServices());
}

// Memory refused where an exception carries it to a statement's catcher is
// told as any refused request: the same resource error and text.
TEST_F(MemoryReportingTest, ACaughtMemoryFailureIsOutOfMemory) {
  InstallCatalogueForTesting(test::CatalogueFromText(
      std::string(test::kTestCatalogueText) +
      "resource URES_TYPE_STR_LIST (1030, m) {{ \"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
      " \"Out of memory\" }};"));
  ConnectMemoryReporting();
  const auto tellCaught = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      ReportCaughtException();
    }
  };
  tellCaught(xInsufficientMemory());
  EXPECT_EQ(TakeOutput(), "Resource error at line 7: \r\nOut of memory.\r\n");
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
  ResetAllErrors();  // a resource error stands until reset
  tellCaught(std::bad_alloc());
  EXPECT_EQ(TakeOutput(), "Resource error at line 7: \r\nOut of memory.\r\n");
  EngineMemoryHeadroom().SetServices(DefaultHeadroomServices());
}

}  // namespace
}  // namespace vosk
