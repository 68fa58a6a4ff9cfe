// host_api_fixture.h - drives the engine through its flat C API inside the
// unit-test program, with its own settings file whose home directory is a
// temporary folder holding the shipped data files.
#ifndef VOSK_TESTS_SUPPORT_HOST_API_FIXTURE_H
#define VOSK_TESTS_SUPPORT_HOST_API_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/file_services.h"
#include "scripts/channel_services.h"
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

  TempDir home_;
  void *handle_ = nullptr;

 private:
  ScopedEnv settings_;
  // The engine's directories as they were; a save or an open moves them into
  // the test's home, which is gone after the test.
  std::string currentDirectory_;
  std::string modelDirectory_;
  std::string dataDirectory_;
  FileServicesOverride fileServices_;
  ChannelServicesOverride channelServices_;
};

}  // namespace vosk::test

#endif
