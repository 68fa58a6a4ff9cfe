// xml_writer_test.cpp - layout, escaping and misuse of the XML writer,
// written to a string channel.
#include <gtest/gtest.h>

#include <string>

#include "runtime/output_sink.h"
#include "scripts/xml_writer.h"

namespace vosk {
namespace {

// Drives an XMLWriter, or XmlEscape alone, and compares the exact text left in the default output
// sink. The sink is shared by the tests, so SetUp empties it first. Output takes the text out, so
// a second call in the same test sees only what was written since.
class XmlWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { DefaultOutputSink().Take(); }
  std::string Output() { return DefaultOutputSink().Take(); }
  NameText Name(const char *text) {
    NameText name;
    name.Assign(text);
    return name;
  }
  XMLWriter writer_;
};

constexpr const char *kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

TEST_F(XmlWriterTest, LaysOutAttributesBodiesAndChildren) {
  writer_.OpenTag("qorx");
  writer_.Attribute("user", "Ann");
  // The upper-case tag is written as Variable, yet it is closed by the same spelling it was opened
  // with.
  writer_.OpenTag("VARIABLE");
  writer_.AttributeRaw("name", "X");
  writer_.OpenTag("title");
  writer_.Body("Sales");
  writer_.CloseTag("title");
  // An element closed with neither text nor children shrinks to a single empty tag.
  writer_.OpenTag("units");
  writer_.CloseTag("units");
  writer_.CloseTag("VARIABLE");
  // Text after children starts after a line end of its own (so below an
  // empty line), unindented; the end tag follows on the next line.
  writer_.Body("tail");
  writer_.CloseCurrentTag();
  EXPECT_EQ(Output(), std::string(kDeclaration) +
                          "<qorx user=\"Ann\">\r\n"
                          " <Variable name=\"X\">\r\n"
                          "  <title>Sales</title>\r\n"
                          "  <units/>\r\n"
                          " </Variable>\r\n"
                          "\r\n"
                          "tail\r\n"
                          "</qorx>\r\n");
  EXPECT_FALSE(writer_.HasOpenTag());
}

// Escaped bytes become upper-case hex references of at least two digits: tab is 09 and 0xE9 is E9.
// Byte 0x80 is the exception, written as the euro sign's code point 20AC, while 0x81 keeps its own
// number. CR and LF pass through although tab does not.
TEST_F(XmlWriterTest, EscapesMarkupAndBytesOutsideThePlainSet) {
  struct Case {
    std::string text;
    const char *written;
  } cases[] = {
      {"a<b>&\"c", "a&lt;b&gt;&amp;&quot;c"},
      {"tab\there", "tab&#x09;here"},
      {std::string("caf\xE9"), "caf&#xE9;"},
      {"~{|}", "&#x7E;&#x7B;&#x7C;&#x7D;"},
      {"[\\]^_`", "[\\]^_`"},
      {"-'()+,./:=?;!*#@$_% 09\r\n", "-'()+,./:=?;!*#@$_% 09\r\n"},
      {std::string("\x01\x80\x81\xFF", 4), "&#x01;&#x20AC;&#x81;&#xFF;"},
  };
  for (const Case &c : cases) {
    XmlEscape(c.text);
    EXPECT_EQ(Output(), c.written) << c.text;
  }
}

TEST_F(XmlWriterTest, NameAttributeLowersAllButTheFirstCharacter) {
  writer_.OpenTag("model");
  writer_.NameAttribute("project", Name("BUDGET"));
  writer_.CloseTag("model");
  EXPECT_EQ(Output(), std::string(kDeclaration) + "<model project=\"Budget\"/>\r\n");
}

TEST_F(XmlWriterTest, MisuseThrowsAndLeavesTheStackAsItWas) {
  EXPECT_THROW(writer_.Attribute("a", "b"), XMLWriter::xNoOpenTag);
  EXPECT_THROW(writer_.Body("b"), XMLWriter::xNoOpenTag);
  EXPECT_THROW(writer_.CloseCurrentTag(), XMLWriter::xNoOpenTag);
  writer_.OpenTag("outer");
  writer_.OpenTag("inner");
  try {
    // Only the innermost element may be closed. The exception carries both names, and inner stays
    // open, which the Body call below relies on.
    writer_.CloseTag("outer");
    FAIL() << "closing the outer element first was accepted";
  } catch (const XMLWriter::xTagDoesNotMatch &e) {
    EXPECT_EQ(e.open.View(), "inner");
    EXPECT_EQ(e.given.View(), "outer");
  }
  writer_.Body("text");
  EXPECT_THROW(writer_.Attribute("late", "x"), XMLWriter::xAlreadyHasBody);
  writer_.CloseTag("inner");
  // A child ends the start tag just as text does: outer has no text of its own, yet it takes no
  // more attributes.
  EXPECT_THROW(writer_.AttributeRaw("late", "x"), XMLWriter::xAlreadyHasBody);
  writer_.CloseTag("outer");
  // None of the refused calls left a trace in the output.
  EXPECT_EQ(Output(), std::string(kDeclaration) + "<outer>\r\n <inner>text</inner>\r\n</outer>\r\n");
}

TEST_F(XmlWriterTest, TheDeclarationIsWrittenOncePerWriter) {
  writer_.OpenTag("a");
  writer_.CloseTag("a");
  // The stack is empty again here, but a second top-level element does not bring the declaration
  // back.
  writer_.OpenTag("b");
  writer_.CloseTag("b");
  EXPECT_EQ(Output(), std::string(kDeclaration) + "<a/>\r\n<b/>\r\n");
}

}  // namespace
}  // namespace vosk
