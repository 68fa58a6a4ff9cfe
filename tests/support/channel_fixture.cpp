// channel_fixture.cpp - channels at engine start over temporary files.
#include "support/channel_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/input_line_store.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "support/command_text.h"
#include "support/message_fixture.h"

namespace vosk::test {

// Gives each test fresh channels, file table, error state and catalogue, and clears them again
// afterwards so that nothing carries over to the next test. Command text goes in through
// SetCommandText, is read by the channel code, and what that code writes comes back through
// TakeCommandOutput.
void ChannelTest::SetUp() {
  InstallCatalogueForTesting(ShippedCatalogue());
  EngineErrorState() = ErrorState{};
  ResetAllErrors();
  InitFileTable();
  InitChannels();
  SetCommandText("");
  // Drops output left from before the test, so its first TakeCommandOutput holds just its own.
  TakeCommandChannelOutput();
}

void ChannelTest::TearDown() {
  // The channels close first, while the file table they were opened over still stands; it is reset
  // further down.
  CloseFileChannels();
  ClearInputBuffer();
  InitFileTable();
  InstallOutputSink(nullptr);
  UnloadCatalogueForTesting();
  EngineErrorState() = ErrorState{};
  ResetAllErrors();
  TakeCommandChannelOutput();
}

std::string ChannelTest::TakeCommandOutput() { return TakeCommandChannelOutput(); }

void ChannelTest::SetCommandText(const std::string &text) {
  PlaceCommandText(text + "\x1b\r");
}

FileSpec ChannelTest::SpecOf(const std::string &name) const {
  FileSpec spec;
  PStrAssign(spec.path, PathOf(name));
  return spec;
}

bool ChannelTest::FileExists(const std::string &name) const {
  return std::filesystem::exists(temp_.path() / name);
}

std::string ReadLine() {
  std::string line;
  int16_t c = 0;
  while (ReadInputChar(c) != 0) line.push_back(static_cast<char>(c));
  return line;
}

std::string ChannelTest::Text(uint16_t list, uint16_t item) { return LoadListString(list, item); }

}  // namespace vosk::test
