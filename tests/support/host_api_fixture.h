// host_api_fixture.h - drives the engine through its flat C API inside the
// unit-test program, with its own settings file whose home directory is a
// temporary folder holding the shipped data files.
#ifndef VOSK_TESTS_SUPPORT_HOST_API_FIXTURE_H
#define VOSK_TESTS_SUPPORT_HOST_API_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/command_channel.h"
#include "runtime/file_services.h"
#include "scripts/channel_services.h"
#include "support/command_text.h"
#include "support/service_tables_snapshot.h"
#include "support/temp_dir.h"

namespace vosk::test {

class HostApiTest : public ::testing::Test {
 protected:
  HostApiTest();
  ~HostApiTest() override;
  void TearDown() override;

  // Copies data/<name> from the build's data directory into the home folder.
  void ShipDataFile(const std::string &name);
  // Makes the home folder hold the string-list file and the start-up model.
  void ShipHome();
  // Everything written since the last drain.
  std::string Drain();
  // Initialize and drain; answers its result.
  bool Start();
  // The attribute's whole text as GetAtt hands it out, piece by piece.
  std::string AttributeText(const std::string &object, const char *attribute);
  // Opens the model file (the call must succeed), its notices drained.
  void Open(const std::string &path);
  // Closes the model, its notices drained.
  void Close();
  // What `(expression)` writes, after draining what came before.
  std::string Printed(const std::string &expression);
  // A file of the home folder, by name.
  std::string Path(const std::string &name) const { return (home_.path() / name).string(); }

  // Short whatever TMPDIR is: saved files and their records hold its path.
  TempDir home_{TempBase::kShort};
  void *handle_ = nullptr;

 private:
  // Engine start connects every layer's slots; the tear-down puts back the
  // ones found, so the tests after this one see what they would alone.
  ServiceTablesSnapshot services_;
  std::string engineDirectory_;
  StatementDispatcher dispatcher_;
  ScopedEnv settings_;
  // A start that failed leaves its command channel behind.
  CommandChannelKeeper commandChannel_;
  // The engine's model and data directories as they were; a save or an open
  // moves them into the test's home, which is gone after the test.
  std::string modelDirectory_;
  std::string dataDirectory_;
  FileServicesOverride fileServices_;
  ChannelServicesOverride channelServices_;
};

// The whole content of a file a test made, byte for byte.
std::string ReadWhole(const std::filesystem::path &path);

// A text with every byte outside printable ASCII (and the backslash) shown
// as \xHH, for failure messages.
std::string Shown(const std::string &text);

// A path as a file-reference record writes it: with backslashes.
std::string RecordPath(std::string path);

// A saved file with every date and time a save writes (its header's, the
// module's last write) shown as DATE: two saves of the same model differ
// in nothing else.
std::string WithoutDates(const std::string &text);

}  // namespace vosk::test

#endif
