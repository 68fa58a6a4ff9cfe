// file_layer_fixture.h - a temporary directory and recorders of the
// services that the file layer borrows, for the file layer's tests.
#ifndef VOSK_TESTS_FILE_LAYER_FIXTURE_H
#define VOSK_TESTS_FILE_LAYER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/file_services.h"
#include "runtime/file_spec.h"
#include "support/command_text.h"
#include "support/temp_dir.h"

namespace vosk::test {

struct RecordedReport {
  std::string text;
  int messageClass;
};

// Each test gets a fresh directory (removed afterwards), a file table set up
// as at engine start, the shipped string-list texts, and a services table
// whose reports are recorded.
class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Path of `name` inside the test's directory.
  std::string PathOf(const std::string &name) const { return dir_ + "/" + name; }
  void WriteFile(const std::string &name, const std::string &bytes) const;
  std::string ReadFile(const std::string &name) const;
  static FileSpec SpecOf(const std::string &path);

  static std::vector<RecordedReport> &Reports();
  static std::vector<int> &FileErrorHookCodes();

  std::string dir_;

 private:
  TempDir temp_;
  FileServicesOverride services_;
  CommandChannelKeeper commandChannel_;
};

}  // namespace vosk::test

#endif
