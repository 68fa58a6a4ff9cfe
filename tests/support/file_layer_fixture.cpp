// file_layer_fixture.cpp - temporary directory and service recorders.
#include "support/file_layer_fixture.h"

#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/string_list_catalogue.h"
#include "support/message_fixture.h"

namespace vosk::test {

// Gives each test a temporary directory and records the reports and file errors the file layer
// raises. The recording lambdas capture nothing and write to function-local static lists, which
// outlive a test, so SetUp empties both before it installs the recorders.
std::vector<RecordedReport> &FileLayerTest::Reports() {
  static std::vector<RecordedReport> reports;
  return reports;
}

std::vector<int> &FileLayerTest::FileErrorHookCodes() {
  static std::vector<int> codes;
  return codes;
}

void FileLayerTest::SetUp() {
  dir_ = temp_.path().string();
  Reports().clear();
  FileErrorHookCodes().clear();
  Services().reportText = [](std::string_view text, MessageClass messageClass) {
    Reports().push_back({std::string(text), static_cast<int>(messageClass)});
  };
  InstallCatalogueForTesting(ShippedCatalogue());
  TestHooks().onFileError = [](int32_t code, int32_t) { FileErrorHookCodes().push_back(code); };
  // Comes last, so the catalogue and both recorders are in place when the table is set up.
  InitFileTable();
}

void FileLayerTest::TearDown() {
  InitFileTable();  // closes what a test left open
  TestHooks() = TestHookTable{};
  UnloadCatalogueForTesting();
}

void FileLayerTest::WriteFile(const std::string &name, const std::string &bytes) const {
  temp_.WriteFile(name, bytes);
}

std::string FileLayerTest::ReadFile(const std::string &name) const { return temp_.ReadFile(name); }

// Takes the path as it stands: pass PathOf(name) for a file in the test's directory, whereas
// WriteFile and ReadFile want the bare name.
FileSpec FileLayerTest::SpecOf(const std::string &path) {
  FileSpec spec;
  PStrAssign(spec.path, path);
  return spec;
}

}  // namespace vosk::test
