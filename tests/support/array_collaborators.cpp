// array_collaborators.cpp - one-level slicing and self-evaluating arrays.
#include "support/array_collaborators.h"

#include "runtime/array.h"

namespace vosk::test {
namespace {

/* The element at position when the value's outer level is over index;
** any other value is the same at every position. */
void SliceOneLevel(const Value &value, ObjectId index, int32_t position, Value &slice, bool &unchanged) {
  unchanged = !(value.kind == kArray && ArrayIndexOid(value) == index);
  if (!unchanged) ValueAsArrayRef(value).GetElement(position, slice);
}

void KeepArray(const Value &array, Value &result, int32_t) { result = array; }

}  // namespace

ScopedArrayCollaborators::ScopedArrayCollaborators() : previous_(Collaborators()) {
  EvaluationCollaborators collaborators = previous_;
  collaborators.sliceAtPosition = SliceOneLevel;
  collaborators.evalByIndexArray = KeepArray;
  InstallEvaluationCollaborators(collaborators);
}

ScopedArrayCollaborators::~ScopedArrayCollaborators() { InstallEvaluationCollaborators(previous_); }

}  // namespace vosk::test
