// Path names: absolute tests and splitting (Windows and Linux forms side by
// side), full paths, temporary names, resolving, and the read-only test.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "runtime/paths.h"
#include "support/file_layer_fixture.h"

namespace vosk {
namespace {

using test::FileLayerTest;

// Checks path handling at two levels. The plain tests work on strings alone, with Windows and
// Linux separators mixed, while the PathsOnDisk tests create real files, links and folders under
// the fixture's directory. Several functions overwrite the path they are given, so inputs are
// copied or seeded beforehand. Tests that move the engine's current directory put it back at the
// end, since it is state outside the fixture's folder.
TEST(Paths, AbsolutePathForms) {
  // A drive letter with a colon is enough, even without a separator after it. A single leading
  // backslash is not absolute, although a single leading slash is.
  struct Case {
    const char *path;
    bool absolute;
  } cases[] = {
      {"C:x", true},   {"\\\\srv\\a", true}, {":a:b", false}, {"\\a", false},
      {"C", false},    {"/a", true},         {"a/b", false},  {"", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsAbsolutePath(PStrFrom(c.path)), c.absolute) << c.path;
}

TEST(Paths, SplitPathAndFileNamePart) {
  struct Case {
    const char *path, *directory, *name;
  } cases[] = {
      {"C:\\a\\b\\x.txt", "C:\\a\\b\\", "x.txt"},
      {"::a\\b", "::a\\", "b"},
      {"x.txt", "", "x.txt"},
      {"/m/x.txt", "/m/", "x.txt"},
      {"..\\m/x", "..\\m/", "x"},
      {"dir\\", "dir\\", ""},
  };
  for (const Case &c : cases) {
    // The junk shows that a path without a folder, such as "x.txt", empties the directory output
    // instead of leaving the old text.
    PStr255 dir = PStrFrom("junk"), name;
    SplitPath(PStrFrom(c.path), dir, name);
    EXPECT_EQ(dir.View(), c.directory) << c.path;
    EXPECT_EQ(name.View(), c.name) << c.path;
    // Names with a leading colon are checked through SplitPath only.
    if (c.path[0] != ':') {
      std::string part;
      // The result is the offset where the name starts, which equals the directory's length with
      // its separator: 7 for "C:\a\b\x.txt".
      EXPECT_EQ(FileNamePart(c.path, part), std::string(c.directory).size()) << c.path;
      EXPECT_EQ(part, c.name);
    }
  }
}

TEST(Paths, SplitPathMayWriteOverItsInput) {
  PStr255 path = PStrFrom("C:\\m\\plan.txt"), dir;
  // Input and name output are the same string here, so the directory has to be taken from the path
  // before the name replaces it.
  SplitPath(path, dir, path);
  EXPECT_EQ(dir.View(), "C:\\m\\");
  EXPECT_EQ(path.View(), "plan.txt");
}

TEST(Paths, FullPathsFoldDotsLexically) {
  struct Case {
    const char *base, *path, *full;
  } cases[] = {
      {"/home/u", "a/./b/../c.txt", "/home/u/a/c.txt"},
      {"/home/u", "..\\..\\..\\x", "/x"},  // never above the root
      {"/home/u", "/etc//x/", "/etc/x/"},  // a folder keeps its separator
      {"/home/u", "/etc//x", "/etc/x"},
      {"/home/u", "", "/home/u"},
      {"/home/u", "C:\\m\\..\\plan.txt", "C:/plan.txt"},
  };
  // Folding needs no such folders to exist: "b/.." cancels out and "." is dropped, which turns
  // "a/./b/../c.txt" into "a/c.txt" below the base.
  for (const Case &c : cases) EXPECT_EQ(FullPathAgainst(c.base, c.path), c.full) << c.path;

  // Eight bytes hold "/abcdef" and its terminator, so the call fails only while the current
  // directory is deeper than the root.
  char small[8] = "abcdef";
  EXPECT_FALSE(MakeFullPath(small, sizeof small));  // does not fit: unchanged
  EXPECT_STREQ(small, "abcdef");
}

class PathsOnDisk : public FileLayerTest {};

TEST_F(PathsOnDisk, TemporaryFilesAreNewBesideTheLinkedTargetWithItsMode) {
  // Two saves never share a temporary file, and a planted "Temp of" link is
  // never followed: the name is random and the file made with O_EXCL.
  std::filesystem::create_symlink(PathOf("stolen"), PathOf("Temp of plan.txt"));
  WriteFile("plan.txt", "old");
  chmod(PathOf("plan.txt").c_str(), 0600);
  PStr255 first = PStrFrom(PathOf("plan.txt"));
  // Copied before the first call, because MakeTempFileName replaces the path in its argument with
  // the temporary name.
  PStr255 second = first;
  MakeTempFileName(first);
  MakeTempFileName(second);
  const std::string lead = PathOf("Temp of plan.txt.");
  EXPECT_EQ(first.View().substr(0, lead.size()), lead);
  EXPECT_NE(first.View(), second.View());
  struct stat st;
  // The stat succeeds only because the call creates the file as well as choosing its name.
  ASSERT_EQ(stat(std::string(first.View()).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The planted link dangles, so creating a file through it would have made "stolen" appear.
  EXPECT_FALSE(std::filesystem::exists(PathOf("stolen")));

  // Through a link the temporary file lies beside the file it names.
  std::filesystem::create_directory(PathOf("real"));
  WriteFile("real/m.qel", "");
  // The link's text is relative and is read from the folder holding the link, so it leads to
  // real/m.qel.
  std::filesystem::create_symlink("real/m.qel", PathOf("m.qel"));
  PStr255 linked = PStrFrom(PathOf("m.qel"));
  MakeTempFileName(linked);
  const std::string beside = PathOf("real/Temp of m.qel.");
  EXPECT_EQ(linked.View().substr(0, beside.size()), beside);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PathsOnDisk, ATargetThatIsNoRegularFileIsRefused) {
  std::filesystem::create_directory(PathOf("folder"));
  for (const std::string &target : {PathOf("folder"), std::string("/dev/full")}) {
    // Cleared for each target, so that the count of one report below belongs to this target alone.
    Reports().clear();
    PStr255 path = PStrFrom(target);
    MakeTempFileName(path);
    // An empty name is how the caller learns of the refusal.
    EXPECT_EQ(path.Length(), 0) << target;
    ASSERT_EQ(Reports().size(), 1u) << target;
    EXPECT_EQ(Reports()[0].text, "Cannot save to " + target + ": it is not a regular file") << target;
  }
}

TEST_F(PathsOnDisk, ResolvePathLeavesBothCurrentDirectoriesAlone) {
  std::filesystem::create_directory(PathOf("docs"));
  // Static because the lambda below captures nothing, yet must see later changes to the value.
  static std::string documents;
  documents = PathOf("docs");
  Services().documentsDirectory = [] { return documents; };
  // The engine keeps a current directory apart from the process's own, so both are recorded and
  // compared after resolving.
  const std::string engineBefore = EngineCurrentDirectory();
  const std::string processBefore = std::filesystem::current_path().string();

  // An empty name resolves to the folder itself, with no separator added.
  EXPECT_STREQ(ResolvePath(dir_.c_str(), ""), dir_.c_str());
  EXPECT_STREQ(ResolvePath(dir_.c_str(), "a\\..\\m.qel"), PathOf("m.qel").c_str());
  EXPECT_STREQ(ResolvePath("[My Documents]", "m.qel"), PathOf("docs/m.qel").c_str());
  // The word is case-sensitive: "[my documents]" is a missing folder, and
  // the name resolves against the current directory.
  EXPECT_EQ(std::string(ResolvePath("[my documents]", "m.qel")), engineBefore + "/m.qel");
  documents.clear();  // no documents folder
  EXPECT_EQ(std::string(ResolvePath("[My Documents]", "m.qel")), engineBefore + "/m.qel");

  EXPECT_EQ(EngineCurrentDirectory(), engineBefore);
  EXPECT_EQ(std::filesystem::current_path().string(), processBefore);

  // A failed change must leave the engine where it was.
  EXPECT_FALSE(ChangeDirectoryResolved(PathOf("nowhere").c_str()));
  EXPECT_EQ(EngineCurrentDirectory(), engineBefore);
  documents = PathOf("docs");
  // The bracketed word works here too, and only the engine's directory moves; the process stays
  // put.
  EXPECT_TRUE(ChangeDirectoryResolved("[My Documents]"));
  char buffer[kPathBufferSize];
  CurrentDirectory(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), PathOf("docs"));
  EXPECT_EQ(std::filesystem::current_path().string(), processBefore);
  // Restored so that later tests resolve relative names from the same place.
  ASSERT_TRUE(ChangeDirectoryResolved(engineBefore.c_str()));
}

TEST_F(PathsOnDisk, ReadOnlyIsTheFilesOwnAttribute) {
  WriteFile("ro.txt", "x");
  WriteFile("rw.txt", "x");
  ASSERT_EQ(chmod(PathOf("ro.txt").c_str(), 0444), 0);
  // Also true for root, who could still write the file.
  EXPECT_TRUE(IsReadOnlyFile(PathOf("ro.txt").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(PathOf("rw.txt").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(PathOf("missing").c_str()));
  EXPECT_EQ(FileAttributes(PathOf("ro.txt").c_str()), kFileAttributeReadOnly);
  EXPECT_EQ(FileAttributes(PathOf("rw.txt").c_str()), kFileAttributeNormal);
  EXPECT_EQ(FileAttributes(dir_.c_str()), kFileAttributeDirectory);
  // A missing file gives -1, which is distinct from the attribute values above.
  EXPECT_EQ(FileAttributes(PathOf("missing").c_str()), -1);
  EXPECT_TRUE(PathExists(PathOf("rw.txt").c_str()));

  const std::string engineBefore = EngineCurrentDirectory();
  // The spec is looked up in the engine's current directory, so that must be the fixture's folder
  // first.
  ASSERT_TRUE(ChangeDirectoryResolved(dir_.c_str()));
  FileSpec spec = SpecOf("ro.txt");
  EXPECT_TRUE(IsReadOnlyInCurrentDirectory(spec));
  ASSERT_TRUE(ChangeDirectoryResolved(engineBefore.c_str()));
}

TEST(Paths, FileSpecDirectoryLeavesOutputWithoutPath) {
  // Unlike SplitPath, an empty path here leaves the earlier output as it was, which the seeded
  // text makes visible.
  PStr255 dir = PStrFrom("kept");
  FileSpec empty;
  PStrAssign(empty.path, "");
  FileSpecDirectory(empty, dir);
  EXPECT_EQ(dir.View(), "kept");
  FileSpec spec;
  PStrAssign(spec.path, "C:\\m\\plan.txt");
  FileSpecDirectory(spec, dir);
  EXPECT_EQ(dir.View(), "C:\\m\\");
}

}  // namespace
}  // namespace vosk
