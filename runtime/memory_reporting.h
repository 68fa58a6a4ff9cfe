// memory_reporting.h - connects the memory headroom check to the message
// layer.
#ifndef VOSK_RUNTIME_MEMORY_REPORTING_H
#define VOSK_RUNTIME_MEMORY_REPORTING_H

namespace vosk {

// Installs the reporter, catalogue and output services in the engine's
// memory headroom instance. Runs when the message layer is linked in (see
// messages.cpp); engine start-up may call it again.
void ConnectMemoryReporting();

}  // namespace vosk

#endif
