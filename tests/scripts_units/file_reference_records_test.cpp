// File-reference records: building them relative to the file that holds an
// object, reading paths and flags back, converting old generations and other
// platforms' records, and which file a module is saved to.
#include "scripts/file_reference_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/file_spec_services.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "support/message_fixture.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

// A small model: module 1 (the model, its own holding module) holds the
// linked module Mod1 (id 5), whose file is held by the model's file.
constexpr ObjectId kModel = 1;
constexpr ObjectId kMod1 = 5;

struct World {
  std::map<ObjectId, std::string> records;  // attribute 51
  std::string mod1Name = "Linkmodule Mod1";
  int stores = 0;
  uint16_t quietWhenStored = 0;
  std::string modelFilePath;
};
World &TheWorld() {
  static World world;
  return world;
}

FileSpecServices FakeServices() {
  FileSpecServices s = DefaultFileSpecServices();
  s.findObjectByName = [](std::string_view name) -> ObjectId { return name == "Mod1" ? kMod1 : 0; };
  s.currentModule = [] { return kModel; };
  s.parentModule = [](ObjectId id) -> ObjectId { return id == kMod1 ? kModel : 0; };
  s.documentHoldingModule = [](ObjectId id) -> ObjectId { return id == kModel ? kModel : 0; };
  s.documentModel = [] { return kModel; };
  s.fileReference = [](ObjectId id) { return TexFromCString(TheWorld().records[id].c_str()); };
  s.storeFileReference = [](ObjectId id, const Tex &record) {
    TheWorld().records[id] = std::string(record.ToPStr255().View());
    ++TheWorld().stores;
    TheWorld().quietWhenStored = QuietMode();
  };
  s.objectClassAndName = [](ObjectId id, PStr255 &text) {
    PStrAssign(text, id == kMod1 ? TheWorld().mod1Name : "Model M");
  };
  s.setModelFilePath = [](const FileSpec &spec) { TheWorld().modelFilePath = spec.path.View(); };
  return s;
}

class FileReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallCatalogueForTesting(test::ShippedCatalogue());
    TheWorld() = World{};
    InstalledFileSpecServices() = FakeServices();
    // The current directory is the model file's folder, as while a model
    // is in use.
    savedDirectory_ = EngineCurrentDirectory();
    base_ = dir_.path().string();
    std::filesystem::create_directory(dir_.path() / "models");
    ASSERT_TRUE(ChangeDirectoryResolved((base_ + "/models").c_str()));
    TheWorld().records[kModel] = "0,Model M,2,2,0,0," + base_ + "/models/m.qel";
  }
  void TearDown() override {
    ResetAllErrors();
    (void)DefaultOutputSink().Take();  // the refusals' reports
    ChangeDirectoryResolved(savedDirectory_.c_str());
    UnloadCatalogueForTesting();
  }
  static std::string Record(const std::string &path, bool xml = false, int32_t first = 0) {
    FileSpec target;
    MakeFileSpec(target, PStrFrom(path), 0, 0);
    SetFileSpecXml(target, xml);
    Tex out;
    RelativeFileReference(first, PStrFrom("Linkmodule Mod1"), target, out);
    return std::string(out.ToPStr255().View());
  }
  static std::string PathOf(const std::string &record) {
    PStr255 path;
    FileReferencePath(PStrFrom(record), path);
    return std::string(path.View());
  }

  FileSpecServicesOverride keep_;
  // Short whatever TMPDIR is: the records hold its path, and a case must
  // fit a target within 255 characters whose record passes them.
  test::TempDir dir_{test::TempBase::kShort};
  FileSpecServicesOverride fileSpecServices_;  // the fakes stand in for this test only
  std::string savedDirectory_;
  std::string base_;
};

