// temp_dir.cpp - temporary directories and scoped environment variables for
// tests.
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vosk::test {

namespace fs = std::filesystem;

namespace {

// A fresh directory vosk-test-XXXXXX under `folder`, or "" when none can be made.
std::string MakeTempDirIn(const std::string &folder) {
  std::string pattern = folder + "/vosk-test-XXXXXX";
  // mkdtemp replaces the six X in place, so it needs a writable, NUL-ended copy of the pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

}  // namespace

TempDir::TempDir(TempBase base) {
  const char *tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  const std::string user = tmpdir && *tmpdir ? tmpdir : "/tmp";
  std::string made = MakeTempDirIn(base == TempBase::kShort ? "/tmp" : user);
  if (made.empty() && base == TempBase::kShort) made = MakeTempDirIn(user);
  if (made.empty()) throw std::runtime_error("mkdtemp failed under " + user);
  path_ = made;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure there instead of throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path TempDir::WriteFile(const fs::path &relative, const std::string &text) const {
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string TempDir::ReadFile(const fs::path &relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TempDir::NameStartingWith(const std::string &prefix) const {
  for (const fs::directory_entry &entry : fs::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can match only at the start of the name.
    if (name.rfind(prefix, 0) == 0) return name;
  }
  return std::string();
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string> &value) : name_(std::move(name)) {
  // Copied at once, because the setenv or unsetenv below may make the pointer from getenv invalid.
  if (const char *old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  // A variable that was set but empty is set to empty again; only one that did not exist is unset.
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace vosk::test
