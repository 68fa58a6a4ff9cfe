// save_formats_test.cpp - a model or module saved to a path named for the
// other format is written in that format, its record says so, and a later
// save without a path writes that format again: a file's name and content
// agree. Through the C API (model and module), the save statement and
// automation, from either format.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/automation_fixture.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::ReadWhole;
using test::WithoutDates;

// Model N8 (A := 1 + 2) includes linked module L (B := 4), both in the
// format given, in n8.qel and l.qel or n8.xml and l.xml.
std::string ModelFile(bool xml) {
  if (!xml)
    return "Model N8\r\n\r\nInclude 0,Linkmodule L,2,2,0,0,l.qel\r\n\r\nVariable A\r\nDefinition: 1 + 2\r\n\r\n"
           "Close N8\r\n";
  return "<?xml version=\"1.0\"?>\n<qorx><model name=\"N8\">\n<include fileinfo=\"0,Linkmodule L,2,2,0,1,l.xml\">"
         "</include>\n<variable name=\"A\"><definition>1 + 2</definition></variable>\n</model></qorx>\n";
}

std::string LinkedFile(bool xml) {
  if (!xml) return "Linkmodule L\r\n\r\nVariable B\r\nDefinition: 4\r\n\r\nClose L\r\n";
  return "<?xml version=\"1.0\"?>\n<qorx><linkmodule name=\"L\">\n<variable name=\"B\"><definition>4</definition>"
         "</variable>\n</linkmodule></qorx>\n";
}

const char *Extension(bool xml) { return xml ? ".xml" : ".qel"; }

bool IsXmlFile(const std::string &text) { return text.rfind("<?xml", 0) == 0; }

// The XML flag the file's own record (its Fileinfo) gives, -1 when none.
int RecordFlag(const std::string &text, const std::string &classAndName) {
  const std::regex record(classAndName + ",2,2,[0-9-]+,([01]),");
  std::smatch found;
  return std::regex_search(text, found, record) ? found[1] == "1" : -1;
}

class SaveFormatsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }

  void WriteFiles(bool xml) {
    std::ofstream(Path(std::string("n8") + Extension(xml)), std::ios::binary) << ModelFile(xml);
    std::ofstream(Path(std::string("l") + Extension(xml)), std::ios::binary) << LinkedFile(xml);
  }

  std::string Value(const char *expression) {
    Drain();
    QuorvelEngine_SendCommand(handle_, (std::string("(") + expression + ")").c_str());
    return Drain();
  }

  void Open(const std::string &path) {
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
    ASSERT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
    Drain();
  }

  void Close() {
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
};

// The model saved to a path of the other format: written in it, its record
// names it, a save of the reopened model writes the same file, and a change
// saved without a path keeps the format.
TEST_F(SaveFormatsTest, AModelSavedUnderTheOtherFormatsNameIsWrittenAndKeptInIt) {
  for (const bool fromXml : {false, true}) {
    SCOPED_TRACE(fromXml ? "from xml" : "from text");
    const bool toXml = !fromXml;
    WriteFiles(fromXml);
    const std::string target = Path(std::string("n8") + Extension(toXml));
    Open(Path(std::string("n8") + Extension(fromXml)));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, target.c_str())) << Drain();
    const std::string first = ReadWhole(target);
    EXPECT_EQ(IsXmlFile(first), toXml) << first;
    EXPECT_EQ(RecordFlag(first, "Model N8"), toXml ? 1 : 0) << first;
    Close();

    Open(target);
    EXPECT_EQ(Value("A + B"), "7\r\n");
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, target.c_str())) << Drain();
    EXPECT_EQ(WithoutDates(ReadWhole(target)), WithoutDates(first));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Definition", "5")) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    const std::string again = ReadWhole(target);
    EXPECT_EQ(IsXmlFile(again), toXml) << again;
    EXPECT_EQ(RecordFlag(again, "Model N8"), toXml ? 1 : 0) << again;
    Close();
    Open(target);
    EXPECT_EQ(Value("A + B"), "9\r\n");
    Close();
  }
}

