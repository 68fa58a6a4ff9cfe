// temp_dir.h - test helpers: a private temporary directory, removed with
// everything in it at the end of the test, and an environment variable set
// for the duration of one scope.
#ifndef VOSK_TESTS_SUPPORT_TEMP_DIR_H
#define VOSK_TESTS_SUPPORT_TEMP_DIR_H

#include <filesystem>
#include <optional>
#include <string>

namespace vosk::test {

// Where a TempDir is made. kShort is for a test whose expected output or
// file holds the directory's path: a file-reference record stays within 255
// characters and a model file's line within 70 columns only while the path
// is short, so such a test must not take the length of the user's TMPDIR.
enum class TempBase {
  kUserTemp,  // under $TMPDIR (default /tmp)
  kShort,     // under /tmp whatever TMPDIR is ($TMPDIR only when /tmp is not writable)
};

class TempDir {
 public:
  explicit TempDir(TempBase base = TempBase::kUserTemp);  // a fresh directory
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::filesystem::path &path() const { return path_; }
  // Writes `text` to the file at `relative` (parents created); its path.
  std::filesystem::path WriteFile(const std::filesystem::path &relative, const std::string &text) const;
  // The whole content of the file at `relative`, or "" when it cannot be read.
  std::string ReadFile(const std::filesystem::path &relative) const;
  // The name of the one file of the directory whose name begins with
  // `prefix` (a temporary file with random letters), or "" when none does.
  std::string NameStartingWith(const std::string &prefix) const;

 private:
  std::filesystem::path path_;
};

// Sets (or with nullopt, unsets) an environment variable; restores the old
// state on destruction.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string> &value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vosk::test

#endif
