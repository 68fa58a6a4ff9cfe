// xml_model_reader_test.cpp - XML model files read through the C API: what
// each element does, and how bad files are reported.
#include <gtest/gtest.h>

#include <string>

#include "objects/attribute_declarations.h"
#include "objects/attribute_table.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_queries.h"
#include "objects/record_accessors.h"
#include "runtime/object_names.h"
#include "scripts/xml_model_reader.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

TEST(XmlBoolean, PrefixesOfTheWordsAndTheDigits) {
  struct Case {
    const char *value;
    bool defaultValue;
    bool result;
  } cases[] = {{"Y", false, true},   {"t", false, true},    {"1", false, true},  {"yes", false, true},
               {"N", true, false},   {"f", true, false},    {"0", true, false},  {"FALSE", true, false},
               {"maybe", true, true}, {"maybe", false, false}, {"", false, false}, {"noo", true, true},
               {"10", false, false}};
  for (const Case &c : cases) {
    const char *attributes[] = {"enable", c.value, nullptr};
    EXPECT_EQ(ParseXmlBoolean("enable", attributes, c.defaultValue), c.result) << c.value;
  }
  const char *other[] = {"Enable", "no", nullptr};
  EXPECT_TRUE(ParseXmlBoolean("enable", other, true)) << "attribute names match exactly";
}

TEST(XmlText, Utf8BecomesEightBitCharacters) {
  EXPECT_EQ(Utf8ToLatin1("caf\xC3\xA9"), "caf\xE9");
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC 5"), "\x80 5");       // the euro sign is the engine's 0x80
  EXPECT_EQ(Utf8ToLatin1("\xC2\x80"), "\x80");               // as is U+0080, which older files wrote for it
  uint32_t unheld = 0;
  EXPECT_EQ(Utf8ToLatin1("\xF0\x9F\x98\x80!\xE4\xB8\xAD", &unheld), "_!_");  // no place in the set
  EXPECT_EQ(unheld, 0x1F600u) << "the first character without a place is told";
  Utf8ToLatin1("caf\xC3\xA9", &unheld);
  EXPECT_EQ(unheld, 0u);
  EXPECT_EQ(Utf8ToLatin1("x\xC3"), "x\x03");                   // cut short at the end
  EXPECT_EQ(Utf8ToLatin1("\x80\xBF\xF8"), "\x80\xBF\xF8");   // bytes that start no sequence
}

ObjectId Named(const char *text) {
  NameText name;
  name.Assign(text);
  return FindObjectByName(UppercaseNameText(name));
}

std::string Attribute(void *handle, const char *object, const char *attribute) {
  char buffer[512] = {};
  int32_t n = QuorvelEngine_GetAtt(handle, object, attribute, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)).c_str() : std::string();
}

class XmlModelReaderTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Host"));
    Drain();
  }
  // Reads an XML file holding the elements inside a qorx root; answers the
  // result of the read.
  bool ReadXml(const std::string &body, const char *root = "qorx") {
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + ">\n" + body +
                       "</" + root + ">\n";
    std::string path = home_.WriteFile("read.xml", text).string();
    bool result = QuorvelEngine_ReadFile(handle_, path.c_str());
    output_ = Drain();
    return result;
  }
  std::string output_;
};

TEST_F(XmlModelReaderTest, ElementsCreateObjectsAndSetAttributesWhateverTheirCase) {
  ASSERT_TRUE(ReadXml(" <VARIABLE name=\"Price\">\n  <Title>Price &amp; tax</Title>\n"
                      "  <description>one\ntwo caf\xC3\xA9 \xE2\x82\xAC</description>\n"
                      "  <unknown><title>ignored</title></unknown>\n </VARIABLE>\n"
                      " <module name=\"Inner\">\n  <variable name=\"Cost\"><units>$</units></variable>\n </module>\n"
                      " <gadget name=\"X\"><variable name=\"Hidden\"/></gadget>\n"))
      << output_;
  ObjectId price = Named("Price");
  ASSERT_NE(price, 0) << output_;
  EXPECT_EQ(ObjectClass(price), kClassVariable);
  EXPECT_EQ(Attribute(handle_, "Price", "Title"), "Price & tax");
  // A line feed in attribute text is stored as CR; U+00E9 is byte 233, the
  // euro sign byte 128.
  EXPECT_EQ(Attribute(handle_, "Price", "Description"), "one\rtwo caf\xE9 \x80");
  EXPECT_EQ(ParentModule(Named("Cost")), Named("Inner"));
  EXPECT_EQ(Attribute(handle_, "Cost", "Units"), "$");
  EXPECT_EQ(Named("Hidden"), 0) << "the contents of an unknown element are ignored";
  for (const char *told : {"Variable Price holds an element, <unknown>, that is passed over",
                           "The file holds an element, <gadget>, that is passed over"})
    EXPECT_NE(output_.find(told), std::string::npos) << told << output_;
  // The last top-level object is current; the current module is as before.
  EXPECT_EQ(CurrentObject(), Named("Inner"));
  EXPECT_EQ(CurrentModule(), Named("Host"));
}

