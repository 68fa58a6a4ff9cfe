// merged_module_saves_test.cpp - a file read into a module the open model
// already has (a merge) changes that module's file: the next save writes
// it, a copy that would leave it behind is refused, and the reopened model
// holds the merged objects. Both formats, the C API and automation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/automation_fixture.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::ReadWhole;
using test::WithoutDates;

constexpr int32_t kCommandErrorCode = 4;

// Model M (whose file names itself) includes linked module L, holding
// B := 1, from its own file and holds plain module P with Q := 2. A merged
// file holds L or P again, with Cx := 9. Any file in either format.
std::string LinkedFile(bool xml, const char *variable, const char *definition) {
  if (!xml)
    return std::string("Linkmodule L\r\n\r\nVariable ") + variable + "\r\nDefinition: " + definition +
           "\r\n\r\nClose L\r\n";
  return std::string("<?xml version=\"1.0\"?>\n<qorx><linkmodule name=\"L\">\n<variable name=\"") + variable +
         "\"><definition>" + definition + "</definition></variable>\n</linkmodule></qorx>\n";
}

std::string PlainModuleFile(bool xml) {
  if (!xml) return "Module P\r\n\r\nVariable Cx\r\nDefinition: 9\r\n\r\nClose P\r\n";
  return "<?xml version=\"1.0\"?>\n<qorx><module name=\"P\">\n<variable name=\"Cx\"><definition>9</definition>"
         "</variable>\n</module></qorx>\n";
}

std::string ModelFile(bool xml) {
  if (!xml)
    return "Model M\r\nFileinfo: 0,Model M,2,2,0,0,m.qel\r\n\r\nInclude 0,Linkmodule L,2,2,0,0,l.qel\r\n\r\n"
           "Module P\r\n\r\nVariable Q\r\nDefinition: 2\r\n\r\nClose P\r\n\r\nVariable Own\r\nDefinition: 1\r\n\r\n"
           "Close M\r\n";
  return "<?xml version=\"1.0\"?>\n<qorx><model name=\"M\">\n<fileinfo>0,Model M,2,2,0,1,m.xml</fileinfo>\n"
         "<include fileinfo=\"0,Linkmodule L,2,2,0,1,l.xml\"></include>\n<module name=\"P\">\n<variable name=\"Q\">"
         "<definition>2</definition></variable>\n</module>\n<variable name=\"Own\"><definition>1</definition>"
         "</variable>\n</model></qorx>\n";
}

bool HoldsVariable(const std::string &file, const char *name) {
  return file.find(std::string("Variable ") + name + "\r\n") != std::string::npos ||
         file.find(std::string("<variable name=\"") + name + "\"") != std::string::npos;
}

class MergedModuleSavesTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }

  void Write(const std::string &name, const std::string &text) { std::ofstream(Path(name), std::ios::binary) << text; }

  // The files of the model (m, l) in its format, and the merged file
  // (l2 for L, p2 for P) in its own.
  void WriteFiles(bool xmlModel, bool xmlMerged) {
    const std::string ext = xmlModel ? ".xml" : ".qel", merged = xmlMerged ? ".xml" : ".qel";
    Write("l" + ext, LinkedFile(xmlModel, "B", "1"));
    Write("m" + ext, ModelFile(xmlModel));
    Write("l2" + merged, LinkedFile(xmlMerged, "Cx", "9"));
    Write("p2" + merged, PlainModuleFile(xmlMerged));
  }

  // What the engine prints for an expression.
  std::string Value(const char *expression) {
    Drain();
    QuorvelEngine_SendCommand(handle_, (std::string("(") + expression + ")").c_str());
    return Drain();
  }

  // The merged object is in its module and computes beside the others.
  void ExpectMerged(const char *module) {
    EXPECT_EQ(Value("Cx"), "9\r\n");
    EXPECT_EQ(Value("Isin Of Cx"), std::string(module) + "\r\n");
    EXPECT_EQ(Value("B + Q + Own"), "4\r\n");
  }
};

