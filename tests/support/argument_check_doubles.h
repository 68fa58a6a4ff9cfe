// argument_check_doubles.h - stand-ins for the evaluator's services that
// argument checking calls, for tests that run the checks without the
// evaluator: exact for numbers and texts kept in canonical order, an index
// is any object of the index class.
#ifndef VOSK_TESTS_SUPPORT_ARGUMENT_CHECK_DOUBLES_H
#define VOSK_TESTS_SUPPORT_ARGUMENT_CHECK_DOUBLES_H

#include "language/argument_checking.h"

namespace vosk::test {

// Installs the doubles for its lifetime and puts the previous services back.
class ArgumentCheckDoubles {
 public:
  ArgumentCheckDoubles();
  ~ArgumentCheckDoubles();
  ArgumentCheckDoubles(const ArgumentCheckDoubles &) = delete;
  ArgumentCheckDoubles &operator=(const ArgumentCheckDoubles &) = delete;

 private:
  ArgumentCheckServices previous_;
};

}  // namespace vosk::test

#endif
