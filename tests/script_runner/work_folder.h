// work_folder.h - the folder a script file runs in: a fresh copy, in a
// temporary folder of its own, of the folder tree that holds the file and
// its fixtures. A test then writes only there, every run starts from the
// checked-in files, and a read-only checkout can run the tests.
#ifndef VOSK_TESTS_SCRIPT_RUNNER_WORK_FOLDER_H
#define VOSK_TESTS_SCRIPT_RUNNER_WORK_FOLDER_H

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace vosk::scripttest {

class WorkFolder {
 public:
  // Copies the tree at `root` into a fresh short temporary folder (under
  // /tmp whatever TMPDIR is, so the length of the paths the engine shows
  // does not depend on the machine) and makes the copy of `file`'s folder
  // the current directory. `file` lies under `root`. Answers null with
  // `error` set when the copy cannot be made.
  static std::unique_ptr<WorkFolder> Enter(const std::filesystem::path &root, const std::filesystem::path &file,
                                           std::string &error);
  // Puts the current directory back; the copy is removed with everything
  // the test wrote.
  ~WorkFolder();
  WorkFolder(const WorkFolder &) = delete;
  WorkFolder &operator=(const WorkFolder &) = delete;

 private:
  WorkFolder() : temp_(test::TempBase::kShort) {}

  test::TempDir temp_;
  std::filesystem::path previous_;
};

}  // namespace vosk::scripttest

#endif  // VOSK_TESTS_SCRIPT_RUNNER_WORK_FOLDER_H
