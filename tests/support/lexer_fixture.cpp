// lexer_fixture.cpp - scanning test texts with address-naming catalogue texts.
#include "support/lexer_fixture.h"

#include <cstdio>
#include <memory>

#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/object_store_hooks.h"
#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "scripts/io_channels.h"
#include "runtime/tex.h"
#include "scripts/input_line_store.h"
#include "scripts/line_reader.h"
#include "support/command_text.h"

namespace vosk::test {

namespace {

// Scans test texts against a catalogue whose items spell out their own list and item numbers, so
// captured output shows which message was reported. SetUp runs on top of the base fixture's,
// replacing its catalogue and sink and connecting channels and lexer. Input then loads one text,
// and Messages boils the output and the recorded error classes down to one short string. Scanner,
// channels and object store services are global, so TearDown puts them back before the base
// fixture clears the rest.
std::string AddressList(int list, int count) {
  std::string text = "resource URES_TYPE_STR_LIST (" + std::to_string(list) + ", l" + std::to_string(list) + ")\n{{\n";
  for (int i = 1; i <= count; ++i) {
    text += "  \"{" + std::to_string(list) + "." + std::to_string(i) + "}\"";
    text += i < count ? ",\n" : "\n";
  }
  return text + "}};\n";
}

}  // namespace

void LexerTest::SetUp() {
  MessageTest::SetUp();
  std::string catalogue = R"(resource URES_TYPE_STR_LIST (900, placeholders) {{ "@1", "@2", "@3", "@4", "@5", "@6" }};
)";
  catalogue += AddressList(1010, 6) + AddressList(1017, 23);
  // Item 1 names itself; the message prefixes stay plain words.
  catalogue += R"(resource URES_TYPE_STR_LIST (1026, pieces)
{{
  "{1026.1}", "", " in ", "Object expected", "Expected a ",
  "Error", "Warning", "Read error", "Syntax error", "Evaluation error", "Internal error",
  "Resource error", " at"
}};
)";
  InstallCatalogueForTesting(CatalogueFromText(catalogue));
  // Channels as at engine start, so a read past the end of a test text
  // reaches the host's command text, which ends at once (ESC, CR).
  InitFileTable();
  InitChannels();
  PlaceCommandText("\x1b\r");
  auto sink = std::make_unique<CapturingSink>();
  sink_ = sink.get();
  InstallOutputSink(std::move(sink));
  // Saved before InitLexer, because that call connects the parser to the object store; TearDown
  // needs the services found here.
  savedStore_ = TheObjectStoreServices();
  InitLexer();
  Input("");
}

void LexerTest::TearDown() {
  AllowDotInIdentifiers(false);
  InstallIdentifierLookup(nullptr);
  // Runs before the saved services go back, since it connects the object store again and would
  // otherwise override them.
  InitLexer();
  (void)InstallObjectStoreServices(savedStore_);
  ResetObjectStoreHooks();
  CloseFileChannels();
  ClearInputBuffer();
  InitFileTable();
  TakeCommandChannelOutput();
  MessageTest::TearDown();
}

void LexerTest::Input(std::string_view text) {
  ResetScanner();
  SetInputText(TexFromChars(text.data(), static_cast<int32_t>(text.size())));
  // Drops whatever the reset wrote, so the next Messages call covers this text alone.
  TakeOutput();
}

std::string LexerTest::Messages() {
  std::string output = TakeOutput();
  std::string found;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '{') {
      size_t end = output.find('}', i);
      if (end == std::string::npos) break;
      found += output.substr(i, end - i + 1);
      // Continues behind the closing brace, so each marker is copied once. Plain words between
      // markers are skipped.
      i = end;
    } else if (output.compare(i, 13, "Text string i") == 0) {
      found += "{40178}";
    } else if (output.compare(i, 20, "Local variable name ") == 0) {
      found += "{40113}";
    }
  }
  uint16_t classes = EngineErrorState().classBits;
  if (classes != 0) {
    char buffer[16];
    // Class bits 0x12 give " c=12". Sixteen bits need at most four hex digits, so the buffer
    // suffices.
    std::snprintf(buffer, sizeof buffer, " c=%x", classes);
    found += buffer;
  }
  return found;
}

}  // namespace vosk::test
