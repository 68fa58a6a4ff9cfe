// main.cpp - vosk_script_test: runs script test files against libvosk.so.
//
//   vosk_script_test [--library PATH] [--root DIR] FILE...
//
// Each file runs on a fresh engine, in a fresh copy of its fixture tree
// (work_folder.h): the tree at DIR, in which a relative FILE is named, or
// without --root the file's own folder. VOSK_SCRIPT_ROOT, when set, stands
// for DIR, so the tests of another copy of the folder can run from the same
// build. Failures are reported with file:line; the last line is "N passed,
// N failed" and the exit code is 0 only when nothing failed. Without
// --library the runner loads the libvosk.so of the build it belongs to.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/script_runner/engine_library.h"
#include "tests/script_runner/script_check.h"
#include "tests/script_runner/work_folder.h"

namespace {

constexpr const char *kUsage = "usage: vosk_script_test [--library PATH] [--root DIR] FILE...\n";

}  // namespace

int main(int argc, char **argv) {
  using namespace vosk::scripttest;
  std::string library = VOSK_ENGINE_LIBRARY_PATH;
  std::string root;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--library" && i + 1 < argc) {
      library = argv[++i];
    } else if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << kUsage;
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  std::string error;
  std::unique_ptr<EngineLibrary> engine = EngineLibrary::Load(library, error);
  if (!engine) {
    std::cout << error << "\n";
    std::cout << "0 passed, " << files.size() << " failed\n";
    return 1;
  }

  if (const char *other = std::getenv("VOSK_SCRIPT_ROOT"); other && *other) root = other;

  ScriptTally total;
  for (const std::string &name : files) {
    const std::filesystem::path given(name);
    const std::string path = root.empty() || given.is_absolute() ? name : (std::filesystem::path(root) / given).string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
      std::cout << path << ": cannot read the file\n";
      ++total.failed;
      continue;
    }
    std::string error;
    const std::filesystem::path fixtures = root.empty() ? given.parent_path() : std::filesystem::path(root);
    std::unique_ptr<WorkFolder> work = WorkFolder::Enter(fixtures.empty() ? "." : fixtures, path, error);
    if (!work) {
      std::cout << path << ": " << error << "\n";
      ++total.failed;
      continue;
    }
    ScriptTally tally = RunScriptText(path, text.str(), *engine, std::cout);
    total.passed += tally.passed;
    total.failed += tally.failed;
  }
  std::cout << total.passed << " passed, " << total.failed << " failed\n";
  return total.failed == 0 ? 0 : 1;
}
