// xml_model_fuzzer.cpp - any bytes after an XML declaration opened as a
// model file: the XML model reader and its tag handlers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The declaration makes the file's sniff choose the XML reader whatever
  // the input starts with; an input that has its own is taken as it is.
  static const std::string kDeclaration = "<?xml version=\"1.0\"?>\n";
  std::string text(reinterpret_cast<const char *>(data), size);
  if (text.rfind("<?xml", 0) != 0) text.insert(0, kDeclaration);
  vosk::fuzz::OpenModelFrom("fuzzed.xml", reinterpret_cast<const uint8_t *>(text.data()), text.size());
  return 0;
}
