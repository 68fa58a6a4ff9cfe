// file_layer_fixture.cpp - temporary directory and service recorders.
#include "support/file_layer_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/file_table.h"
#include "runtime/host_hooks.h"

namespace vosk::test {

std::vector<RecordedReport> &FileLayerTest::Reports() {
  static std::vector<RecordedReport> reports;
  return reports;
}

std::vector<int> &FileLayerTest::FileErrorHookCodes() {
  static std::vector<int> codes;
  return codes;
}

void FileLayerTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vosk-files-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  Reports().clear();
  FileErrorHookCodes().clear();
  Services().reportText = [](std::string_view text, int messageClass) {
    Reports().push_back({std::string(text), messageClass});
  };
  TestHooks().onFileError = [](int32_t code, int32_t) { FileErrorHookCodes().push_back(code); };
  InitFileTable();
}

void FileLayerTest::TearDown() {
  InitFileTable();  // closes what a test left open
  TestHooks() = TestHookTable{};
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

void FileLayerTest::WriteFile(const std::string &name, const std::string &bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary);
  out << bytes;
}

std::string FileLayerTest::ReadFile(const std::string &name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

FileSpec FileLayerTest::SpecOf(const std::string &path) {
  FileSpec spec;
  pstr_bytes::Assign(spec.path, path);
  return spec;
}

}  // namespace vosk::test
