/*
** local_indexes.h - temporary indexes made during an evaluation: the
** unnamed index a list given to a local becomes, and INDEXLOCAL's named one.
**
** A temporary index is a class-21 object kept out of the name index; it
** leaves the object map with its last reference. Its value (attribute 0) is
** its element list as an array over itself, its definition (attribute 4) the
** expression the list came from. The unnamed index of a list given to a
** local lives only as long as its declaration: a guard takes its attributes
** away and turns every dimension over it in the watched results back into
** the null index. INDEXLOCAL's index has no guard: results that carry it keep
** it alive.
*/
#ifndef VOSK_EVALUATOR_LOCAL_INDEXES_H
#define VOSK_EVALUATOR_LOCAL_INDEXES_H

#include <cstdint>

#include "objects/object_map.h"
#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

/* True for a list: an array with a body whose outermost index is the null
** index. */
bool IsListValue(const Value &v);

/* Gives v a body of its own when another holder shares it, with the same
** elements, length and constancy; otherwise nothing changes. */
void UnshareArrayBody(Value &v);

/* Makes a temporary index named name (upper case) from the list elements:
** elements becomes an array over it (unshared first) and is stored as its
** value, definition as its definition. holder takes the creation's
** reference. Throws xObjectMapFull when no id is left. */
ObjectId MakeTemporaryIndex(const NameText &name, const Value &definition, Value &elements, ObjRef &holder);

/* Turns the dimension over index inside v into the null index: the
** outermost level is relabelled; a nested one is brought outermost, unless
** v already has a null index outermost (40045, v emptied). */
void DetachLocalIndex(ObjectId index, Value &v);

/* The unnamed index of a list given to a local, for the life of the scope.
** At the end (exceptions included) and unless the evaluation was aborted,
** the watched values are detached from it and its value and definition
** removed; the index goes with its last reference. */
class LocalIndexGuard {
 public:
  LocalIndexGuard() = default;
  ~LocalIndexGuard();
  LocalIndexGuard(const LocalIndexGuard &) = delete;
  LocalIndexGuard &operator=(const LocalIndexGuard &) = delete;

  /* Makes the index of the list in value (which becomes its ObjectId).
  ** False after reporting a full object map, result then Empty. */
  bool MakeIndexOfList(const Value &definition, Value &value, Value &result);
  /* Adds a value to detach at the end (at most three). */
  void Watch(Value *v);
  ObjectId Index() const { return index_; }

 private:
  ObjectId index_ = 0;
  ObjRef holder_;
  Value *watched_[3] = {nullptr, nullptr, nullptr};
};

/* Built-in 109, INDEXLOCAL: the call tuple holds the local, the index's
** name, the value expression, the body and optionally an expression giving
** the name. */
void EvalIndexLocal(const Value &call, int32_t mode, Value &result);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_LOCAL_INDEXES_H
