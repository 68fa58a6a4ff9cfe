// host_api_fixture.cpp - the flat C API inside the unit-test program.
#include "support/host_api_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "evaluator/call_connections.h"
#include "host/command_channel.h"
#include "evaluator/local_connections.h"
#include "platform/settings_store.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/default_directories.h"
#include "support/engine_start_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {

namespace {
// Drives the flat C API inside the test process and puts back the global state it disturbs.
// CurrentDispatcher learns the installed dispatcher by swapping in null and swapping it back; the
// constructor saves it with the directories, and TearDown restores them. A test ships its data
// files, calls Start, then sends commands through handle_, with Drain collecting the output
// between steps.
StatementDispatcher CurrentDispatcher() {
  const StatementDispatcher current = InstallStatementDispatcher(nullptr);
  (void)InstallStatementDispatcher(current);
  return current;
}
}  // namespace

HostApiTest::HostApiTest()
    : engineDirectory_(EngineCurrentDirectory()),
      dispatcher_(CurrentDispatcher()),
      settings_("VOSK_SETTINGS_FILE", (home_.path() / "settings").string()),
      modelDirectory_(ModelDirectory()),
      dataDirectory_(DataDirectory()) {
  // Belongs in the body, after settings_ has pointed the settings file into the temporary home, so
  // that the write lands there.
  platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(),
                               kSettingVoskHome, home_.path().string());
  // Each test finds the string-list file afresh, where its home says.
  UnloadCatalogueForTesting();
}

HostApiTest::~HostApiTest() = default;

void HostApiTest::TearDown() {
  // The handle is still null when a test never started the engine.
  if (handle_ != nullptr) QuorvelEngine_Terminate(&handle_);
  StopEngineForTest();
  // The connections that keep what they replaced, and connect only once
  // until undone, are undone before the slots are put back.
  UninstallCallEvaluation();
  UninstallLocalEvaluation();
  services_.Restore();
  // A start that failed before the command channel existed wrote into the
  // default sink.
  (void)DefaultOutputSink().Take();
  // Opening or saving a model made its folder, a temporary one, the
  // engine's current directory, and moved the model and data directories.
  (void)ChangeDirectoryResolved(engineDirectory_.c_str());
  SetModelDirectory(modelDirectory_.c_str());
  SetDataDirectory(dataDirectory_.c_str());
  (void)InstallStatementDispatcher(dispatcher_);
}

// Copying again replaces the earlier file; a missing source throws and fails the test.
void HostApiTest::ShipDataFile(const std::string &name) {
  std::filesystem::copy_file(std::filesystem::path(VOSK_TEST_LIBRARY_DIR) / name, home_.path() / name,
                             std::filesystem::copy_options::overwrite_existing);
}

void HostApiTest::ShipHome() {
  ShipDataFile("quorvel.i");
  ShipDataFile("startup.qel");
}

std::string HostApiTest::Drain() {
  std::string out;
  char buffer[512] = "";
  int32_t n = 0;
  // A result equal to the buffer size means more may be waiting, so the loop asks again; any other
  // result ends it.
  do {
    n = QuorvelEngine_GetOutput(handle_, buffer, sizeof buffer);
    out += buffer;
  } while (n == static_cast<int32_t>(sizeof buffer));
  return out;
}

bool HostApiTest::Start() {
  bool started = QuorvelEngine_Initialize(&handle_);
  // Drops the start's own output, so later calls of Drain return just what the test caused.
  Drain();
  return started;
}

void HostApiTest::Open(const std::string &path) {
  // A failed assertion leaves only Open, not the calling test, which runs on unless it checks for
  // fatal failures itself.
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  Drain();
}

void HostApiTest::Close() {
  QuorvelEngine_CloseModel(handle_);
  Drain();
}

// Earlier output is dropped first. "1+2" is sent as "(1+2)", and since the command's result is
// ignored, a failure shows only in the returned text.
std::string HostApiTest::Printed(const std::string &expression) {
  Drain();
  QuorvelEngine_SendCommand(handle_, ("(" + expression + ")").c_str());
  return Drain();
}

std::string HostApiTest::AttributeText(const std::string &object, const char *attribute) {
  char buffer[256];
  int32_t got = QuorvelEngine_GetAtt(handle_, object.c_str(), attribute, buffer, sizeof buffer);
  std::string text = buffer;
  // Same convention as in Drain: a full buffer means the same request is repeated for the next
  // piece.
  while (got == static_cast<int32_t>(sizeof buffer)) {
    got = QuorvelEngine_GetAtt(handle_, object.c_str(), attribute, buffer, sizeof buffer);
    text += buffer;
  }
  return text;
}

std::string Shown(const std::string &text) {
  std::string out;
  // Unsigned, so that byte E9 prints as \xE9 and not as a sign-extended number. The backslash is
  // escaped too, as \x5C, which keeps the result unambiguous.
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out;
}

// Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string, just
// like an empty file.
std::string ReadWhole(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string RecordPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string WithoutDates(const std::string &text) {
  // The " +" before the day also accepts one-digit days padded with an extra space.
  static const std::regex date("[A-Z][a-z]{2} [A-Z][a-z]{2} +[0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  return std::regex_replace(text, date, "DATE");
}

}  // namespace vosk::test
