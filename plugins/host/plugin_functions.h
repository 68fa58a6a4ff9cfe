// plugin_functions.h - the functions plug-ins define: one node per function
// in a list whose head is the function defined last, and the record of the
// objects plug-ins mark as theirs.
//
// The evaluator finds a plug-in function's callback and flags here; an id
// with no node answers none and 0.
#ifndef VOSK_PLUGINS_HOST_PLUGIN_FUNCTIONS_H
#define VOSK_PLUGINS_HOST_PLUGIN_FUNCTIONS_H

#include <cstdint>
#include <vector>

#include "vosk/plugin_host.h"

namespace vosk {

struct PluginFunctionNode {
  PluginFunctionNode *next = nullptr;  // the function defined before
  ObjectId function = 0;
  PluginFunction callback = nullptr;
  int32_t takesList = 0;    // the signature began with "!": arguments passed as one list
  int32_t listFlag = 0;     // set by SetFunctionListFlag: a call yields a list
  int32_t abstraction = 0;  // the signature began with "@": the signature method
  const PluginHostInterface *definedBy = nullptr;  // the host whose plug-in defined it
};

// Puts a node at the head; false when it cannot be allocated.
bool AddPluginFunctionNode(ObjectId function, PluginFunction callback, bool takesList, bool abstraction,
                           const PluginHostInterface *definedBy);
// Removes the node of the id wherever it stands; nothing when there is none.
void RemovePluginFunctionNode(ObjectId function);
// The node of the id, searching from `from` (the head when null).
PluginFunctionNode *FindPluginFunctionNode(ObjectId function, PluginFunctionNode *from = nullptr);

PluginFunction PluginFunctionCallback(ObjectId function);
bool PluginFunctionTakesList(ObjectId function);
bool PluginFunctionAbstraction(ObjectId function);
// True only when the list flag is exactly 1.
bool PluginFunctionListFlag(ObjectId function);

// Deletes every function the host defined (its plug-in refused to load).
void DeletePluginFunctionsOf(PluginHostInterface *host);
// The functions the host's plug-in defined, the first defined first.
std::vector<ObjectId> PluginFunctionsOf(const PluginHostInterface *host);

// The plug-in object record: one tag per id (14 functions, 13 indexes).
void SetPluginObjectTag(ObjectId id, int16_t tag);
void ErasePluginObject(ObjectId id);
// The tag of the id, or -1 when it has none.
int32_t PluginObjectTag(ObjectId id);

}  // namespace vosk

#endif
