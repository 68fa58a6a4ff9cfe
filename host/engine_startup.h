// engine_startup.h - starting the engine: every layer's initialiser in one
// fixed order, the start-up model and files, the start modules and the
// welcome line.
#ifndef VOSK_HOST_ENGINE_STARTUP_H
#define VOSK_HOST_ENGINE_STARTUP_H

#include <cstdint>

namespace vosk {

// Runs the whole start; true when no error was pending at its end.
bool EngineInitialize();
// The start-up model, then the first start-up file in the engine data
// directory (run once: deleted after it ran) and the second one in the home
// directory (kept).
void EngineStartSteps();
// The result of the last EngineInitialize.
uint8_t EngineStarted();

// The engine's initialised flag; its address is the hosts' handle.
int32_t &EngineInitializedFlag();

// Hooks of later layers that the start calls, each a no-op until its owner
// exists: the plug-ins and the optimizer library. The model events reach
// the plug-ins through the last three (the model state calls them).
struct StartupHooks {
  void (*loadRegisteredPlugins)();
  void (*loadSolverLibrary)();
  void (*unloadPlugins)();
  void (*notifyNewModel)();
  void (*notifyModelOpened)(const char *path);
  void (*notifyModelClosing)();
};
StartupHooks &TheStartupHooks();

}  // namespace vosk

#endif
