// rogue_plugin.cpp - a test plug-in that misbehaves as third-party plug-ins
// do: it throws in the middle of array calls, returns results of odd kinds
// and shapes, calls back into the engine while a call is in progress and
// makes registrations the engine must refuse. The script tests under
// tests/scripts/plugins call its functions and check that the engine
// reports each case and stays usable.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "vosk/plugin_host.h"

#define VOSK_EXPORT extern "C" __attribute__((visibility("default")))

namespace vosk {
namespace {

PluginHostInterface *host = nullptr;
std::string registrations;  // what the event callbacks saw, for RogueLog
ObjectId deleteSelf = 0;

double Arg(ArrayRef *arguments, int32_t position) { return host->GetElementNumber(*arguments, position); }

std::string ArgText(ArrayRef *arguments, int32_t position) {
  char buffer[256];
  host->GetElementText(*arguments, position, buffer, sizeof buffer);
  return buffer;
}

Value *Number(Value *result, double x) {
  *result = host->MakeNumber(x);
  return result;
}

// Ten times its argument; the element 2 fails with a message.
Value *FailAtTwo(Value *result, ArrayRef *arguments) {
  const double x = Arg(arguments, 1);
  if (x == 2) throw xPluginError("Rogue failed at element %1%", "two");
  return Number(result, 10 * x);
}

// The list method: an array over the index named by argument 2 whose length
// is argument 3, whatever the index's own length.
Value *Shaped(Value *result, ArrayRef *arguments) {
  const auto length = static_cast<int32_t>(Arg(arguments, 3));
  ArrayRef made = host->NewArray(length, 0);
  for (int32_t i = 1; i <= length; ++i) host->SetElementNumber(made, i, i);
  host->SetArrayIndex(made, host->GetElementObject(*arguments, 2));
  result->SetArray(made);
  return result;
}

// Results of every kind a plug-in may hand back, chosen by the argument.
Value *OddResult(Value *result, ArrayRef *arguments) {
  const double x = Arg(arguments, 1);
  if (x == 1) {
    result->SetKind(kNull);
  } else if (x == 2) {
    *result = host->MakeNumber(host->NaN());
  } else if (x == 3) {
    *result = host->MakeText("rogue");
  } else if (x == 4) {
    return nullptr;
  } else if (x == 5) {
    *result = host->MakeNumber(host->Infinity());
  } else if (x == 6) {
    result->SetObjectId(30000);  // an id that names no object
  } else if (x == 7) {
    *result = host->MakeNumber(-host->Infinity());
  }
  return result;
}

// Evaluates its text argument as an expression in the mode of the call.
Value *EvaluateText(Value *result, ArrayRef *arguments) {
  const Value parsed = host->ParseText(ArgText(arguments, 1).c_str());
  *result = host->EvaluateValue(parsed, host->CallMode());
  return result;
}

// Sets the definition text of the object its first argument names.
Value *SetDefinition(Value *result, ArrayRef *arguments) {
  const Value name = host->GetElement(*arguments, 1);
  host->SetAttributeText(host->ValueToObjectId(&name), 14, ArgText(arguments, 2).c_str());
  return Number(result, 1);
}

// Creates an object of the class its first argument gives.
Value *Create(Value *result, ArrayRef *arguments) {
  const auto classCode = static_cast<int32_t>(Arg(arguments, 1));
  return Number(result, host->CreateObject(classCode, ArgText(arguments, 2).c_str()));
}

Value *DeleteSelf(Value *result, ArrayRef *arguments) {
  host->DeleteFunction(deleteSelf);
  return Number(result, Arg(arguments, 1));
}

Value *CloseModel(Value *result, ArrayRef *arguments) {
  host->CloseModel();
  return Number(result, Arg(arguments, 1));
}

Value *NewModel(Value *result, ArrayRef *arguments) {
  host->NewModel();
  return Number(result, Arg(arguments, 1));
}

// 1: a standard exception, 2: an int, 3: a quiet abort.
Value *ForeignThrow(Value *result, ArrayRef *arguments) {
  const double x = Arg(arguments, 1);
  if (x == 1) throw std::runtime_error("boom");
  if (x == 2) throw 42;
  if (x == 3) throw xPluginQuietAbort();
  return Number(result, x);
}

Value *DefineLate(Value *result, ArrayRef *arguments) {
  return Number(result, host->DefineFunction(ArgText(arguments, 1).c_str(), "C", FailAtTwo, nullptr));
}

Value *Log(Value *result, ArrayRef *) {
  *result = host->MakeText(registrations.c_str());
  return result;
}

/* Event callbacks that call back into the engine; RogueMode chooses what
** they do. */
int eventMode = 0;
ObjectId victim = 0;  // a function of this plug-in a callback may delete

void OnRemoved(ObjectId id) {
  char name[32] = "";
  if (eventMode == 1) {
    host->GetObjectName(id, name, sizeof name);
    registrations += std::string("removed:") + name + " ";
  } else if (eventMode == 2 && victim != 0) {
    const ObjectId gone = victim;
    victim = 0;
    host->DeleteFunction(gone);
  } else if (eventMode == 3) {
    eventMode = 0;
    host->CreateObject(17, "Ghost");
  } else if (eventMode == 7) {
    throw xPluginError("rogue event");
  }
}

void OnClosing() {
  if (eventMode == 4) {
    const Value name = host->MakeText("X");
    const Value x = host->GetObjectValue(host->ValueToObjectId(&name), 0);
    registrations += "closing:" + std::to_string(x.kind) + " ";
  } else if (eventMode == 7) {
    throw xPluginError("rogue event");
  }
}

void OnNew() {
  if (eventMode == 5) host->DefineIndex("PlugIdx", "[1, 2]");
  if (eventMode == 7) throw xPluginError("rogue event");
}

void OnRenamed(ObjectId id, ObjectId, PluginNameText) {
  if (eventMode == 6) host->SetAttributeText(id, 13, "renamed by a plug-in");
  if (eventMode == 7) throw xPluginError("rogue event");
}

Value *SetMode(Value *result, ArrayRef *arguments) {
  eventMode = static_cast<int>(Arg(arguments, 1));
  return Number(result, eventMode);
}


}  // namespace
}  // namespace vosk

