// command_streams.cpp - the installed command streams and their empty
// defaults.
#include "runtime/command_streams.h"

namespace vosk {

namespace {

// Holds one table of four command-stream functions that starts with do-nothing defaults, so it can
// be called before anything is installed. Installing puts the default in place of a null member.
void ReadNothing(unsigned char *, int32_t &count) { count = 0; }
bool NothingPending() { return false; }
void DropString(const PStr255 &) {}
void DropChar(char) {}

CommandStreams gStreams = {ReadNothing, NothingPending, DropString, DropChar};

}  // namespace

// The whole table is replaced: a null member drops the function installed earlier instead of
// keeping it.
void InstallCommandStreams(const CommandStreams &streams) {
  gStreams.read = streams.read ? streams.read : ReadNothing;
  gStreams.pending = streams.pending ? streams.pending : NothingPending;
  gStreams.writeString = streams.writeString ? streams.writeString : DropString;
  gStreams.writeChar = streams.writeChar ? streams.writeChar : DropChar;
}

const CommandStreams &CurrentCommandStreams() { return gStreams; }

}  // namespace vosk