// Each save road after a merge, into the linked module (its own file) or
// into a plain module (the model's file), writes the merged object: the
// model reopened from what was saved holds it, and a second save of the
// reopened model writes the same files.
TEST_F(MergedModuleSavesTest, TheNextSaveWritesTheModuleMergedInto) {
  enum class Road { kNoPath, kSamePath, kNewPath };
  for (const bool xmlModel : {false, true})
    for (const bool xmlMerged : {false, true})
      for (const char *module : {"L", "P"})
        for (const Road road : {Road::kNoPath, Road::kSamePath, Road::kNewPath}) {
          SCOPED_TRACE(std::string(xmlModel ? "xml" : "text") + " model, " + (xmlMerged ? "xml" : "text") +
                       " file merged into " + module + ", road " + std::to_string(static_cast<int>(road)));
          WriteFiles(xmlModel, xmlMerged);
          const std::string ext = xmlModel ? ".xml" : ".qel";
          const std::string model = Path("m" + ext), linked = Path("l" + ext);
          const std::string saved = road == Road::kNewPath ? Path("copy" + ext) : model;
          const std::string merged = Path(std::string(module[0] == 'L' ? "l2" : "p2") + (xmlMerged ? ".xml" : ".qel"));
          ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, model.c_str())) << Drain();
          ASSERT_TRUE(QuorvelEngine_AddModule(handle_, merged.c_str(), 1)) << Drain();
          ExpectMerged(module);
          ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, road == Road::kNoPath ? nullptr : saved.c_str())) << Drain();
          EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
          const std::string firstLinked = ReadWhole(linked), firstModel = ReadWhole(saved);
          EXPECT_TRUE(HoldsVariable(module[0] == 'L' ? firstLinked : firstModel, "Cx"));
          ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
          Drain();

          ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, saved.c_str())) << Drain();
          EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
          ExpectMerged(module);
          // A merge into P leaves L's file as it was.
          if (module[0] == 'L') ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "L", linked.c_str())) << Drain();
          else EXPECT_EQ(firstLinked, LinkedFile(xmlModel, "B", "1"));
          ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, saved.c_str())) << Drain();
          EXPECT_EQ(WithoutDates(ReadWhole(linked)), WithoutDates(firstLinked));
          EXPECT_EQ(WithoutDates(ReadWhole(saved)), WithoutDates(firstModel));
          ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
          Drain();
        }
}

// A copy of the model names L by its file alone: after a merge that file
// lacks the merged object, so the copy is refused and nothing is written,
// until a save writes L.
TEST_F(MergedModuleSavesTest, ACopyThatWouldLeaveTheMergeBehindIsRefused) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    WriteFiles(xml, xml);
    const std::string ext = xml ? ".xml" : ".qel";
    const std::string copy = Path("copy" + ext);
    std::filesystem::remove(copy);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m" + ext).c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("l2" + ext).c_str(), 1)) << Drain();
    Drain();
    EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + copy).c_str()));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), kCommandErrorCode);
    EXPECT_NE(Drain().find("Linkmodule L has changes not saved to its file"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(copy));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    EXPECT_TRUE(HoldsVariable(ReadWhole(Path("l" + ext)), "Cx"));
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + copy).c_str())) << Drain();
    EXPECT_TRUE(std::filesystem::exists(copy));
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

class MergedModuleAutomationTest : public test::AutomationTest {};

// Automation's AddModule with merge true, then its SaveModel of the
// model's file: L's file holds the merged object.
TEST_F(MergedModuleAutomationTest, AMergeThroughAutomationIsSaved) {
  std::ofstream(Path("l.qel"), std::ios::binary) << LinkedFile(false, "B", "1");
  std::ofstream(Path("m.qel"), std::ios::binary) << ModelFile(false);
  std::ofstream(Path("l2.qel"), std::ios::binary) << LinkedFile(false, "Cx", "9");
  com::BSTR path = com::BstrFromAnsi(Path("m.qel")), result = nullptr;
  ASSERT_EQ(engine_->OpenModel(&path, &result), com::S_OK);
  com::SysFreeString(path);
  EXPECT_EQ(Take(result), "M");
  path = com::BstrFromAnsi(Path("l2.qel"));
  com::VARIANT_BOOL merge = 1;
  ASSERT_EQ(engine_->AddModule(&path, &merge, &result), com::S_OK);
  com::SysFreeString(path);
  Take(result);
  EXPECT_EQ(Code(), 0) << Output();
  path = com::BstrFromAnsi(Path("m.qel"));
  com::VARIANT_BOOL saved = 0;
  ASSERT_EQ(engine_->SaveModel(&path, &saved), com::S_OK);
  com::SysFreeString(path);
  EXPECT_EQ(saved, 1) << Output();
  const std::string linked = ReadWhole(Path("l.qel"));
  EXPECT_TRUE(HoldsVariable(linked, "Cx")) << linked;
}

}  // namespace
}  // namespace vosk
