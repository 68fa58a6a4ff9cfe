// engine_shutdown.h - ending the engine: the farewell, closing the output
// files, and taking the engine apart so that a later start begins afresh.
#ifndef VOSK_HOST_ENGINE_SHUTDOWN_H
#define VOSK_HOST_ENGINE_SHUTDOWN_H

namespace vosk {

// A line end, the farewell naming the last model, and the output files
// closed.
void EngineTerminate();
// Frees every object and resets the model, script and sampler state and the
// error state (a pending resource error included), so that the next start
// finds a clean engine. The command channel is freed as well: no call
// hands out output once the engine is down.
void DismantleEngine();

}  // namespace vosk

#endif
