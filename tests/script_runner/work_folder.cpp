// work_folder.cpp - a fresh copy of a script file's fixture tree to run in.
#include "tests/script_runner/work_folder.h"

#include <system_error>

namespace vosk::scripttest {

namespace fs = std::filesystem;

namespace {

// Copies the tree at `from` to `to`, which must not exist. The copy is the
// test's own: folders and files of a read-only checkout come over writable
// by their owner, so the copy can be filled and a test may write over a
// fixture's copy.
void CopyWritable(const fs::path &from, const fs::path &to, std::error_code &failed) {
  const fs::perms folder = fs::perms::owner_all;
  const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
  fs::create_directory(to, failed);
  if (!failed) fs::permissions(to, folder, fs::perm_options::add, failed);
  for (fs::recursive_directory_iterator it(from, failed), end; !failed && it != end; it.increment(failed)) {
    const fs::path target = to / it->path().lexically_relative(from);
    if (it->is_directory(failed)) {
      fs::create_directory(target, failed);
      if (!failed) fs::permissions(target, folder, fs::perm_options::add, failed);
    } else if (!failed) {
      fs::copy_file(it->path(), target, failed);
      if (!failed) fs::permissions(target, file, fs::perm_options::add, failed);
    }
  }
}

}  // namespace

std::unique_ptr<WorkFolder> WorkFolder::Enter(const fs::path &root, const fs::path &file, std::string &error) {
  std::error_code failed;
  const fs::path from = fs::weakly_canonical(root, failed);
  const fs::path folder = fs::weakly_canonical(fs::absolute(file).parent_path(), failed);
  const fs::path inside = folder.lexically_relative(from);
  if (failed || inside.empty() || *inside.begin() == "..") {
    error = file.string() + ": not inside the fixture folder " + root.string();
    return nullptr;
  }
  std::unique_ptr<WorkFolder> work;
  try {
    work.reset(new WorkFolder());
  } catch (const std::exception &e) {
    error = e.what();
    return nullptr;
  }
  const fs::path copy = work->temp_.path() / "scripts";
  CopyWritable(from, copy, failed);
  if (!failed) work->previous_ = fs::current_path(failed);
  if (!failed) fs::current_path(copy / inside, failed);
  if (failed) {
    error = "cannot copy " + from.string() + " to " + copy.string() + ": " + failed.message();
    return nullptr;
  }
  return work;
}

WorkFolder::~WorkFolder() {
  std::error_code failed;
  if (!previous_.empty()) fs::current_path(previous_, failed);
}

}  // namespace vosk::scripttest
