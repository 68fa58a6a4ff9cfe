/*
** module_tree_generation.cpp - the count of module tree changes.
*/
#include "objects/module_tree_generation.h"

#include "objects/dynamic_cycle_screen.h"

namespace vosk {

namespace {
uint64_t gParentLinkWrites = 0;
}  // namespace

void NoteParentLinkChanged() noexcept { ++gParentLinkWrites; }

/* Both counts only grow, so their sum moves whenever either does. */
uint64_t ModuleTreeGeneration() noexcept { return gParentLinkWrites + DefinitionStructureGeneration(); }

}  // namespace vosk
