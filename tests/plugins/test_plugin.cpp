// test_plugin.cpp - a plug-in built by the tests in several variants (by
// VOSK_TEST_PLUGIN_VARIANT) to exercise the plug-in host across a real
// library boundary, with the support library every plug-in links. It records what it is told in a log the tests read
// through its exported TestPlugin* functions.
//
//   1  "A": registers every event and a few functions; helpers for the tests
//   2  "B": registers the events only (loaded after A: ordering)
//   3  defines a function, then refuses to load
//   4  no PluginInfo export
//   5  no PluginInitialize export
//   6  defines a function, then throws from PluginInitialize
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "vosk/plugin_host.h"

#ifndef VOSK_TEST_PLUGIN_VARIANT
#error "VOSK_TEST_PLUGIN_VARIANT must be defined"
#endif
#define VOSK_EXPORT extern "C" __attribute__((visibility("default")))

namespace vosk {

struct IndexDescriptor {
  int32_t kind;
  int32_t code;
};

namespace {
PluginHostInterface *host = nullptr;
std::string eventLog;
ObjectId twice = 0;  // the function this plug-in defined

class TestWarning final : public ReportObject {
 public:
  Tex MessageText() const override { return Tex(); }
};

// Also appended to the file VOSK_TEST_PLUGIN_LOG names, which every variant
// shares, so the order across plug-ins shows.
void Log(const std::string &line) {
  eventLog += line + ";";
  if (const char *file = std::getenv("VOSK_TEST_PLUGIN_LOG"); file != nullptr && *file != 0)
    if (FILE *f = std::fopen(file, "a")) {
      std::fputs((line + ";").c_str(), f);
      std::fclose(f);
    }
}
const char *Name() { return VOSK_TEST_PLUGIN_VARIANT == 1 ? "A" : "B"; }

[[maybe_unused]] void OnNew() { Log(std::string(Name()) + ":new"); }
[[maybe_unused]] void OnOpened(const char *path) { Log(std::string(Name()) + ":opened:" + path); }
[[maybe_unused]] void OnClosing() { Log(std::string(Name()) + ":closing"); }
[[maybe_unused]] void OnRemoved(ObjectId id) { Log(std::string(Name()) + ":removed:" + std::to_string(id)); }
[[maybe_unused]] void OnRenamed(ObjectId id, ObjectId again, PluginNameText name) {
  Log(std::string(Name()) + ":renamed:" + std::to_string(id) + "," + std::to_string(again) + "," +
      std::to_string(name.length) + "[" + std::string(name.chars, sizeof name.chars) + "]");
}

[[maybe_unused]] Value *Twice(Value *result, ArrayRef *arguments) {
  *result = host->MakeNumber(2 * host->GetElementNumber(*arguments, 1));
  return result;
}

[[maybe_unused]] uint8_t IsPositiveNumber(Value value) { return value.kind == kNumber && value.payload.number > 0; }

}  // namespace
}  // namespace vosk

using namespace vosk;

#if VOSK_TEST_PLUGIN_VARIANT != 5
VOSK_EXPORT int32_t PluginInitialize(PluginHostInterface *given) {
  host = given;
  SetPluginHost(given);
  eventLog.clear();  // a second load starts afresh
  Log(std::string(Name()) + ":init");
  Dl_info self{};
  dladdr(reinterpret_cast<void *>(&PluginInitialize), &self);
  if (self.dli_fbase == host->PluginModule()) Log("module");
#if VOSK_TEST_PLUGIN_VARIANT == 3
  host->DefineFunction("RefusedFn", "N", Twice, nullptr);
  return 0;
#elif VOSK_TEST_PLUGIN_VARIANT == 6
  host->DefineFunction("ThrowingFn", "N", Twice, nullptr);
  host->NewPluginLibrary(nullptr, "NoTitle", nullptr);  // throws xPluginError
  return 1;
#else
  const ModuleHandle me = host->PluginModule();
  host->OnNewModel(me, OnNew);
  host->OnModelOpened(me, OnOpened);
  host->OnModelClosing(me, OnClosing);
  host->OnObjectRemoved(me, OnRemoved);
  host->OnObjectRenamed(me, OnRenamed);
#if VOSK_TEST_PLUGIN_VARIANT == 1
  twice = host->DefineFunction("PlugTwice", "N", Twice, "Doubles a number");
  host->RegisterCustomType("PositiveNum", IsPositiveNumber);
#endif
  return 1;
#endif
}
#endif

