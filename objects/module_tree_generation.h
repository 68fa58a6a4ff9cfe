/*
** module_tree_generation.h - a count that moves whenever an object's place
** in the module tree may have changed.
**
** The walk up the holder chain (which file holder owns an object) reads the
** parent link and the class of each object on the way. A parent link is
** written only through the attribute store, which notes it here; an
** object's existence, its class and its attribute list are already counted
** by NoteDefinitionStructureChanged. A kept answer about the tree holds
** while ModuleTreeGeneration stands still.
*/
#ifndef VOSK_OBJECTS_MODULE_TREE_GENERATION_H
#define VOSK_OBJECTS_MODULE_TREE_GENERATION_H

#include <cstdint>

namespace vosk {

/* A parent link was written or removed. */
void NoteParentLinkChanged() noexcept;

/* Moves with every parent link written and every change the dynamic cycle
** screen counts (objects made or deleted, classes, attribute lists). */
uint64_t ModuleTreeGeneration() noexcept;

}  // namespace vosk

#endif  // VOSK_OBJECTS_MODULE_TREE_GENERATION_H
