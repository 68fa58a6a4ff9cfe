/*
** greeting.cpp - a complete plug-in: two functions a model can call once
** the library is registered, written against the installed headers and the
** plug-in support library alone.
**
**   Greeting(Name)         'Hello, <Name>!' - over an array of names too
**   Clamp(X, Low, High)    X kept within Low and High
**
** Build (see README.md beside this file):
**   c++ -std=c++17 -shared -fPIC -fvisibility=hidden -I<prefix>/include greeting.cpp \
**       <prefix>/lib/libvosk_plugin_support.a -ldl -Wl,-z,defs -o greeting.so
*/
#include <algorithm>
#include <string>

#include "vosk/plugin_support/plugin_entry.h"
#include "vosk/plugin_support/plugin_handles.h"
#include "vosk/plugin_support/plugin_memory.h"
#include "vosk/plugin_support/self_registration.h"

using namespace vosk;

namespace {

/* The oldest host interface that has every operation used here. */
constexpr int32_t kRequiredInterface = 22;
/* The plug-in's key in the settings: Plugins\Greeting. */
constexpr const char *kSettingsName = "Greeting";
/* A text argument longer than this is cut. */
constexpr int32_t kLongestName = 255;

/* Arguments arrive as a tuple read by 1-based position through the host;
** the result is written to *result and its address answered. The host
** raises a type error for an argument of the wrong kind, and the engine
** reports it in the model. */
Value *Greeting(Value *result, ArrayRef *arguments) {
  char name[kLongestName + 1];
  PluginHost()->GetElementText(*arguments, 1, name, static_cast<int32_t>(sizeof name));
  const std::string text = std::string("Hello, ") + name + "!";
  *result = PluginHost()->MakeText(text.c_str());
  return result;
}

Value *Clamp(Value *result, ArrayRef *arguments) {
  const double x = PluginHost()->GetElementNumber(*arguments, 1);
  const double low = PluginHost()->GetElementNumber(*arguments, 2);
  const double high = PluginHost()->GetElementNumber(*arguments, 3);
  // An error thrown here ends the call; the engine reports its text.
  if (low > high) throw xPluginError("Clamp: the low bound is above the high bound.");
  *result = PluginHost()->MakeNumber(std::min(std::max(x, low), high));
  return result;
}

/* Each function: its name, its signature letters (S a text, E a number;
** with no leading "!" or "@" the engine applies the function element by
** element over arrays in its first two arguments), the parameter names
** shown to modellers and a description. The id is kept for the unload. */
struct Entry {
  const char *name;
  const char *signature;
  const char *parameters;
  PluginFunction function;
  const char *description;
  ObjectId id;
};

Entry functions[] = {
    {"Greeting", "S", "Name", Greeting, "Greets Name.", 0},
    {"Clamp", "EEE", "X,Low,High", Clamp, "X kept within Low and High.", 0},
};

constexpr int32_t kParameterNamesAttribute = 53;
constexpr int16_t kPluginObjectTag = 14;

}  // namespace

/* The engine calls this once after loading the library: 1 when the
** functions are registered, 0 to refuse an engine that is too old. */
VOSK_PLUGIN_EXPORT int PluginInitialize(PluginHostInterface *host) {
  if (!AcceptHost(host, kRequiredInterface)) return 0;
  for (Entry &entry : functions) {
    entry.id = host->DefineFunction(entry.name, entry.signature, entry.function, entry.description);
    if (entry.id == 0) continue;
    host->SetAttributeText(entry.id, kParameterNamesAttribute, entry.parameters);
    host->RegisterPluginObject(entry.id, kPluginObjectTag);
  }
  return 1;
}

/* Before the engine releases the library: every function goes, and no
** global keeps engine memory or ids (the library may be loaded again). */
VOSK_PLUGIN_EXPORT int PluginUnload() {
  if (PluginHost() != nullptr)
    for (Entry &entry : functions) {
      PluginHost()->DeleteFunction(entry.id);
      entry.id = 0;
    }
  SetPluginHost(nullptr);
  return 1;
}

/* Only its presence matters to the engine's loader. */
VOSK_PLUGIN_EXPORT int PluginInfo() { return 0; }

/* The installer's step (vosk-register): the entry in the settings file. */
VOSK_PLUGIN_EXPORT int DllRegisterServer() { return RegisterPluginLibrary(kSettingsName); }
VOSK_PLUGIN_EXPORT int DllUnregisterServer() { return UnregisterPluginLibrary(kSettingsName); }
