/*
** index_elements.h - the element list of an object used as an index, and
** the tests and substitutions on values that serve it.
**
** An element list is an Array whose outer level is over the index itself;
** Empty means the object has no usable list. IndexValue takes it from the
** cache (attribute 91), a stored result, the definition or the computed
** value, and caches what it found: the attribute store drops the cache when
** anything it came from changes, so a cached list is always current.
*/
#ifndef VOSK_OBJECTS_INDEX_ELEMENTS_H
#define VOSK_OBJECTS_INDEX_ELEMENTS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kAttrCachedIndexValues = 91;
/* Built-in function whose object tuples are relabelled to when a reserved
** word replaces an object. */
inline constexpr int32_t kSubstituteTupleBuiltin = 82;
/* The ".." operator token. */
inline constexpr int32_t kTokenSequence = 34;

/* The element list of x (a copy sharing the cached body). */
Value IndexValue(ObjectId x);
/* True when x's stored list is a Domain or Statedata as given while x has
** a definition that gives the elements: a list written out or built, or,
** for an index, any definition that does not stand on the elements given
** (a table or choice over the object itself). The definition's elements
** hold on every road, whether or not x has been computed yet; the Domain
** and Statedata are only read back and saved. Installs a definition still
** held as text. */
bool DefinitionOverridesGivenList(ObjectId x);
/* v, x's attribute n, as read back: a Domain (32) or Statedata (64) given
** beside a definition that gives the elements is the plain list given, not
** a list over x, whose elements are others. */
Value GivenListAsWritten(ObjectId x, int32_t n, const Value &v);
/* The length of x's element list; -1 when x has none (it is not an array). */
int32_t IndexListLength(ObjectId x);
/* The first array inside d over x, else the first over the unnamed
** dimension, else Empty. d is not changed. */
Value ObjectElementList(ObjectId x, const Value &d);
/* The first array inside the value (depth first) whose outer descriptor is
** (kind, code); Empty when none. */
Value FindArrayWithDescriptor(int32_t kind, int32_t code, const Value &value);
/* Computes x's value with recursion guarded and takes its element list. */
void ElementsFromComputedValue(ObjectId x, Value &out);
/* An Array with a body over index 0 or x. */
bool IsArrayOverIndex(ObjectId x, const Value &v);
/* The list relabelled over x on a body of its own; list is not changed. */
Value ListOverIndex(const Value &list, ObjectId x);
/* True for definitions that build a list (a ".." sequence, the list
** built-ins, a list-flagged function call). */
bool IsListConstructor(const Value &d);
/* True for a call of the list built-in: the elements it lists. */
bool IsListBuiltinCall(const Value &d);
/* True when a nested level of w is over x; count is that level's length. */
bool IndexHasElementsOf(ObjectId x, const Value &w, int32_t &count);
/* Replaces every reference to old inside v by newId (see the cpp for the
** reserved-word case); answers whether anything was replaced. */
bool ReplaceObjectReference(ObjectId old, ObjectId newId, Value &v);
/* The object of the reserved word for the object itself. */
ObjectId SelfWordObject();
/* The index whose value is being computed, or 0. */
ObjectId IndexBeingBuilt();

/* Services of the array functions and the plug-in host. */
struct IndexElementHooks {
  /* The stored result of x (attribute 32, else 64) as its own list; Empty
  ** when there is none. */
  void (*resultAsOwnList)(ObjectId x, Value &out);
  /* True when a user or plug-in function returns a list. */
  bool (*functionListFlag)(ObjectId function);
  /* Sets the current time step; answers the one it replaced. */
  int32_t (*exchangeTimeStep)(int32_t step);
};
IndexElementHooks InstallIndexElementHooks(const IndexElementHooks &hooks);
void ResetIndexElementHooks();

}  // namespace vosk

#endif  // VOSK_OBJECTS_INDEX_ELEMENTS_H
