// test_plugin.cpp - a plug-in built by the tests in several variants (by
// VOSK_TEST_PLUGIN_VARIANT) to exercise the plug-in host across a real
// library boundary, with the support library every plug-in links. It records what it is told in a log the tests read
// through its exported TestPlugin* functions.
//
//   1  "A": registers every event and a few functions; helpers for the tests
//   2  "B": registers the events and one function it leaves defined at
//      unloading (loaded after A: ordering)
//   3  defines a function, then refuses to load
//   4  no PluginInfo export
//   5  no PluginInitialize export
//   6  defines a function, then throws from PluginInitialize
//   7  "C": functions for each way the engine calls a function, no events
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
const char *Name() { return VOSK_TEST_PLUGIN_VARIANT == 1 ? "A" : VOSK_TEST_PLUGIN_VARIANT == 7 ? "C" : "B"; }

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

/* Functions the models of the tests call. Each reads its arguments only
** through the host, so a slice of the wrong shape shows as an error. */

// A number, or the sum of a one-level array of numbers.
[[maybe_unused]] double SumOf(ArrayRef *arguments, int32_t position) {
  if (host->GetElementKind(*arguments, position) != kArray) return host->GetElementNumber(*arguments, position);
  ArrayRef level = host->GetElementArray(*arguments, position);
  double sum = 0;
  for (int32_t i = 1; i <= host->ArraySize(level); ++i) sum += host->GetElementNumber(level, i);
  return sum;
}

[[maybe_unused]] Value *Sum(Value *result, ArrayRef *arguments) {
  *result = host->MakeNumber(SumOf(arguments, 1));
  return result;
}

[[maybe_unused]] Value *Pair(Value *result, ArrayRef *arguments) {
  *result = host->MakeNumber(100 * host->GetElementNumber(*arguments, 1) + host->GetElementNumber(*arguments, 2));
  return result;
}

// Operand 2 arrives whole: its size counts.
[[maybe_unused]] Value *Whole(Value *result, ArrayRef *arguments) {
  const int32_t size = host->GetElementKind(*arguments, 2) == kArray
                           ? host->ArraySize(host->GetElementArray(*arguments, 2)) : 0;
  *result = host->MakeNumber(host->GetElementNumber(*arguments, 1) + 1000 * size);
  return result;
}

// The list method: the first argument back as it came, and a list of its
// own put in place of the one it was given.
[[maybe_unused]] Value *FirstOfList(Value *result, ArrayRef *arguments) {
  *result = host->GetElement(*arguments, 1);
  *arguments = host->NewArray(1, 0);
  return result;
}

// The signature method, scalar letter then index letter.
[[maybe_unused]] Value *TenTimes(Value *result, ArrayRef *arguments) {
  if (host->GetElementKind(*arguments, 2) != kObjectId) throw xPluginError("the index did not arrive");
  *result = host->MakeNumber(10 * host->GetElementNumber(*arguments, 1));
  return result;
}

// The signature method, array letter then index letter: a slice over the
// index named.
[[maybe_unused]] Value *SliceSum(Value *result, ArrayRef *arguments) {
  const ArrayRef slice = host->GetElementArray(*arguments, 1);
  if (host->GetArrayIndex(slice) != host->GetElementObject(*arguments, 2))
    throw xPluginError("the slice is not over the index");
  *result = host->MakeNumber(SumOf(arguments, 1));
  return result;
}

[[maybe_unused]] Value *PlusMode(Value *result, ArrayRef *arguments) {
  *result = host->MakeNumber(host->GetElementNumber(*arguments, 1) + 1000 * host->CallMode());
  return result;
}

// 2 warns with the value 42, 3 is a type mismatch; a text is no number.
[[maybe_unused]] Value *Failing(Value *result, ArrayRef *arguments) {
  const double x = host->GetElementNumber(*arguments, 1);
  if (x == 2) throw xPluginWarning(host->MakeNumber(42));
  if (x == 3) throw xTypeMismatch();
  *result = host->MakeNumber(x);
  return result;
}

}  // namespace
}  // namespace vosk

using namespace vosk;

#if VOSK_TEST_PLUGIN_VARIANT == 7
// Left defined at unloading: the engine drops a plug-in's functions itself.
namespace {
void DefineCallFunctions() {
  host->DefineFunction("PlugSum", "CI", Sum, nullptr);
  host->DefineFunction("PlugPair", "CC", Pair, nullptr);
  host->DefineFunction("PlugWhole", "CN", Whole, nullptr);
  host->DefineFunction("PlugList", "!AI", FirstOfList, nullptr);
  host->DefineFunction("PlugTen", "@EI", TenTimes, nullptr);
  host->DefineFunction("PlugSlice", "@AI", SliceSum, nullptr);
  host->DefineFunction("PlugMode", "C", PlusMode, nullptr);
  host->DefineFunction("PlugFail", "C", Failing, nullptr);
  host->DefineFunction("PlugListFail", "!C", Failing, nullptr);
  host->DefineFunctionByDeclaration("PlugDeclared", "x : Atomic; y : Atomic", Pair, nullptr);
}
}  // namespace
#endif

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
#elif VOSK_TEST_PLUGIN_VARIANT == 7
  DefineCallFunctions();
  return 1;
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
  // On request, an index under a name the engine may hold already.
  if (const char *index = std::getenv("VOSK_TEST_PLUGIN_INDEX"); index != nullptr && *index != 0)
    host->DefineIndex(index, "[1, 2]");
  twice = host->DefineFunction("PlugTwice", "N", Twice, "Doubles a number");
  host->RegisterCustomType("PositiveNum", IsPositiveNumber);
  // On request, a write outside an array: an internal error of the plug-in's.
  if (const char *fail = std::getenv("VOSK_TEST_PLUGIN_FAIL_START"); fail != nullptr && *fail != 0)
    host->SetElementNumber(host->NewArray(1, 0), 2, 1);
#elif VOSK_TEST_PLUGIN_VARIANT == 2
  host->DefineFunction("PlugLeft", "N", Twice, nullptr);
#endif
  return 1;
#endif
}
#endif


#if VOSK_TEST_PLUGIN_VARIANT != 4
VOSK_EXPORT int32_t PluginInfo() { return 0; }
#endif

VOSK_EXPORT int32_t PluginUnload() {
  Log(std::string(Name()) + ":unload");
  if (twice != 0) host->DeleteFunction(twice);
  twice = 0;
  host = nullptr;
  SetPluginHost(nullptr);
  return 1;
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