// A linked module saved to a path of the other format: its file is in that
// format, the model's include says so, and the module's next change is
// saved in it.
TEST_F(SaveFormatsTest, ALinkedModuleSavedUnderTheOtherFormatsNameIsWrittenAndKeptInIt) {
  for (const bool fromXml : {false, true}) {
    SCOPED_TRACE(fromXml ? "from xml" : "from text");
    const bool toXml = !fromXml;
    WriteFiles(fromXml);
    const std::string model = Path(std::string("n8") + Extension(fromXml));
    const std::string target = Path(std::string("moved") + Extension(toXml));
    Open(model);
    ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "L", target.c_str())) << Drain();
    EXPECT_EQ(IsXmlFile(ReadWhole(target)), toXml);
    EXPECT_EQ(RecordFlag(ReadWhole(target), "Linkmodule L"), toXml ? 1 : 0) << ReadWhole(target);
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    EXPECT_EQ(RecordFlag(ReadWhole(model), "Linkmodule L"), toXml ? 1 : 0) << ReadWhole(model);
    Close();

    Open(model);
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Definition", "6")) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    EXPECT_EQ(IsXmlFile(ReadWhole(target)), toXml) << ReadWhole(target);
    Close();
    Open(model);
    EXPECT_EQ(Value("A + B"), "9\r\n");
    Close();
  }
}

// The save statement's copy takes the format its name says; a name of
// neither format keeps the model's own.
TEST_F(SaveFormatsTest, ACopyTakesTheFormatItsNameSays) {
  struct Case {
    bool fromXml;
    const char *name;
    bool xml;
  };
  const Case cases[] = {{false, "copy.xml", true}, {true, "copy.qel", false}, {false, "copy.XML", true},
                        {true, "copy.mdl", false}, {false, "copy.mdl", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fromXml ? "from xml to " : "from text to ") + c.name);
    WriteFiles(c.fromXml);
    Open(Path(std::string("n8") + Extension(c.fromXml)));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + Path(c.name)).c_str())) << Drain();
    EXPECT_EQ(IsXmlFile(ReadWhole(Path(c.name))), c.xml) << ReadWhole(Path(c.name));
    Close();
    Open(Path(c.name));
    EXPECT_EQ(Value("A + B"), "7\r\n");
    Close();
  }
}

// The save statement with a file and no class word writes the format the
// name says; a name of neither kind gets the text format. Each file opens
// again and saves again to the same file.
TEST_F(SaveFormatsTest, SaveInWritesTheFormatTheNameSays) {
  struct Case {
    bool fromXml;
    const char *name;
    bool xml;
  };
  const Case cases[] = {{false, "in.xml", true}, {true, "in.qel", false}, {false, "in.Xml", true},
                        {true, "in.mdl", false}, {true, "in.xml", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fromXml ? "from xml to " : "from text to ") + c.name);
    WriteFiles(c.fromXml);
    Open(Path(std::string("n8") + Extension(c.fromXml)));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save In " + Path(c.name)).c_str())) << Drain();
    const std::string first = ReadWhole(Path(c.name));
    EXPECT_EQ(IsXmlFile(first), c.xml) << first;
    Close();
    Open(Path(c.name));
    EXPECT_EQ(Value("A + B"), "7\r\n");
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save In " + Path(c.name)).c_str())) << Drain();
    const std::string second = ReadWhole(Path(c.name));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save In " + Path(c.name)).c_str())) << Drain();
    EXPECT_EQ(WithoutDates(ReadWhole(Path(c.name))), WithoutDates(second));
    EXPECT_EQ(IsXmlFile(second), c.xml) << second;
    Close();
  }
}

// The same statement read from a script file writes the same format.
TEST_F(SaveFormatsTest, SaveInFromAScriptFileWritesTheFormatTheNameSays) {
  for (const bool xml : {false, true}) {
    const std::string name = xml ? "script_in.xml" : "script_in.qel";
    SCOPED_TRACE(name);
    WriteFiles(!xml);
    Open(Path(std::string("n8") + Extension(!xml)));
    std::ofstream(Path("save_in.vsk"), std::ios::binary) << "Save In " << Path(name) << "\r\n";
    ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, Path("save_in.vsk").c_str())) << Drain();
    EXPECT_EQ(IsXmlFile(ReadWhole(Path(name))), xml);
    Close();
    Open(Path(name));
    EXPECT_EQ(Value("A + B"), "7\r\n");
    Close();
  }
}

