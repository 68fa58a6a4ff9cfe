// host_locale_test.cpp - numbers the engine writes keep "." as their decimal
// point when the host has set a C locale that writes ",".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/host_api_fixture.h"
#include "support/temp_dir.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// A locale whose numbers are written with a decimal comma, the way a host
// gets one from setlocale(LC_ALL, "") in much of Europe. It is compiled into
// the test's own folder (localedef), so the test needs no installed locale;
// a system without localedef skips the test.
constexpr const char *kCommaLocaleSource =
    "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
    "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
    "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
    "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n"
    "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
    "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";

class HostWithCommaLocale : public test::HostApiTest {
 protected:
  void SetUp() override {
    const std::filesystem::path source = locales_.WriteFile("comma.src", kCommaLocaleSource);
    const std::string command = "localedef -c -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                                (locales_.path() / "comma").string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());  // warnings give a non-zero status; the files count
    if (!std::filesystem::exists(locales_.path() / "comma" / "LC_NUMERIC"))
      GTEST_SKIP() << "localedef cannot build a test locale here";
    locPath_.emplace("LOCPATH", locales_.path().string());
    if (std::setlocale(LC_NUMERIC, "comma") == nullptr) GTEST_SKIP() << "the test locale does not load";
    localeSet_ = true;
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
  }
  void TearDown() override {
    if (localeSet_) std::setlocale(LC_NUMERIC, "C");
    test::HostApiTest::TearDown();
  }

  test::TempDir locales_;
  std::optional<test::ScopedEnv> locPath_;
  bool localeSet_ = false;
};

TEST_F(HostWithCommaLocale, FixedStylesWriteAPointAndGroupThousands) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable X\nX := 1234.5\nNumberFormat of X := 1,I,4,2,1,1\n"));
  Drain();
  char buffer[256];
  QuorvelEngine_GetAtt(handle_, "X", "Value", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "$1,234.50");
}

}  // namespace
}  // namespace vosk
