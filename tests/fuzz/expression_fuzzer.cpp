// expression_fuzzer.cpp - any text as the definition of a variable, which is
// then parsed, evaluated and printed: the expression reader and the
// evaluator.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine.h"
#include "vosk/vosk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace vosk::fuzz;
  void *engine = Engine();
  static const bool ready = [engine] {
    QuorvelEngine_NewModel(engine, "Fuzz");
    QuorvelEngine_SendCommand(engine, "Variable Fuzzed");
    DrainOutput();
    return true;
  }();
  (void)ready;
  QuorvelEngine_SetAtt(engine, "Fuzzed", "Definition", TextOf(data, size).c_str());
  QuorvelEngine_SendCommand(engine, "(Fuzzed)");
  DrainOutput();
  return 0;
}
