// FileSpec operations: what equality compares, what MakeFileSpec resets,
// and existence on disk.
#include "scripts/file_specs.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vosk {
namespace {

// MakeFileSpec fills a spec passed by reference; returning it by value lets the case table below
// build its entries in place.
FileSpec Spec(const char *path, int32_t volume, int32_t directory) {
  FileSpec spec;
  MakeFileSpec(spec, PStrFrom(path), volume, directory);
  return spec;
}

TEST(FileSpecTest, EqualityComparesPathBytesAndVolumeOnly) {
  struct Case {
    FileSpec other;
    bool equal;
  } cases[] = {
      {Spec("m/a.qel", 1, 99), true},  // directory references are not compared
      {Spec("m/A.qel", 1, 2), false},  // case counts
      {Spec("m/a.qel", 2, 2), false},
      {Spec("m/a.an", 1, 2), false},
  };
  // The directory is 2 here and 99 in the first case, which must still compare equal.
  FileSpec a = Spec("m/a.qel", 1, 2);
  for (const Case &c : cases) EXPECT_EQ(FileSpecEquals(a, c.other), c.equal) << c.other.path.View();
}

TEST(FileSpecTest, MakeResetsTheXmlFlagAndClearEmptiesAll) {
  FileSpec spec = Spec("a.xml", 3, 4);
  EXPECT_TRUE(SetFileSpecXml(spec, true));
  FileSpec copy;
  // The copy carries the flag over, so the false answer after the next MakeFileSpec comes from the
  // reuse of a flagged spec, not from a fresh one.
  CopyFileSpec(spec, copy);
  EXPECT_TRUE(FileSpecIsXml(copy));
  MakeFileSpec(copy, PStrFrom("b.qel"), 5, 6);
  EXPECT_FALSE(FileSpecIsXml(copy));
  PStr255 path;
  int32_t volume = 0;
  int32_t directory = 0;
  GetFileSpecParts(copy, path, volume, directory);
  EXPECT_EQ(path.View(), "b.qel");
  EXPECT_EQ(volume, 5);
  EXPECT_EQ(directory, 6);
  ClearFileSpec(copy);
  EXPECT_FALSE(FileSpecIsSet(copy));
  // Volume was 5 and directory 6 just before, so either one left behind would make this sum
  // nonzero.
  EXPECT_EQ(copy.volumeRef + copy.directoryRef + copy.isXml, 0);
}

TEST(FileSpecTest, ExistsAndTemporaryNamesLookAtTheDisk) {
  test::TempDir dir;
  std::string file = dir.WriteFile("plan.qel", "").string();
  FileSpec spec = Spec(file.c_str(), 0, 0);
  EXPECT_TRUE(FileSpecExists(spec));
  EXPECT_TRUE(FileSpecExists(42, spec));
  // The path is rewritten in place, so the last existence check looks at the temporary name and no
  // longer at plan.qel.
  MakeTempPathFor(spec.path);
  const std::string lead = (dir.path() / "Temp of plan.qel.").string();
  // Only the leading part is compared, because the rest of the name is not fixed here.
  EXPECT_EQ(spec.path.View().substr(0, lead.size()), lead);
  EXPECT_TRUE(FileSpecExists(spec)) << "the temporary file is made, empty, at once";
}

}  // namespace
}  // namespace vosk