TEST_F(XmlModelReaderTest, AskAttributeAndSystemVariableElements) {
  int32_t title = 11;
  bool before = AskAttributeSet(kClassIndex).Contains(title);
  ASSERT_TRUE(ReadXml(std::string(" <askattribute name=\"Title\" function=\"Index\" enable=\"") +
                      (before ? "n" : "Y") + "\"/>\n"))
      << output_;
  EXPECT_EQ(AskAttributeSet(kClassIndex).Contains(title), !before);
  ReadXml(" <sysvar name=\"Nosuchvariable\"><definition>3</definition></sysvar>\n <variable name=\"After\"/>\n");
  EXPECT_NE(output_.find("System variable Nosuchvariable does not exist"), std::string::npos) << output_;
  EXPECT_NE(Named("After"), 0) << "reading goes on after an unknown system variable";
}

// A wrong root or an object element without a name is reported; the
// question whether to go on takes its default, so reading goes on.
TEST_F(XmlModelReaderTest, WrongRootAndMissingNamesAreReportedAndPassedOver) {
  struct Case {
    const char *body;
    const char *root;
    const char *message;
    const char *after;
  } cases[] = {
      {" <variable name=\"A1\"/>\n", "model", "The root tag is <model>.", "A1"},
      {" <variable title=\"no name\"><title>t</title></variable>\n <variable name=\"A2\"/>\n", "qorx",
       "XML attribute 'name' required for tag <variable>", "A2"},
  };
  for (const Case &c : cases) {
    ReadXml(c.body, c.root);
    EXPECT_NE(output_.find(c.message), std::string::npos) << c.body << output_;
    EXPECT_NE(Named(c.after), 0) << c.body << output_;
  }
}

// A malformed file fails the read; what came before the fault stays. An
// element inside an attribute element is passed over with what it holds:
// the text around it is the attribute's, and every later element is read.
TEST_F(XmlModelReaderTest, FaultsStopTheRead) {
  EXPECT_FALSE(ReadXml(" <variable name=\"B1\"/>\n <variable name=\"B2\">\n  <title>x</variable>\n"));
  EXPECT_NE(output_.find("Malformed XML while reading file"), std::string::npos) << output_;
  EXPECT_NE(Named("B1"), 0);
  EXPECT_TRUE(ReadXml(" <variable name=\"C1\"><title>a<b>bold<i/></b>c</title>\n"
                      "  <definition exact=\"1\">1<x/> +\\t2</definition><units>u<br/></units></variable>\n"
                      " <variable name=\"C2\"><definition>3<p>4</p></definition></variable>\n"))
      << output_;
  EXPECT_EQ(output_.find("rror"), std::string::npos) << output_;
  // Each element passed over is told, naming its object and attribute, as a
  // warning the call keeps.
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 2);
  for (const char *told : {"The Title of C1 holds an element, <b>,", "The Definition of C1 holds an element, <x>,",
                           "The Units of C1 holds an element, <br>,", "The Definition of C2 holds an element, <p>,"})
    EXPECT_NE(output_.find(told), std::string::npos) << told << output_;
  EXPECT_EQ(output_.find("<i>"), std::string::npos) << "only the outermost element is told: " << output_;
  EXPECT_EQ(Attribute(handle_, "C1", "Title"), "ac");
  EXPECT_EQ(Attribute(handle_, "C1", "Definition"), "1 +\t2");
  EXPECT_EQ(Attribute(handle_, "C1", "Units"), "u");
  EXPECT_EQ(Attribute(handle_, "C2", "Definition"), "3");
}

// An askattribute setting that names no attribute, or no class, is refused
// as the same statement of a text model file is: the same message, naming
// what it gave, and the same class; the reader is asked whether to go on,
// and the answer holds.
TEST_F(XmlModelReaderTest, AnAskAttributeNamingNothingIsRefusedAsInATextFile) {
  const std::string path = home_.WriteFile("ask.vsk", "Editlink Nothing,Index,Yes\n").string();
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  const int32_t textClass = QuorvelEngine_GetError(handle_);
  const std::string text = Drain();
  const std::string expecting = "Expecting an object of class Attribute";
  EXPECT_NE(text.find(expecting), std::string::npos) << text;
  struct Case {
    const char *element, *said;
  } cases[] = {{"<askattribute name=\"Nothing\" function=\"Index\"/>", "Attribute: Nothing."},
               {"<askattribute name=\"C3\" function=\"Index\"/>", "Attribute: C3."},
               {"<askattribute name=\"Title\" function=\"Gadget\"/>", "Classword: Gadget."}};
  ReadXml(" <variable name=\"C3\"/>\n");
  for (const Case &c : cases) {
    ReadXml(std::string(" ") + c.element + "\n <variable name=\"After\"/>\n");
    EXPECT_EQ(QuorvelEngine_GetError(handle_), textClass) << c.element;
    EXPECT_NE(output_.find(std::string("Expecting an object of class ") + c.said), std::string::npos) << output_;
    // The question whether to go on is no result: the output holds none
    // of it, and its default (go on) reads the object after.
    EXPECT_EQ(output_.find("Go on reading"), std::string::npos) << output_;
    EXPECT_NE(Named("After"), 0) << output_;
  }
}

