// fuzz_engine.cpp - the engine of a fuzzing process.
#include "fuzz_engine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vosk/vosk.h"

namespace vosk::fuzz {

namespace {

void *handle = nullptr;

// The engine ends with the process, so that the leak check at exit sees
// only what the inputs lost, not the engine's own state.
void EndEngine() { QuorvelEngine_Terminate(&handle); }

}  // namespace

void *Engine() {
  if (handle == nullptr) {
    QuorvelEngine_Initialize(&handle);
    std::atexit(EndEngine);
  }
  return handle;
}

void DrainOutput() { (void)TakeOutput(); }

std::string TakeOutput() {
  const int32_t size = QuorvelEngine_GetOutputSize(Engine());
  if (size <= 1) return {};
  std::vector<char> buffer(static_cast<size_t>(size));
  QuorvelEngine_GetOutput(Engine(), buffer.data(), size);
  return std::string(buffer.data());
}

std::string TextOf(const uint8_t *data, size_t size) {
  std::string text;
  text.reserve(size);
  for (size_t i = 0; i < size; ++i)
    if (data[i] != 0) text.push_back(static_cast<char>(data[i]));
  return text;
}

void OpenModelFrom(const char *name, const uint8_t *data, size_t size) {
  void *engine = Engine();
  std::vector<char> folder(4096);
  if (getcwd(folder.data(), folder.size()) == nullptr) return;
  const std::string path = std::string(folder.data()) + "/" + name;
  if (std::FILE *file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  QuorvelEngine_CloseModel(engine);
  QuorvelEngine_OpenModel(engine, path.c_str());
  QuorvelEngine_CloseModel(engine);
  DrainOutput();
}

}  // namespace vosk::fuzz

// libFuzzer calls this once before the first input: the engine starts here,
// outside every input's own accounting.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vosk::fuzz::Engine();
  vosk::fuzz::DrainOutput();
  return 0;
}
