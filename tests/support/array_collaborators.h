// array_collaborators.h - stand-ins for the array functions the evaluator
// reaches through its collaborators: slicing one level at a position, and
// arrays that evaluate to themselves. Installed for one scope.
#ifndef VOSK_TESTS_SUPPORT_ARRAY_COLLABORATORS_H
#define VOSK_TESTS_SUPPORT_ARRAY_COLLABORATORS_H

#include "evaluator/evaluation_collaborators.h"

namespace vosk::test {

class ScopedArrayCollaborators {
 public:
  ScopedArrayCollaborators();
  ~ScopedArrayCollaborators();
  ScopedArrayCollaborators(const ScopedArrayCollaborators &) = delete;
  ScopedArrayCollaborators &operator=(const ScopedArrayCollaborators &) = delete;

 private:
  EvaluationCollaborators previous_;
};

}  // namespace vosk::test

#endif
