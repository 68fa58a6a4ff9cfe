// small_file_system.h - a file system of 256 KB of its own (a tmpfs),
// mounted on a folder for the life of a scope, that a test fills to stand
// for a full disk. Only the super-user may mount one: elsewhere, and where
// the mount is refused, mounted() is false and whyNot() says why, for the
// test's skip message.
#ifndef VOSK_TESTS_SUPPORT_SMALL_FILE_SYSTEM_H
#define VOSK_TESTS_SUPPORT_SMALL_FILE_SYSTEM_H

#include <cstddef>
#include <filesystem>
#include <string>

namespace vosk::test {

class SmallFileSystem {
 public:
  // Makes the folder and mounts the file system on it.
  explicit SmallFileSystem(std::filesystem::path folder);
  // Unmounts it, with everything written there.
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem &) = delete;
  SmallFileSystem &operator=(const SmallFileSystem &) = delete;

  bool mounted() const { return mounted_; }
  const std::string &whyNot() const { return whyNot_; }
  const std::filesystem::path &folder() const { return folder_; }

  // Fills the file system with a filler file until at most `spare` bytes
  // are free (0: full); a later call first frees what the last one took.
  void FillLeaving(size_t spare);

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace vosk::test

#endif
