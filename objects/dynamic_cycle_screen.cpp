/*
** dynamic_cycle_screen.cpp - the screen of objects that need no search for a
** dynamic cycle, built from the input lists of the whole table.
*/
#include "objects/dynamic_cycle_screen.h"

#include <algorithm>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/oid_list.h"

namespace vosk {

namespace {

/* The screen and the generations it was asked and built at. */
struct Screen {
  uint64_t generation = 1;       /* bumped by every noted change */
  uint64_t askedAt = 0;          /* generation of the last question */
  uint64_t builtAt = 0;          /* generation the answers belong to */
  std::vector<uint8_t> off;      /* per id: 1 = surely off every dynamic cycle */
  // Work space of the build, kept between builds.
  std::vector<int32_t> edgeStart, edges, order, low, stack, path, pathEdge;
  std::vector<uint8_t> onStack, uninstalled;
  std::vector<uint8_t> dirty;    /* per id: reaches a definition not installed */
};

Screen &TheScreen() {
  static Screen screen;
  return screen;
}

/* The objects OnDynamicCycle walks into: any existing object but built-in
** and plug-in functions, whose walk ends at once. */
bool Walked(ObjectId id) {
  if (id <= 0 || !TheObjectMap().IsUsed(id)) return false;
  const int32_t classCode = ObjectClass(id);
  return classCode != kClassBuiltinFunction && classCode != kClassPluginFunction;
}

/* The walk's graph: an edge from each walked object to each walked object
** of its input lists. */
void CollectEdges(Screen &s) {
  const size_t count = static_cast<size_t>(kHighestObjectId) + 1;
  s.edgeStart.assign(count + 1, 0);
  s.edges.clear();
  s.uninstalled.assign(count, 0);
  for (int32_t id = 1; id <= kHighestObjectId; ++id) {
    s.edgeStart[static_cast<size_t>(id)] = static_cast<int32_t>(s.edges.size());
    const auto x = static_cast<ObjectId>(id);
    if (!Walked(x)) continue;
    s.uninstalled[static_cast<size_t>(id)] = GetAttributeCopy(x, kAttrDefinition).kind == kEmpty;
    for (const int32_t list : {kAttrOtherInputs, kAttrInputs}) {
      const OidList inputs = AttributeOidList(x, list);
      for (OidListNode *y = inputs.First(); y != nullptr; y = y->next)
        if (Walked(y->id)) s.edges.push_back(y->id);
    }
  }
  s.edgeStart[count] = static_cast<int32_t>(s.edges.size());
}

/* Strongly connected components (Tarjan's, without recursion: chains of
** inputs may be as long as the table). A component is finished after every
** component it reaches, so whether it reaches an object without an
** installed definition is known from its members and their edges. */
void Build(Screen &s) {
  CollectEdges(s);
  const size_t count = static_cast<size_t>(kHighestObjectId) + 1;
  s.off.assign(count, 1);
  s.order.assign(count, 0);
  s.low.assign(count, 0);
  s.onStack.assign(count, 0);
  s.dirty.assign(count, 0);
  s.stack.clear();
  int32_t next = 0;
  for (int32_t root = 1; root <= kHighestObjectId; ++root) {
    if (s.order[static_cast<size_t>(root)] != 0 || !Walked(static_cast<ObjectId>(root))) continue;
    s.path.assign(1, root);
    s.pathEdge.assign(1, s.edgeStart[static_cast<size_t>(root)]);
    s.order[static_cast<size_t>(root)] = s.low[static_cast<size_t>(root)] = ++next;
    s.stack.push_back(root);
    s.onStack[static_cast<size_t>(root)] = 1;
    while (!s.path.empty()) {
      const auto v = static_cast<size_t>(s.path.back());
      int32_t &e = s.pathEdge.back();
      if (e < s.edgeStart[v + 1]) {
        const auto w = static_cast<size_t>(s.edges[static_cast<size_t>(e++)]);
        if (s.order[w] == 0) {
          s.order[w] = s.low[w] = ++next;
          s.stack.push_back(static_cast<int32_t>(w));
          s.onStack[w] = 1;
          s.path.push_back(static_cast<int32_t>(w));
          s.pathEdge.push_back(s.edgeStart[w]);
        } else if (s.onStack[w] != 0) {
          s.low[v] = std::min(s.low[v], s.order[w]);
        }
        continue;
      }
      s.path.pop_back();
      s.pathEdge.pop_back();
      if (!s.path.empty()) {
        const auto parent = static_cast<size_t>(s.path.back());
        s.low[parent] = std::min(s.low[parent], s.low[v]);
      }
      if (s.low[v] != s.order[v]) continue;
      // v heads a component: its members are on the stack down to v. Every
      // other component it reaches is finished, with its dirt known.
      const auto first = std::find(s.stack.rbegin(), s.stack.rend(), static_cast<int32_t>(v)).base() - 1;
      bool cyclic = s.stack.end() - first > 1;
      bool dirty = false;
      for (auto m = first; m != s.stack.end(); ++m) {
        const auto x = static_cast<size_t>(*m);
        if (s.uninstalled[x] != 0) dirty = true;
        for (int32_t k = s.edgeStart[x]; k < s.edgeStart[x + 1]; ++k) {
          const auto y = static_cast<size_t>(s.edges[static_cast<size_t>(k)]);
          if (y == x) cyclic = true;
          else if (s.onStack[y] == 0 && s.dirty[y] != 0) dirty = true;
        }
      }
      for (auto m = first; m != s.stack.end(); ++m) {
        const auto x = static_cast<size_t>(*m);
        s.onStack[x] = 0;
        s.dirty[x] = dirty;
        s.off[x] = !cyclic && !dirty;
      }
      s.stack.erase(first, s.stack.end());
    }
  }
}

}  // namespace

void NoteDefinitionStructureChanged() noexcept { ++TheScreen().generation; }

uint64_t DefinitionStructureGeneration() noexcept { return TheScreen().generation; }

bool SurelyOffDynamicCycle(ObjectId object) {
  Screen &s = TheScreen();
  if (s.builtAt != s.generation) {
    // A change came since the last question: let this one walk, and build
    // the screen only if the next question finds nothing changed.
    if (s.askedAt != s.generation) {
      s.askedAt = s.generation;
      return false;
    }
    Build(s);
    s.builtAt = s.generation;
  }
  return object > 0 && object <= kHighestObjectId && s.off[static_cast<size_t>(object)] != 0;
}

}  // namespace vosk
