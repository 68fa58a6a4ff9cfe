// fuzz_engine.h - the one engine of a fuzzing process, driven through the
// flat C API as a host drives it. tools/fuzz runs every target in a scratch
// folder of its own, with its own settings file (VOSK_SETTINGS_FILE).
//
// Every input must leave the engine able to take the next one: a signal, a
// sanitizer report or a leak is the finding.
#ifndef VOSK_TESTS_FUZZ_FUZZ_ENGINE_H
#define VOSK_TESTS_FUZZ_FUZZ_ENGINE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vosk::fuzz {

// The started engine's handle (started on the first call).
void *Engine();
// Discards the engine's output so far.
void DrainOutput();
// The engine's output so far, taken out of it.
std::string TakeOutput();
// The input as one line of text: NULs dropped (a C string ends at them).
std::string TextOf(const uint8_t *data, size_t size);
// Writes the bytes to `name` in the scratch folder, opens it as the model
// and closes the model again.
void OpenModelFrom(const char *name, const uint8_t *data, size_t size);

}  // namespace vosk::fuzz

#endif