using namespace vosk;

VOSK_EXPORT int32_t PluginInitialize(PluginHostInterface *given) {
  host = given;
  SetPluginHost(given);
  registrations.clear();
  host->DefineFunction("RogueMid", "C", FailAtTwo, nullptr);
  host->DefineFunction("RogueSigMid", "@E", FailAtTwo, nullptr);
  host->DefineFunction("RogueListMid", "!C", FailAtTwo, nullptr);
  host->DefineFunction("RogueShape", "!AIC", Shaped, nullptr);
  host->DefineFunction("RogueKind", "C", OddResult, nullptr);
  host->DefineFunction("RogueEval", "C", EvaluateText, nullptr);
  host->DefineFunction("RogueSetDef", "CC", SetDefinition, nullptr);
  host->DefineFunction("RogueCreate", "CC", Create, nullptr);
  deleteSelf = host->DefineFunction("RogueDeleteSelf", "C", DeleteSelf, nullptr);
  host->DefineFunction("RogueClose", "C", CloseModel, nullptr);
  host->DefineFunction("RogueNewModel", "C", NewModel, nullptr);
  host->DefineFunction("RogueThrow", "C", ForeignThrow, nullptr);
  host->DefineFunction("RogueDefine", "C", DefineLate, nullptr);
  host->DefineFunction("RogueLog", "C", Log, nullptr);
  host->DefineFunction("RogueMode", "C", SetMode, nullptr);
  victim = host->DefineFunction("RogueVictim", "C", FailAtTwo, nullptr);
  const ModuleHandle me = host->PluginModule();
  host->OnObjectRemoved(me, OnRemoved);
  host->OnModelClosing(me, OnClosing);
  host->OnNewModel(me, OnNew);
  host->OnObjectRenamed(me, OnRenamed);
  return 1;
}

VOSK_EXPORT void PluginInfo() {}

VOSK_EXPORT void PluginUnload() {
  host = nullptr;
  SetPluginHost(nullptr);
}
