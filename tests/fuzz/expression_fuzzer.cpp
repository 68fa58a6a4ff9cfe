// expression_fuzzer.cpp - any text as the definition of a variable, which is
// then parsed, evaluated and printed: the expression reader and the
// evaluator.
//
// Printing is linear in the cells printed, but under the sanitizers and
// coverage counters a sequence of millions of numbers takes minutes: a
// value of more than 100,000 cells is evaluated and sized, not
// printed, so a mutated `1..5646646` costs seconds and stays no timeout.
#include <cstddef>
#include <cstdint>
#include <string>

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
  DrainOutput();
  QuorvelEngine_SendCommand(engine, "(Size(Fuzzed) <= 100000)");
  std::string answer = TakeOutput();
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  const bool small = answer == "1" || (answer.size() > 2 && answer.compare(answer.size() - 2, 2, "\n1") == 0);
  if (small) QuorvelEngine_SendCommand(engine, "(Fuzzed)");
  DrainOutput();
  return 0;
}