// Inside a model file's objects nothing is passed over without a word: an
// element the reader does not know and an attribute an attribute element
// does not take are told as warnings, naming what and where, and the rest
// is read; an askattribute setting inside an object is the statement it is
// at the top, refused when it names no attribute.
TEST_F(XmlModelReaderTest, WhatAModelFilePassesOverIsToldAndTheRestRead) {
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
  struct Case {
    const char *inModel;     // elements inside <model name="Settings">
    const char *told;        // what the output must hold
    int32_t error;           // GetError after the open
  } cases[] = {
      {"<frobnicate x=\"1\">hi<variable name=\"Inside\"/></frobnicate>",
       "Model Settings holds an element, <frobnicate>, that is passed over with all it holds.", 2},
      {"<variable name=\"V\"><gadget/><definition>2</definition></variable>",
       "Variable V holds an element, <gadget>, that is passed over with all it holds.", 2},
      {"<variable name=\"V\"><definition a=\"1\" exact=\"0\">2</definition></variable>",
       "The <definition> element of V has an attribute, a=\"1\", that is passed over.", 2},
      {"<askattribute name=\"Zork\" function=\"Variable\" enable=\"no\"/>",
       "Expecting an object of class Attribute: Zork.", 4},
      {"<variable name=\"V\"><askattribute name=\"Zork\" function=\"Variable\"/></variable>",
       "Expecting an object of class Attribute: Zork.", 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inModel);
    const std::string path = home_.WriteFile("settings.xml", std::string("<?xml version=\"1.0\"?>\n<qorx>\n"
                                                                         "<model name=\"Settings\">\n") +
                                                                 c.inModel + "\n<variable name=\"Kept\"><definition>4"
                                                                 "</definition></variable>\n</model></qorx>\n")
                                 .string();
    EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.error);
    const std::string output = Drain();
    EXPECT_NE(output.find(c.told), std::string::npos) << output;
    EXPECT_EQ(Attribute(handle_, "Kept", "Definition"), "4") << output;
    EXPECT_EQ(Named("Inside"), 0);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
  // A setting that names what exists is made inside an object as at the top.
  const int32_t title = 11;
  const bool before = AskAttributeSet(kClassIndex).Contains(title);
  const std::string path = home_.WriteFile("ask.xml", std::string("<?xml version=\"1.0\"?>\n<qorx><model name=\"A\">"
                                                                  "<askattribute name=\"Title\" function=\"Index\""
                                                                  " enable=\"") +
                                                          (before ? "no" : "yes") + "\"/></model></qorx>\n")
                               .string();
  EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
  EXPECT_EQ(AskAttributeSet(kClassIndex).Contains(title), !before);
  SetAskAttribute(title, kClassIndex, before);
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
}

// Long tags and long texts, wherever the reads of the file cut them, come
// whole: the parser is given more of the file while it finds no end.
TEST_F(XmlModelReaderTest, LongTagsAndTextsAreReadWhole) {
  const std::string note(3 << 20, 'n');
  std::string digits;  // a text far longer than one read of the file
  for (int i = 0; digits.size() < 30000; ++i) digits += std::to_string(i % 10);
  for (size_t lead : {size_t{0}, size_t{1}, size_t{2047}, size_t{5000}}) {
    SCOPED_TRACE(lead);
    ASSERT_TRUE(ReadXml(std::string(lead, ' ') + "<variable name=\"Long1\" note=\"" + note + "\"><description>" +
                        digits + "</description></variable>\n<variable name=\"Long2\" note=\"" + note.substr(0, 70000) +
                        "\"><title>after</title></variable>\n"))
        << output_.substr(0, 300);
    std::string buffer(64 << 10, '\0');
    const int32_t n = QuorvelEngine_GetAtt(handle_, "Long1", "Description", buffer.data(), 64 << 10);
    EXPECT_EQ(buffer.substr(0, n > 0 ? static_cast<size_t>(n) : 0), digits);
    EXPECT_EQ(Attribute(handle_, "Long2", "Title"), "after");
    Drain();
  }
}

TEST_F(XmlModelReaderTest, ATruncatedFileIsMalformed) {
  std::string path = home_.WriteFile("cut.xml", "<?xml version=\"1.0\"?>\n<qorx>\n <variable name=\"Cut\">\n").string();
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  std::string output = Drain();
  EXPECT_NE(output.find("Malformed XML while reading file"), std::string::npos) << output;
  EXPECT_NE(Named("Cut"), 0) << "the elements read before the end stay";
}

}  // namespace
}  // namespace vosk
