// The model document: which file a change marks, the order and the targets
// of a save, and the saves that must write nothing.
#include "scripts/model_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/messages.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "scripts/file_spec_services.h"
#include "scripts/io_channels.h"
#include "scripts/object_statements.h"
#include "scripts/statement_services.h"
#include "support/statement_fixture.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

// Records the modules it is asked to write and writes a marker line.
class RecordingWriter : public DocumentWriter {
 public:
  int32_t SaveMode() override { return 1; }
  void BeginFile() override {}
  void WriteModelSettings() override {}
  void WriteModelExtras() override {}
  // The module is recorded before anything is written, so a save that is aborted still shows that
  // the writer was called.
  void WriteModule(ObjectId module) override {
    written.push_back(module);
    WriteString(PStrFrom("marker " + std::string(ObjectName(module).View())));
    EndOutputLine();
    // The error is raised after the marker line is out, so the abort meets output that has already
    // begun.
    if (abortWhileWriting) ReportText("stop", MessageClass::CommandError);
  }
  void EndFile() override {}
  std::vector<ObjectId> written;
  bool abortWhileWriting = false;
};

// These two live at namespace scope because the service lambdas in SetUp capture nothing and so
// cannot reach fixture members.
ObjectId gModel = 0;
int32_t gEngineState = 0;