TEST_F(FileReferenceTest, PathsAreWrittenRelativeToTheFileHoldingTheParent) {
  struct Case {
    const char *target;  // below the temporary directory, or absolute
    const char *path;    // expected path field
  } cases[] = {
      {"/models/lib.qel", "lib.qel"},
      {"/models/sub/lib.qel", "sub\\lib.qel"},
      {"/other/lib.qel", "..\\other\\lib.qel"},
      {"/lib.qel", "..\\lib.qel"},
      {"/models/sub/deeper/lib.qel", "sub\\deeper\\lib.qel"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Record(base_ + c.target), "0,Linkmodule Mod1,2,2,0,0," + std::string(c.path)) << c.target;
  // A distant folder: one step for each separator of the base past the
  // common part.
  TheWorld().records[kModel] = "0,Model M,2,2,0,0," + base_ + "/a/b/m.qel";
  EXPECT_EQ(PathOf(Record(base_ + "/c/lib.qel")), "../../c/lib.qel");
  // Letter case counts: a folder named like the base's in other case is
  // another folder, reached through the common part.
  TheWorld().records[kModel] = "0,Model M,2,2,0,0,\\Base\\Models\\m.qel";
  EXPECT_EQ(PathOf(Record("/base/models/lib.qel")), "../../base/models/lib.qel");
  EXPECT_EQ(PathOf(Record("/Base/models/lib.qel")), "../models/lib.qel");
  // The XML flag and a first number other than 0 (which writes volume 0).
  TheWorld().records[kModel] = "0,Model M,2,2,0,0," + base_ + "/models/m.qel";
  EXPECT_EQ(Record(base_ + "/models/x.xml", true, 4), "4,Linkmodule Mod1,2,2,0,1,x.xml");
}

TEST_F(FileReferenceTest, WithoutAContainingFileThePathStaysWhole) {
  TheWorld().records.clear();
  std::string record = Record("/srv/m/lib.qel");
  EXPECT_EQ(record, "0,Linkmodule Mod1,2,2,0,0,\\srv\\m\\lib.qel");
  int32_t first = 0;
  FileSpec back;
  PStr255 name;
  RefreshFileReference(TexFromCString(record.c_str()), first, back, name);
  EXPECT_EQ(back.path.View(), "/srv/m/lib.qel");
  InstalledFileSpecServices() = DefaultFileSpecServices();
  FileSpec none;
  ContainingFileSpec(PStrFrom("Linkmodule Mod1"), none);
  EXPECT_FALSE(FileSpecIsSet(none));
}

TEST_F(FileReferenceTest, ARecordPast255CharactersIsRefusedNotCut) {
  // The target fits, but eight steps up make its record too long.
  TheWorld().records[kModel] = "0,Model M,2,2,0,0," + base_ + "/a/b/c/d/e/f/g/h/m.qel";
  std::string target = base_ + "/" + std::string(225, 'n');
  ASSERT_LE(target.size(), 255u);
  EXPECT_EQ(Record(target), "");
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  ResetAllErrors();
  FileSpec spec;
  FileSpecFromPath(0, PStrFrom("0,M M,2,2,0,0," + std::string(200, 'p') + "\\" + std::string(40, 'q')), spec);
  EXPECT_FALSE(FileSpecIsSet(spec));  // the full path would pass 255
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
}

TEST_F(FileReferenceTest, PathsAndFlagsAreReadFromEveryGeneration) {
  struct Case {
    const char *record;
    const char *path;
    bool xml;
  } cases[] = {
      {"0,Module M,2,2,0,1,sub\\m.xml", "sub/m.xml", true},
      {"0,Module M,2,2,0,1,sub/m.xml", "sub/m.xml", true},  // either separator reads
      {"0,Module M,2,2,0,0,a,b,c.qel", "a,b,c.qel", false},  // commas inside the path
      {"0,Module M,2,2,0,0,a,,c.qel", "a", false},           // an empty field ends it
      {"0,Module M,1,2,0,1dir\\m.qel", "1dir/m.qel", false},  // generation 2: no XML flag
      {"0,Module M,2,2,0,0", "", false},
      {"", "", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PathOf(c.record), c.path) << c.record;
    EXPECT_EQ(FileReferenceIsXml(PStrFrom(c.record)), c.xml) << c.record;
  }
  FileSpec spec;
  FileSpecFromPath(0, PStrFrom(""), spec);
  EXPECT_FALSE(FileSpecIsSet(spec));
}

TEST_F(FileReferenceTest, RefreshingResolvesAgainstTheCurrentDirectory) {
  int32_t first = -9;
  FileSpec spec;
  PStr255 name;
  RefreshFileReference(TexFromCString("7,Linkmodule Mod1,2,2,0,1,sub\\..\\lib.xml"), first, spec, name);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(spec.path.View(), base_ + "/models/lib.xml");
  EXPECT_TRUE(FileSpecIsXml(spec));
  EXPECT_EQ(name.View(), "Linkmodule Mod1");
  // A leading path marker of the other platform is dropped.
  RefreshFileReference(TexFromCString("0,Module M,1,1,0,:sub:f.qel"), first, spec, name);
  EXPECT_EQ(spec.path.View(), base_ + "/models/sub/f.qel");
}

TEST_F(FileReferenceTest, OldAndForeignRecordsAreRewritten) {
  struct Case {
    const char *record;
    int32_t platform;
    const char *rewritten;
  } cases[] = {
      {"0,Module M,1,1,0,:::a:f.qel", 1, "0,Module M,1,2,0,..\\a\\f.qel"},
      {"0,Module M,1,1,0,a:b,c.qel", 1, "0,Module M,1,2,0,a\\b,c.qel"},
      {"0,Module M,1,2,0,../x/f.qel", 2, "0,Module M,1,2,0,..\\x\\f.qel"},
      {"0,Module M,1,3,0,..\\x\\f.qel", 3, "0,Module M,1,2,0,..\\x\\f.qel"},
      {"0,Module M,1,9,0,a:b", 9, "0,Module M,1,2,0,a:b"},
      // The newest generation keeps its XML flag and its whole path.
      {"0,Module M,2,1,0,1,:a:f.xml", 1, "0,Module M,2,2,0,1,a\\f.xml"},
  };
  for (const Case &c : cases) {
    PStr255 record = PStrFrom(c.record);
    ConvertPlatformFileReference(record, c.platform);
    EXPECT_EQ(record.View(), c.rewritten) << c.record;
  }
  // Generation 1: volume, directory, name, path.
  PStr255 old = PStrFrom("3,0,12,Linkmodule Mod1,sub\\f.qel");
  ConvertOldFileReference(old);
  EXPECT_EQ(old.View(), "3,Linkmodule Mod1,2,2,0,0,sub\\f.qel");
  PStr255 newer = PStrFrom("0,Module M,2,2,0,0,f.qel");
  ConvertOldFileReference(newer);
  EXPECT_EQ(newer.View(), "0,Module M,2,2,0,0,f.qel");
}

TEST_F(FileReferenceTest, AModuleIsSavedToTheFileItsRecordNames) {
  std::string file = dir_.WriteFile("models/lib.qel", "").string();
  TheWorld().records[kMod1] = "0,Linkmodule Mod1,2,2,0,0,lib.qel";
  FileSpec spec;
  ASSERT_TRUE(ModuleFileSpec(kMod1, false, false, spec));
  EXPECT_EQ(spec.path.View(), file);
  EXPECT_EQ(TheWorld().stores, 0);

  // Refused with a command error: asked for a choice, a copy, no record, a
  // first number of -1.
  auto refused = [&](ObjectId module, bool ask, bool copy) {
    ResetAllErrors();
    bool result = ModuleFileSpec(module, ask, copy, spec);
    return !result && !FileSpecIsSet(spec) && HasErrorClass(MessageClass::CommandError);
  };
  EXPECT_TRUE(refused(kMod1, true, false));
  EXPECT_TRUE(refused(kMod1, false, true));
  EXPECT_TRUE(refused(kModel + 100, false, false));
  TheWorld().records[kMod1] = "-1,Linkmodule Mod1,2,2,0,0,lib.qel";
  EXPECT_TRUE(refused(kMod1, false, false));
  ResetAllErrors();

  // Renamed since the record was made: a new record under the new name.
  TheWorld().records[kMod1] = "0,Linkmodule Mod1,2,2,0,0,lib.qel";
  TheWorld().mod1Name = "Linkmodule Mod2";
  ASSERT_TRUE(ModuleFileSpec(kMod1, false, false, spec));
  EXPECT_EQ(TheWorld().records[kMod1], "0,Linkmodule Mod2,2,2,0,0,lib.qel");
  // A linked module's file never becomes the model file.
  EXPECT_EQ(TheWorld().modelFilePath, "");
  // The model renamed: its own file is the model file still.
  const std::string modelFile = base_ + "/models/m.qel";
  TheWorld().records[kModel] = "0,Model Old,2,2,0,0," + modelFile;
  ASSERT_TRUE(ModuleFileSpec(kModel, false, false, spec));
  EXPECT_EQ(TheWorld().records[kModel], "0,Model M,2,2,0,0,m.qel");
  EXPECT_EQ(TheWorld().modelFilePath, modelFile);

  // A read-only file is not written; the system refuses it, not the
  // statement: an evaluation error naming the module and its file.
  chmod(file.c_str(), 0444);
  ResetAllErrors();
  EXPECT_FALSE(ModuleFileSpec(kMod1, false, false, spec));
  EXPECT_FALSE(FileSpecIsSet(spec));
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_FALSE(HasErrorClass(MessageClass::CommandError));
  chmod(file.c_str(), 0644);
}

TEST_F(FileReferenceTest, AdoptedRecordsNameTheFileActuallyOpened) {
  InitFileTable();
  std::string file = dir_.WriteFile("models/found/lib.qel", "x").string();
  FileSpec opened;
  MakeFileSpec(opened, PStrFrom(file), 0, 0);
  FileRef ref = -1;
  bool end = false;
  ASSERT_FALSE(FileOpen(opened, FileOpenMode::Read, ref, end));
  FileClose(ref);

  AdoptFileReference(kMod1, Tex());
  EXPECT_EQ(TheWorld().stores, 0);
  uint16_t quiet = QuietMode();
  SetQuietMode(0);
  AdoptFileReference(kMod1, TexFromCString("0,Linkmodule Mod1,2,2,0,0,elsewhere\\lib.qel"));
  EXPECT_EQ(TheWorld().records[kMod1], "0,Linkmodule Mod1,2,2,0,0,found\\lib.qel");
  EXPECT_EQ(TheWorld().quietWhenStored, 1);
  EXPECT_EQ(QuietMode(), 0);
  SetQuietMode(quiet);
  InitFileTable();
}

}  // namespace
}  // namespace vosk