#if VOSK_TEST_PLUGIN_VARIANT != 4
VOSK_EXPORT void PluginInfo() {}
#endif

VOSK_EXPORT void PluginUnload() {
  Log(std::string(Name()) + ":unload");
  if (twice != 0) host->DeleteFunction(twice);
  twice = 0;
  host = nullptr;
  SetPluginHost(nullptr);
}

/* --- helpers the tests call ---------------------------------------------- */

VOSK_EXPORT const char *TestPluginLog() { return eventLog.c_str(); }
VOSK_EXPORT PluginHostInterface *TestPluginHost() { return host; }

/* Throws what the plug-in throws: 1 xPluginNotANumber, 2 a 300-character
** xPluginError, 3 xPluginError with a placeholder and its text. */
VOSK_EXPORT void TestPluginThrow(int what) {
  if (what == 1) throw xPluginNotANumber();
  if (what == 2) throw xPluginError(std::string(300, 'm').c_str());
  throw xPluginError("Value %1% is bad", "x");
}

/* Reads element `position` as a number through the host and catches what
** the engine throws as xPluginError; answers 1 with its text when caught,
** 2 for an xPluginWarning, 0 when nothing was thrown. */
VOSK_EXPORT int TestPluginReadNumber(const ArrayRef *array, int32_t position, char *text, size_t size) {
  try {
    (void)host->GetElementNumber(*array, position);
  } catch (const xPluginError &error) {
    std::strncpy(text, error.Text(), size - 1);
    text[size - 1] = 0;
    return 1;
  } catch (const xPluginWarning &) {
    return 2;
  }
  return 0;
}

/* A Warning whose report object has this plug-in's virtual table. */
VOSK_EXPORT void TestPluginMakeWarning(Value *out) {
  auto *report = new TestWarning;
  out->Release();
  out->kind = kWarning;
  out->SetPointer(report);
  ReportObject::AddReference(report);
}

/* Releases a Value the engine made, by this plug-in's release rules, and
** answers an array the plug-in made from blocks of its host: a text and a
** two-node object-id list, for the engine to release by its own. */
VOSK_EXPORT void TestPluginExchange(Value *fromEngine, Value *toEngine) {
  fromEngine->Clear();
  auto *rep = static_cast<TexRep *>(PluginAllocate(sizeof(TexRep) + 2));
  rep->length = 2;
  rep->refCount = 1;
  std::memcpy(rep->chars + 1, "ok", 3);
  auto *tail = static_cast<OidListNode *>(PluginAllocate(sizeof(OidListNode)));
  *tail = OidListNode{nullptr, 2, 1};
  auto *head = static_cast<OidListNode *>(PluginAllocate(sizeof(OidListNode)));
  *head = OidListNode{tail, 1, 1};
  auto *body = static_cast<ArrayBody *>(PluginAllocate(sizeof(ArrayBody)));
  *body = ArrayBody{kTupleOfObject, 0, nullptr, 2, 1, 0, 0, nullptr};
  const int32_t stored = 2;
  auto *block = static_cast<unsigned char *>(PluginAllocate(sizeof(int32_t) + 2 * sizeof(Value)));
  std::memcpy(block, &stored, sizeof stored);
  body->elements = reinterpret_cast<Value *>(block + sizeof(int32_t));
  for (int32_t i = 0; i < stored; ++i) new (&body->elements[i]) Value;
  body->elements[0].kind = kText;
  body->elements[0].SetPointer(rep);
  body->elements[1].kind = kOidList;
  body->elements[1].SetPointer(head);
  toEngine->SetArray(ArrayRef(body));
  ArrayBody::Release(body);  // the Value holds the only reference now
}

