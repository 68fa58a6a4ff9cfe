// command_streams.h - the bridge between the file table's slots 0-2 and the
// host's command text and output buffer.
//
// The command channel lives in the host layer, above the runtime; it installs
// its streams here when it is created. Until then (or when it could not be
// allocated) the command input is empty and command output is dropped.
#ifndef VOSK_RUNTIME_COMMAND_STREAMS_H
#define VOSK_RUNTIME_COMMAND_STREAMS_H

#include <cstdint>

#include "runtime/pstr255.h"

namespace vosk {

struct CommandStreams {
  // Reads up to `count` bytes of command text; `count` becomes the number read.
  void (*read)(unsigned char *buffer, int32_t &count);
  // True while unread command text remains.
  bool (*pending)();
  // Appends to the host's output buffer.
  void (*writeString)(const PStr255 &text);
  void (*writeChar)(char character);
};

// Installs the streams (null members take the empty defaults).
void InstallCommandStreams(const CommandStreams &streams);

// The streams in force; never null members.
const CommandStreams &CurrentCommandStreams();

}  // namespace vosk

#endif