// A plain save goes back to the model's own file in the format that file
// holds, whatever its name.
TEST_F(SaveFormatsTest, APlainSaveKeepsTheFormatOfTheModelsFile) {
  const char *const names[] = {"own.xml", "own.qel", "own.mdl"};
  for (const bool xml : {false, true}) {
    for (const char *name : names) {
      if ((xml && std::string(name) == "own.qel") || (!xml && std::string(name) == "own.xml")) continue;
      SCOPED_TRACE(std::string(xml ? "xml in " : "text in ") + name);
      std::ofstream(Path(name), std::ios::binary)
          << (xml ? "<?xml version=\"1.0\"?>\n<qorx><model name=\"N9\">\n<variable name=\"A\"><definition>3"
                    "</definition></variable>\n</model></qorx>\n"
                  : "Model N9\r\n\r\nVariable A\r\nDefinition: 3\r\n\r\nClose N9\r\n");
      Open(Path(name));
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "A := 8")) << Drain();
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Save")) << Drain();
      const std::string saved = ReadWhole(Path(name));
      EXPECT_EQ(IsXmlFile(saved), xml) << saved;
      Close();
      Open(Path(name));
      EXPECT_EQ(Value("A"), "8\r\n");
      Close();
    }
  }
}

// A listing of definitions named for XML is written in XML and reads back
// into another model; a listing of any other attribute is no model file
// and is refused for an XML name, with nothing written.
TEST_F(SaveFormatsTest, AListingNamedForXmlIsWrittenInXmlOrRefused) {
  WriteFiles(false);
  Open(Path("n8.qel"));
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save A In " + Path("list.xml")).c_str())) << Drain();
  const std::string listing = ReadWhole(Path("list.xml"));
  EXPECT_TRUE(IsXmlFile(listing)) << listing;
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, ("Save Value In " + Path("values.xml")).c_str()));
  EXPECT_NE(Drain().find("A file named for the XML model format holds definitions only"), std::string::npos);
  EXPECT_FALSE(std::ifstream(Path("values.xml")).good());
  Close();
  std::ofstream(Path("other.qel"), std::ios::binary) << "Model Other\r\n\r\nClose Other\r\n";
  Open(Path("other.qel"));
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Read " + Path("list.xml")).c_str())) << Drain();
  EXPECT_EQ(Value("A"), "3\r\n");
  Close();
}

// A host's save to a path of neither format keeps the format the model was
// read in.
TEST_F(SaveFormatsTest, AHostsPathOfNeitherFormatKeepsTheModelsFormat) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    WriteFiles(xml);
    Open(Path(std::string("n8") + Extension(xml)));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("n8.mdl").c_str())) << Drain();
    EXPECT_EQ(IsXmlFile(ReadWhole(Path("n8.mdl"))), xml);
    EXPECT_EQ(RecordFlag(ReadWhole(Path("n8.mdl")), "Model N8"), xml ? 1 : 0);
    Close();
  }
}

class SaveFormatsAutomationTest : public test::AutomationTest {
 protected:
  std::string OpenModel(const std::string &path) {
    com::BSTR p = com::BstrFromAnsi(path), result = nullptr;
    EXPECT_EQ(engine_->OpenModel(&p, &result), com::S_OK);
    com::SysFreeString(p);
    return Take(result);
  }
  bool SaveModel(const std::string &path) {
    com::BSTR p = com::BstrFromAnsi(path);
    com::VARIANT_BOOL saved = 0;
    engine_->SaveModel(&p, &saved);
    com::SysFreeString(p);
    return saved == 1;
  }
};

TEST_F(SaveFormatsAutomationTest, SaveModelWritesTheFormatTheNameSays) {
  std::ofstream(Path("n8.qel"), std::ios::binary) << ModelFile(false);
  std::ofstream(Path("l.qel"), std::ios::binary) << LinkedFile(false);
  ASSERT_EQ(OpenModel(Path("n8.qel")), "N8") << Output();
  ASSERT_TRUE(SaveModel(Path("n8.xml"))) << Output();
  const std::string saved = ReadWhole(Path("n8.xml"));
  EXPECT_TRUE(IsXmlFile(saved)) << saved;
  EXPECT_EQ(RecordFlag(saved, "Model N8"), 1) << saved;
}

}  // namespace
}  // namespace vosk
