// plugin_functions.cpp - the plug-in function list and the plug-in object
// record.
#include "plugins/host/plugin_functions.h"

#include <algorithm>
#include <map>
#include <new>

namespace vosk {

namespace {

// Owns every node: AddPluginFunctionNode allocates them and RemovePluginFunctionNode frees them.
PluginFunctionNode *functions = nullptr;
std::map<ObjectId, int16_t> pluginObjects;

}  // namespace

// Ids are not checked for duplicates: a second node for an id hides the earlier one, as lookups
// start at the head. The list flag stays 0 here.
bool AddPluginFunctionNode(ObjectId function, PluginFunction callback, bool takesList, bool abstraction,
                           const PluginHostInterface *definedBy) {
  auto *node = new (std::nothrow) PluginFunctionNode;
  if (node == nullptr) return false;
  node->function = function;
  node->callback = callback;
  node->takesList = takesList ? 1 : 0;
  node->abstraction = abstraction ? 1 : 0;
  node->definedBy = definedBy;
  node->next = functions;
  functions = node;
  return true;
}

void RemovePluginFunctionNode(ObjectId function) {
  // The loop holds the address of the pointer that leads to a node, so unlinking the head needs no
  // special case.
  for (PluginFunctionNode **link = &functions; *link != nullptr; link = &(*link)->next) {
    if ((*link)->function != function) continue;
    PluginFunctionNode *gone = *link;
    *link = gone->next;
    delete gone;
    return;
  }
}

// The search tests `from` itself, so going on past a match means passing its next node, after
// testing that for null: null starts again at the head.
PluginFunctionNode *FindPluginFunctionNode(ObjectId function, PluginFunctionNode *from) {
  for (PluginFunctionNode *n = from != nullptr ? from : functions; n != nullptr; n = n->next)
    if (n->function == function) return n;
  return nullptr;
}

std::vector<ObjectId> PluginFunctionsOf(const PluginHostInterface *host) {
  std::vector<ObjectId> ids;
  for (const PluginFunctionNode *n = functions; n != nullptr; n = n->next)
    if (n->definedBy == host) ids.push_back(n->function);
  std::reverse(ids.begin(), ids.end());  // the list runs newest first
  return ids;
}

PluginFunction PluginFunctionCallback(ObjectId function) {
  const PluginFunctionNode *n = FindPluginFunctionNode(function);
  return n != nullptr ? n->callback : nullptr;
}

bool PluginFunctionTakesList(ObjectId function) {
  const PluginFunctionNode *n = FindPluginFunctionNode(function);
  return n != nullptr && n->takesList != 0;
}

bool PluginFunctionAbstraction(ObjectId function) {
  const PluginFunctionNode *n = FindPluginFunctionNode(function);
  return n != nullptr && n->abstraction != 0;
}

bool PluginFunctionListFlag(ObjectId function) {
  const PluginFunctionNode *n = FindPluginFunctionNode(function);
  return n != nullptr && n->listFlag == 1;
}

// The host must still be alive, since its own DeleteFunction does the deleting.
void DeletePluginFunctionsOf(PluginHostInterface *host) {
  for (;;) {
    // Each pass starts again at the head because DeleteFunction may free nodes, which would leave
    // a kept position dangling.
    PluginFunctionNode *n = functions;
    while (n != nullptr && n->definedBy != host) n = n->next;
    if (n == nullptr) return;
    // Copied out first: the node may be gone once DeleteFunction returns.
    const ObjectId id = n->function;
    host->DeleteFunction(id);
    RemovePluginFunctionNode(id);  // when DeleteFunction kept it (no function object any more)
  }
}

// A later tag for the same id replaces the earlier one.
void SetPluginObjectTag(ObjectId id, int16_t tag) { pluginObjects[id] = tag; }
void ErasePluginObject(ObjectId id) { pluginObjects.erase(id); }

// Tags widen to 32 bits; a stored tag of -1 reads the same as no tag.
int32_t PluginObjectTag(ObjectId id) {
  const auto it = pluginObjects.find(id);
  return it != pluginObjects.end() ? it->second : -1;
}

}  // namespace vosk
