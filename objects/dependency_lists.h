/*
** dependency_lists.h - the relation lists between objects, kept in both
** directions, and the walks over them: invalidation of dependants, module
** relations, reference targets, dependency paths and the cycle check.
**
** Each list is an ascending OidList held in one attribute; an absent
** attribute is the empty list. The pairs, each the inverse of the other:
** 15/16 (what a definition refers to / its dependants), 17/18 (objects the
** definition names in other roles), 19/20 (module relations, built on
** demand), 59/42 (target of a reference object / its reference objects),
** 67/68 (objects named by a stored text), 102/103 (objects a Domain or
** Statedata names, named_lists.h). Objects listed but no longer
** alive are skipped by every walk.
**
** Every traversal starts by marking all objects unvisited, so traversals
** never nest.
*/
#ifndef VOSK_OBJECTS_DEPENDENCY_LISTS_H
#define VOSK_OBJECTS_DEPENDENCY_LISTS_H

#include <cstdint>
#include <vector>

#include "runtime/error_state.h"
#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Built-in number of ITERATE, whose dependence on an object counts only
** through its first and fourth arguments. */
inline constexpr int32_t kBuiltinIterate = 95;

/* Every object marked visited (engine start, model reset). */
void AllocateVisitMarks();
/* Marks every object unvisited. */
void ResetVisitMarks();
bool IsVisited(ObjectId id);
void MarkVisited(ObjectId id);

/* Empties the cached results (0 and 1) of the object and of everything
** that depends on it (through its definition, 16 and 18, or through a
** Domain or Statedata that names it, 103), stopping at objects whose attribute 33 names the
** reserved word that stops invalidation. The caller marks all unvisited
** first; InvalidateAllDependents does so itself. When reached is given,
** every object whose results the walk empties (the object first) is added
** to it, in the order reached. */
void InvalidateDependents(ObjectId object, std::vector<ObjectId> *reached = nullptr);
void InvalidateAllDependents(ObjectId object);
/* True while the engine itself makes, opens or closes a model: quiet mode 1
** with a model state. The results a model file brings were computed under
** the settings it sets, so system-variable changes then neither drop nor
** re-check them. Quiet mode 1 also lasts from engine start or the last
** close while no model is open; statements run then (typed or read from a
** script) are the user's, and their results follow setting changes. */
bool ModelLoadIsQuiet();
/* Empties attributes 1 and 0 of every variable-like object (not while
** ModelLoadIsQuiet). */
void RefreshVariableResults();

/* Removes the object from the inverse lists of its inputs and empties its
** attributes 15 and 17. */
void DetachAttribute17Links(ObjectId object);
/* The module's relation list, built first when empty. */
OidList ModuleRelationList(ObjectId module);
/* Removes the module from the attribute-20 lists of its relations and
** empties its attribute 19 (rebuilt on demand). */
void DetachAttribute19Links(ObjectId module);
/* After objects were removed wholesale (a model closed), drops their ids
** from the relation lists (15 to 20) of the objects that stay. A model
** object that stays and read one of them loses its parsed definition and
** its results, and so does what was computed from it. */
void DropRelationsToRemovedObjects();

/* Reference bookkeeping when an object is deleted. */
void UnlinkReferenceTarget(ObjectId object);
/* True when a form node whose definition is not the number 1 refers to the object. */
bool CheckAttribute42Links(ObjectId object);
/* Adds the object to the back attribute of every object in its list attribute. */
void ForEachInAttributeList(ObjectId object, int32_t listAttribute, int32_t backAttribute);
/* Whether the object lies in the module or its ancestors, or is used there
** from one level below (see the definition). */
bool InModuleChain(ObjectId object, ObjectId module);

/* Whether a depends, directly or not, on b; when it does, one syntax error
** names the path from a to b, the names joined by '-'. */
bool FindDependencyPath(ObjectId a, ObjectId b);
/* Searches from x through the dependants (attribute 16) for the target,
** marking what it passes; when found, reports one syntax error that names
** the path (innermost first, x last, joined by '-'). The caller resets the
** marks. */
bool SearchDependants(ObjectId x, ObjectId target);
/* Run once a new definition's lists are in place: true when the object now
** depends on itself; the report's path reads object-...-object and the
** object's inputs and its module's relations are detached. */
bool CheckDefinitionCycle(ObjectId object);
/* Reports a cycle in the words of a definition cycle, the objects joined by
** '-' in the order given (the caller's list names the first again last); an
** error of class c: a cycle met while a value is computed is an evaluation
** error, the line being read is not at fault. */
void ReportDependencyCycle(const std::vector<ObjectId> &path, MessageClass c);

/* True for a Number value that rounds to 1 in attribute 4. */
bool DefinitionIsOne(ObjectId object);

}  // namespace vosk

#endif  // VOSK_OBJECTS_DEPENDENCY_LISTS_H
