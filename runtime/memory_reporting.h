// memory_reporting.h - connects the memory headroom check to the message
// layer.
#ifndef VOSK_RUNTIME_MEMORY_REPORTING_H
#define VOSK_RUNTIME_MEMORY_REPORTING_H

namespace vosk {

// Installs the reporter, catalogue and output services in the engine's
// memory headroom instance. Engine start-up calls it before
// InitMemoryThresholds: until the thresholds are set every check would
// warn, and a warning needs the string-list file.
void ConnectMemoryReporting();

}  // namespace vosk

#endif
