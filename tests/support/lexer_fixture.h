// lexer_fixture.h - scanning test texts with a catalogue whose texts name
// their own addresses, so a test sees which messages a scan reported.
#ifndef VOSK_TESTS_SUPPORT_LEXER_FIXTURE_H
#define VOSK_TESTS_SUPPORT_LEXER_FIXTURE_H

#include <string>
#include <string_view>

#include "objects/object_store_services.h"
#include "runtime/file_services.h"
#include "support/command_text.h"
#include "support/message_fixture.h"

namespace vosk::test {

// A cleared scanner (InitLexer, ResetScanner) over the input line store, with
// the catalogue lists 1010 and 1017 and item (1026, 1) written as
// "{list.item}".
class LexerTest : public MessageTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes text the input line and resets the scanner and the error state.
  void Input(std::string_view text);
  // The "{list.item}" markers and numbered messages written since the last
  // call, in order, then " c=" and the reported classes as a bit set in hex
  // (nothing when no class was reported).
  std::string Messages();

 private:
  // Opening the channels points the file layer at them; starting the lexer
  // connects the parser to the object store.
  FileServicesOverride fileServices_;
  ObjectStoreServices savedStore_{};
  CommandChannelKeeper commandChannel_;
};

}  // namespace vosk::test

#endif
