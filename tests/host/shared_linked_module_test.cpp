// shared_linked_module_test.cpp - a linked module that two linked modules
// both include is read once, yet each of their files keeps its include
// through a save, so either file opened alone still finds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;

class SharedLinkedModuleTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }

  std::string Path(const char *relative) { return (dir_.path() / relative).string(); }
  void Write(const char *relative, const std::string &text) { std::ofstream(Path(relative), std::ios::binary) << text; }

  // The value the engine prints for an expression, or its report.
  std::string Value(const char *expression) {
    Drain();
    QuorvelEngine_SendCommand(handle_, (std::string("(") + expression + ")\n").c_str());
    return Drain();
  }

  test::TempDir dir_{test::TempBase::kShort};
};

// The shared module's file, and a file of a linked module over it, in
// either format (the reader tells them by their first line).
std::string SharedFile(bool xml) {
  if (!xml) return "Linkmodule Sh\n\nVariable Vs\nDefinition: 5\n\nClose Sh\n";
  return "<?xml version=\"1.0\"?>\n<qorx><linkmodule name=\"Sh\">\n"
         "<fileinfo>0,Linkmodule Sh,2,2,0,1,sh.qel</fileinfo>\n"
         "<variable name=\"Vs\"><definition>5</definition></variable>\n</linkmodule></qorx>\n";
}

std::string LinkedFile(bool xml, const char *module, const char *variable, const char *definition) {
  const std::string record = std::string("0,Linkmodule Sh,2,2,0,") + (xml ? "1" : "0") + ",sh.qel";
  if (!xml)
    return std::string("Linkmodule ") + module + "\n\nInclude " + record + "\n\nVariable " + variable +
           "\nDefinition: " + definition + "\n\nClose " + module + "\n";
  return std::string("<?xml version=\"1.0\"?>\n<qorx><linkmodule name=\"") + module + "\">\n<include fileinfo=\"" +
         record + "\"></include>\n<variable name=\"" + variable + "\"><definition>" + definition +
         "</definition></variable>\n</linkmodule></qorx>\n";
}

// Both formats, and both ways a host adds a module (with the merge flag,
// a file already read is read again into the model): the shared module
// stays whole, and each file that included it keeps its include.
TEST_F(SharedLinkedModuleTest, EachFileThatIncludedTheSharedModuleKeepsItsInclude) {
  for (const bool xml : {false, true})
    for (const uint8_t merge : {uint8_t{0}, uint8_t{1}}) {
      SCOPED_TRACE(std::string(xml ? "xml" : "text") + " merge " + std::to_string(merge));
      Write("sh.qel", SharedFile(xml));
      Write("la.qel", LinkedFile(xml, "La", "Va", "Vs + 1"));
      Write("lb.qel", LinkedFile(xml, "Lb", "Vb", "Vs + 2"));
      Write("m.qel", "Model M\n\nVariable Own\nDefinition: 1\n\nClose M\n");
      ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
      ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("la.qel").c_str(), 0)) << Drain();
      ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("lb.qel").c_str(), merge)) << Drain();
      EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
      EXPECT_NE(Value("Va + Vb").find("13"), std::string::npos);
      EXPECT_NE(Value("IsIn of Vs").find("Sh"), std::string::npos);
      EXPECT_NE(Value("Contents of Sh").find("Vs"), std::string::npos);
      // A change in each file, so the save writes every one of them.
      for (const char *object : {"Va", "Vb", "Vs", "Own"})
        ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, object, "Title", "changed")) << Drain();
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Drain();
      for (const char *file : {"la.qel", "lb.qel"}) {
        SCOPED_TRACE(file);
        const std::string saved = ReadWhole(Path(file));
        EXPECT_NE(saved.find("Linkmodule Sh,2,2,0,"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("Vs\""), std::string::npos) << "the shared module is not written inside: " << saved;
        EXPECT_EQ(saved.find("Variable Vs"), std::string::npos) << "the shared module is not written inside: " << saved;
        ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(file).c_str())) << Drain();
        EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
        EXPECT_NE(Value(file[1] == 'a' ? "Va" : "Vb").find(file[1] == 'a' ? "6" : "7"), std::string::npos);
        ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
        Drain();
      }
      // The model holds both linked modules, each by its own include.
      ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
      EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
      EXPECT_NE(Value("Va + Vb + Own").find("14"), std::string::npos);
      EXPECT_NE(Value("Contents of Sh").find("Vs"), std::string::npos);
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Drain();
    }
}

// A module file added again: without the merge flag the call is refused
// with a note and a command error, and changes nothing; with it the file
// is read into the module it made, which answers true and keeps its
// objects, through a save and a reopen.
TEST_F(SharedLinkedModuleTest, AFileAddedAgainIsRefusedOrMergedIntoItsOwnModule) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    Write("sh.qel", SharedFile(xml));
    Write("la.qel", LinkedFile(xml, "La", "Va", "Vs + 1"));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M")) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("la.qel").c_str(), 0)) << Drain();
    Drain();
    EXPECT_FALSE(QuorvelEngine_AddModule(handle_, Path("la.qel").c_str(), 0));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_NE(Drain().find("already loaded"), std::string::npos);
    EXPECT_TRUE(QuorvelEngine_AddModule(handle_, Path("la.qel").c_str(), 1)) << Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "merged" : "reopened");
      EXPECT_NE(Value("IsIn of Va").find("La"), std::string::npos);
      EXPECT_NE(Value("IsIn of Vs").find("Sh"), std::string::npos);
      EXPECT_NE(Value("IsIn of Sh").find("La"), std::string::npos);
      EXPECT_NE(Value("Va").find("6"), std::string::npos);
      // Still loaded: a later add without the flag is refused again.
      EXPECT_FALSE(QuorvelEngine_AddModule(handle_, Path("la.qel").c_str(), 0));
      EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
      Drain();
      if (round == 1) break;
      ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Va", "Title", "changed")) << Drain();
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Drain();
      ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
      EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
    }
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
