// optimizer_problem_registry.cpp - the list of loaded problems by handle.
#include "plugins/host/optimizer_problem_registry.h"

namespace vosk {

namespace {

// Each node pairs a library handle with a borrowed problem pointer, so deleting a node leaves the
// problem alone.
struct Entry {
  VoskoptProblem handle;
  LpProblem *problem;
  Entry *next;
};

// Frees what is left when the engine library unloads.
struct Registry {
  Entry *head = nullptr;
  ~Registry() {
    while (head != nullptr) {
      // Saved first, as the node cannot be read after the delete.
      Entry *next = head->next;
      delete head;
      head = next;
    }
  }
};

Registry registry;

}  // namespace

void RegisterProblem(VoskoptProblem handle, LpProblem *problem) {
  if (handle == VOSKOPT_NO_PROBLEM || problem == nullptr) return;
  registry.head = new Entry{handle, problem, registry.head};
}

LpProblem *FindRegisteredProblem(VoskoptProblem handle) {
  // Newest comes first, so for a handle registered twice the later problem is found.
  for (Entry *e = registry.head; e != nullptr; e = e->next)
    if (e->handle == handle) return e->problem;
  return nullptr;
}

void UnregisterProblem(const LpProblem *problem) {
  // link addresses the pointer that leads to the current node, so removing the head needs no
  // special case.
  for (Entry **link = &registry.head; *link != nullptr; link = &(*link)->next) {
    if ((*link)->problem == problem) {
      Entry *gone = *link;
      *link = gone->next;
      delete gone;
      return;
    }
  }
}

}  // namespace vosk
