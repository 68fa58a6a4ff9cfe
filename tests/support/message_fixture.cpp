// message_fixture.cpp - capturing output and fixed catalogue for tests.
#include "support/message_fixture.h"

#include <fstream>
#include <sstream>

#include "runtime/error_state.h"
#include "runtime/message_services.h"

namespace vosk::test {

// Gives tests a capturing sink, a small fixed catalogue and a cleared error state, and turns
// catalogue text into a catalogue. The installed sink is owned by the output layer, while the
// fixture keeps a plain pointer to read from it, so TakeOutput belongs between SetUp and TearDown.
// Both of these clear the global error state, so nothing recorded in one test reaches the next.
const char *const kTestCatalogueText = R"(
resource URES_TYPE_STR_LIST (900, placeholders) {{ "@1", "@2", "@3", "@4", "@5", "@6" }};
resource URES_TYPE_STR_LIST (1019, functionErrors) {{ "Bad argument", "Bad index" }};
resource URES_TYPE_STR_LIST (1026, pieces)
{{
  "Unexpected: ", "", " in ", "Object expected", "Expected a ",
  "Error", "Warning", "Read error", "Syntax error", "Evaluation error", "Internal error",
  "Resource error", " at"
}};
)";

namespace {

class FailingReporter : public StringListErrorReporter {
 public:
  // ADD_FAILURE marks the test as failed without leaving the function, so the reader carries on
  // after a report.
  void Report(const std::string &message) override { ADD_FAILURE() << message; }
};

}  // namespace

std::unique_ptr<MessageCatalogue> CatalogueFromText(std::string_view text) {
  FailingReporter reporter;
  StringListReader reader(text, reporter);
  return reader.ReadCatalogue();
}

std::unique_ptr<MessageCatalogue> ShippedCatalogue() {
  std::ifstream in(std::string(VOSK_TEST_SOURCE_DIR) + "/data/quorvel.i", std::ios::binary);
  // This check does not stop the function: with no file, an empty text goes to the reader.
  EXPECT_TRUE(in) << "data/quorvel.i is missing";
  std::stringstream text;
  text << in.rdbuf();
  return CatalogueFromText(text.str());
}

void MessageTest::SetUp() {
  auto sink = std::make_unique<CapturingSink>();
  // The pointer is taken before the move, which leaves the local sink empty.
  sink_ = sink.get();
  InstallOutputSink(std::move(sink));
  ResetMessageServices();
  InstallCatalogueForTesting(CatalogueFromText(kTestCatalogueText));
  EngineErrorState() = ErrorState{};
  ResetAllErrors();
}

void MessageTest::TearDown() {
  InstallOutputSink(nullptr);
  ResetMessageServices();
  UnloadCatalogueForTesting();
  EngineErrorState() = ErrorState{};
  ResetAllErrors();
}

std::string MessageTest::TakeOutput() {
  std::string text;
  // Swapping empties the sink as it reads, so the next call returns only later output.
  text.swap(sink_->text);
  return text;
}

}  // namespace vosk::test