class ModelDocumentTest : public test::StatementTest {
 protected:
  // The base fixture and the document connection come first; the services are then copied, three
  // entries replaced and the whole set installed again, which keeps the other entries as they
  // were.
  void SetUp() override {
    StatementTest::SetUp();
    ConnectModelDocument();
    StatementServices services = TheStatementServices();
    services.openModelId = [] { return gModel; };
    services.engineState = [] { return gEngineState; };
    services.setEngineState = [](int32_t state) { gEngineState = state; };
    InstallStatementServices(services);
    gEngineState = 1;
    // Model M holds linked module L, which holds plain module P with V.
    gModel = 0;
    // openModelId answers 0 while the model itself is made and gives its id only from the next
    // line on.
    model_ = Make("M", kClassModel);
    gModel = model_;
    SetCurrentModule(model_);
    linked_ = Make("L", kClassLinkModule);
    SetCurrentModule(linked_);
    plain_ = Make("P", kClassModule);
    SetCurrentModule(plain_);
    variable_ = Make("V", kClassVariable);
    SetCurrentModule(model_);
    // Reset comes after the objects are made, so a mark left by making them cannot reach a test.
    TheModelDocument().Reset();
    TheModelDocument().InstallWriter(0, &writer_);
    GiveFile(model_, "m.txt");
    GiveFile(linked_, "l.txt");
    ClearErrorState();
  }
  // The document and gModel outlive the fixture, so both are put back before the next test starts.
  void TearDown() override {
    TheModelDocument().Reset();
    gModel = 0;
    StatementTest::TearDown();
  }
  // The object lands in the current module, which is why SetUp moves the current module before
  // each level of the nesting.
  static ObjectId Make(const char *name, int32_t classCode) {
    NameText n;
    n.Assign(name);
    ObjectId made = CreateObjectInModule(UppercaseNameText(n), classCode);
    EXPECT_NE(made, 0) << name;
    return made;
  }
  std::string PathOf(const char *file) const { return (dir_.path() / file).string(); }
  // Stores a file record in attribute 51. It carries the object's present class and name, and an
  // absolute path, so the file found does not depend on the current directory.
  void GiveFile(ObjectId module, const char *file) {
    std::string record = "0," + std::string(ObjectClassAndName(module).View()) + ",2,2,0,0," + PathOf(file);
    SetTextAttribute(module, 51, TexFromCString(record.c_str()));
  }
  // Binary mode keeps the "\r\n" line ends visible to the comparisons. A file that is not there
  // reads as an empty string, so tests that care about the difference ask Exists.
  std::string FileText(const char *file) const {
    std::ifstream in(PathOf(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char *file) const { return std::filesystem::exists(PathOf(file)); }

  test::TempDir dir_;
  // The document's connection points the file specs at it.
  FileSpecServicesOverride fileSpecServices_;
  RecordingWriter writer_;
  ObjectId model_ = 0, linked_ = 0, plain_ = 0, variable_ = 0;
};

TEST_F(ModelDocumentTest, AChangeMarksTheFileThatHoldsTheObject) {
  ModelDocument &doc = TheModelDocument();
  // V sits in P and P in L. P is a plain module without a file of its own, so the climb goes on to
  // L; the model is its own holder.
  EXPECT_EQ(doc.HoldingModule(variable_), linked_);
  EXPECT_EQ(doc.HoldingModule(plain_), linked_);
  EXPECT_EQ(doc.HoldingModule(model_), model_);
  doc.NoteChange(variable_);
  // The change was noted on V, yet P reads as changed too: the question is answered for the file
  // both share, that of L.
  EXPECT_TRUE(doc.IsChanged(plain_));
  EXPECT_FALSE(doc.IsChanged(model_));
  doc.SaveModel();
  // Only L is written. The model contains L but keeps its contents in a separate file, so m.txt is
  // not even created.
  EXPECT_EQ(writer_.written, std::vector<ObjectId>{linked_});
  EXPECT_EQ(FileText("l.txt"), "marker L\r\n");
  EXPECT_FALSE(Exists("m.txt"));
  EXPECT_FALSE(doc.HasChanges());
  EXPECT_EQ(gEngineState, 2);
  EXPECT_FALSE(GetTextAttribute(linked_, 24).IsEmpty());  // stamped with the time
}

TEST_F(ModelDocumentTest, InnerFilesAreWrittenBeforeTheirContainer) {
  ModelDocument &doc = TheModelDocument();
  // The container is marked first, so the expected order, L and then M, cannot simply be the order
  // of marking.
  doc.NoteChange(model_);
  doc.NoteChange(variable_);
  doc.SaveModel();
  EXPECT_EQ(writer_.written, (std::vector<ObjectId>{linked_, model_}));
  EXPECT_EQ(FileText("m.txt"), "marker M\r\n");
}

TEST_F(ModelDocumentTest, SavesThatWriteNothing) {
  ModelDocument &doc = TheModelDocument();
  // Nothing changed: nothing written, yet the model counts as saved.
  gEngineState = 1;
  doc.SaveModel();
  EXPECT_TRUE(writer_.written.empty());
  EXPECT_EQ(gEngineState, 2);
  // Both places that can hold error classes are combined, so an error left in either one fails the
  // check.
  EXPECT_EQ(HostCallClasses() | EngineErrorState().classBits, 0u);
  // A new file or a copy cannot be chosen here: reported, nothing written.
  doc.NoteChange(linked_);
  doc.SaveModule(linked_, true, false);
  doc.SaveModule(linked_, false, true);
  EXPECT_TRUE(writer_.written.empty());
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  // A refused save must keep the mark, or the change would be lost to the next ordinary save.
  EXPECT_TRUE(doc.IsChanged(linked_));
  // An unknown writer number changes nothing.
  doc.SelectWriter(7);
  // The refused saves above left a command error set; it is cleared so that the next save starts
  // without one.
  ClearErrorState();
  doc.SaveModule(linked_, false, false);
  EXPECT_EQ(writer_.written, std::vector<ObjectId>{linked_});
}

TEST_F(ModelDocumentTest, AReadOnlyFileIsNeitherWrittenNorMarkedSaved) {
  {
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the file's mode is changed.
    std::ofstream(PathOf("l.txt")) << "old";
  }
  chmod(PathOf("l.txt").c_str(), 0444);
  ModelDocument &doc = TheModelDocument();
  doc.NoteChange(variable_);
  doc.SaveModel();
  chmod(PathOf("l.txt").c_str(), 0644);
  EXPECT_EQ(FileText("l.txt"), "old");
  // The refusal comes before the writer is called at all, unlike the abort in the next test.
  EXPECT_TRUE(writer_.written.empty());
  EXPECT_TRUE(doc.IsChanged(linked_));
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
}

TEST_F(ModelDocumentTest, AnAbortWhileWritingKeepsTheOldFileAndTheMark) {
  {
    std::ofstream(PathOf("l.txt")) << "old";
  }
  writer_.abortWhileWriting = true;
  ModelDocument &doc = TheModelDocument();
  doc.NoteChange(variable_);
  doc.SaveModule(linked_, false, false);
  // The writer did run, so the old text found below survived a save that had already started.
  EXPECT_EQ(writer_.written, std::vector<ObjectId>{linked_});
  EXPECT_EQ(FileText("l.txt"), "old");
  EXPECT_TRUE(doc.IsChanged(linked_));
  ClearErrorState();
  // The listing shows that the broken-off save left no second file beside l.txt.
  std::vector<std::string> left;
  for (const auto &entry : std::filesystem::directory_iterator(dir_.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"l.txt"});
}

TEST_F(ModelDocumentTest, DeletingAModuleTakesItOffTheChangedList) {
  ModelDocument &doc = TheModelDocument();
  doc.NoteChange(variable_);
  ASSERT_TRUE(doc.HasChanges());
  // The change was noted on V but is held against L, so deleting L must drop the mark; otherwise a
  // later save would look for a module that is gone.
  DeleteObjectAndReferences(linked_);
  EXPECT_FALSE(doc.HasChanges());
}

}  // namespace
}  // namespace vosk
