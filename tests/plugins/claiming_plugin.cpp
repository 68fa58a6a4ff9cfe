// claiming_plugin.cpp - a test plug-in that defines, in order, what the
// environment variable VOSK_TEST_CLAIMS asks for, so that the tests meet
// the engine's refusals of plug-in definitions at start:
//   f:NAME  a function of one argument that answers 7
//   i:NAME  an index [1, 2]
//   d:NAME  a function whose parameter declaration cannot be read
// Words are separated by blanks.
#include <cstdlib>
#include <sstream>
#include <string>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "vosk/plugin_host.h"

#define VOSK_EXPORT extern "C" __attribute__((visibility("default")))

namespace vosk {
namespace {

PluginHostInterface *host = nullptr;

Value *Seven(Value *result, ArrayRef *) {
  *result = host->MakeNumber(7);
  return result;
}

}  // namespace
}  // namespace vosk

using namespace vosk;

VOSK_EXPORT int32_t PluginInitialize(PluginHostInterface *given) {
  host = given;
  SetPluginHost(given);
  const char *claims = std::getenv("VOSK_TEST_CLAIMS");
  std::istringstream words(claims != nullptr ? claims : "");
  std::string word;
  while (words >> word) {
    if (word.size() < 3 || word[1] != ':') continue;
    const std::string name = word.substr(2);
    if (word[0] == 'f') host->DefineFunction(name.c_str(), "CC", Seven, nullptr);
    if (word[0] == 'i') host->DefineIndex(name.c_str(), "[1, 2]");
    if (word[0] == 'd') host->DefineFunctionByDeclaration(name.c_str(), "x : : (", Seven, nullptr);
  }
  return 1;
}

VOSK_EXPORT int32_t PluginInfo() { return 0; }

VOSK_EXPORT int32_t PluginUnload() {
  host = nullptr;
  SetPluginHost(nullptr);
  return 1;
}
