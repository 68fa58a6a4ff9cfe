// Texts with "~" runs written to a text model file and read back by the
// line reader: every run, odd ones before a line end and at the end
// included, reads back exactly wherever the 70-column wrap falls.
#include <gtest/gtest.h>

#include <string>

#include "runtime/output_sink.h"
#include "runtime/text_fields.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "support/channel_fixture.h"

namespace vosk {
namespace {

using test::ChannelTest;
using test::ReadLine;

class TextModelFieldTest : public ChannelTest {
 protected:
  // Writes the prefix and then the text as a continued field on channel 15,
  // ends the line, and reads the file back as one logical line.
  std::string RoundTrip(const std::string &prefix, const std::string &text) {
    // A file of its own each time: the last one is still open for reading.
    const std::string name = "model" + std::to_string(++files_) + ".txt";
    FileSpec out = SpecOf(name);
    bool existed = false;
    EXPECT_EQ(OpenOutputChannel(kTextModelChannel, out, existed), kTextModelChannel);
    SetOutputChannel(kTextModelChannel);
    WriteString(prefix);
    WriteTextField(TexFromChars(text.data(), static_cast<int32_t>(text.size())), 0, false, true);
    EndOutputLine();
    SetOutputChannel(kCommandOutputChannel);
    CloseChannel(kTextModelChannel);

    FileSpec in = SpecOf(name);
    EXPECT_EQ(OpenInputFileChannel(in), kFirstInputFileChannel);
    const std::string line = ReadLine();
    CloseInputFileChannel();
    return line;
  }
  int files_ = 0;
};

TEST_F(TextModelFieldTest, RunsNearTheWrapColumnReadBackExactly) {
  const std::string texts[] = {"~y",     "~~y",   "~~~y",   "~~~~y", "~~\rz", "~~~~\rz", "ab~~",
                               "~~~~",   "~\rz",  "~~~\rz", "ab~",   "ab~~~", "~ \rz",   "~ ~\rz",
                               "~ y",    "~~~ y", "a ~",    "~~ ~"};
  for (int column = 67; column <= 71; ++column) {
    for (const std::string &text : texts) {
      InitChannels();
      const std::string prefix(static_cast<size_t>(column - 1), 'x');
      EXPECT_EQ(RoundTrip(prefix, text), prefix + text) << "column " << column << ": " << text;
    }
  }
}

}  // namespace
}  // namespace vosk
