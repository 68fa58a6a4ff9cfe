// plugin_calls.cpp - the road of every plug-in call: the call-mode byte,
// the missing callback, the list method, and the choice of the other two.
#include "plugins/host/plugin_calls.h"

#include "evaluator/callables.h"
#include "plugins/host/plugin_call_methods.h"
#include "plugins/host/plugin_functions.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/oid_list.h"

namespace vosk {

namespace {

constexpr const char *kNoCallback =
    "Internal Error: Plugin function does not have a callback routine.\n"
    "Contact plugin vendor or remove reference to plugin function.";
constexpr const char *kNotAList = "Internal Error: Plugin not being internally passed a list of arguments.";

// Only this byte survives a call; plug-ins read it through CallMode.
uint8_t callMode = 0;

// The list method: the tuple itself, descriptor and all. The plug-in may
// replace the list through the pointer; the replacement lives in the local
// handle and is released with it, so nothing it made is lost or leaked.
void CallWithList(PluginFunction callback, ObjectId function, const ArrayRef &arguments, Value &result) {
  try {
    if (arguments.IsNull()) {
      ReportCText(kNotAList, MessageClass::EvaluationError);
      throw xTypeMismatch();
    }
    ArrayRef list = arguments;
    InvokePluginCallback(callback, list, result);
  } catch (const xPluginError &error) {
    result.Clear();
    ReportCText(error.Text(), MessageClass::EvaluationError);
  } catch (const xPluginWarning &warning) {
    result = warning.Carried();
  } catch (const xTypeMismatch &) {
    result.Clear();
    ReportTypeMismatchCalling(function);
  }
}

// A plug-in sees the nodes of the lists it is given and may keep any of
// them: the engine's proofs that a list's nodes are held by their
// predecessors alone are dropped before the call and again after it.
struct ForeignListHolders {
  ForeignListHolders() { NoteOidListNodesShared(); }
  ~ForeignListHolders() { NoteOidListNodesShared(); }
};

// Sets the call mode and answers the function's node; a node without a
// callback (its record was lost) is reported and answers null.
const PluginFunctionNode *StartCall(ObjectId function, int32_t mode) {
  const PluginFunctionNode *node = FindPluginFunctionNode(function);
  SetPluginCallMode(mode);
  if (node != nullptr && node->callback != nullptr) return node;
  ReportCText(kNoCallback, MessageClass::EvaluationError);
  return nullptr;
}

}  // namespace

void SetPluginCallMode(int32_t mode) { callMode = mode != 0 ? 1 : 0; }
uint8_t PluginCallMode() { return callMode; }
void InitPluginCalls() {}

// A plug-in that asks the engine to evaluate something may start further
// plug-in calls, each setting the byte to its own mode. When the callback
// returns (or throws), the byte is the mode of the call it served again:
// the next element of that call, and that call's caller, read their own
// mode, not the mode of whatever was evaluated on the way.
void InvokePluginCallback(PluginFunction callback, ArrayRef &list, Value &result) {
  struct ModeKeeper {
    uint8_t mode = callMode;
    ~ModeKeeper() { callMode = mode; }
  } keeper;
  Value fresh;
  const Value *returned = callback(&fresh, &list);
  result = returned != nullptr ? *returned : Value();
}

void CallPluginFunction(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode) {
  result.Clear();
  const PluginFunctionNode *node = StartCall(function, mode);
  if (node == nullptr) return;
  const ForeignListHolders foreign;
  const PluginFunction callback = node->callback;
  if (node->takesList != 0)
    CallWithList(callback, function, arguments, result);
  else if (node->abstraction != 0)
    CallBySignature(callback, function, arguments, result);
  else
    CallByElements(callback, function, arguments, result, callMode);
}

void CallPluginCallback(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode) {
  result.Clear();
  const PluginFunctionNode *node = StartCall(function, mode);
  if (node == nullptr) return;
  const ForeignListHolders foreign;
  ArrayRef list = arguments;
  InvokePluginCallback(node->callback, list, result);
}

}  // namespace vosk
