// text_model_fuzzer.cpp - any bytes opened as a text model file: the line
// reader, the statement dispatcher and the object statements.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vosk::fuzz::OpenModelFrom("fuzzed.qel", data, size);
  return 0;
}
