// array_hook_doubles.h - stand-ins for the array layer's near-equality test
// and level fold, and a fixture of index objects with fixed element lists,
// for the tests of the If forms and the reductions.
#ifndef VOSK_TESTS_SUPPORT_ARRAY_HOOK_DOUBLES_H
#define VOSK_TESTS_SUPPORT_ARRAY_HOOK_DOUBLES_H

#include <cstdint>
#include <functional>

#include "support/call_fixture.h"
#include "support/engine_start_fixture.h"
#include "vosk/shared_records.h"

namespace vosk::test {

// Installs the doubles: near-equality element by element (an array without
// elements qualifies) and a left-to-right fold with the binary operators.
void InstallArrayHookDoubles();

// Warnings do not count while one of these lives (the warnings variable
// reads 0).
class WarningsOff {
 public:
  WarningsOff();
  ~WarningsOff();
  WarningsOff(const WarningsOff &) = delete;
  WarningsOff &operator=(const WarningsOff &) = delete;

 private:
  std::function<int32_t()> saved_;
};

// MakeIndex (an index object whose element list is 1..n) comes from the
// call fixture.

// Engine start with the doubles and the elementary functions installed;
// array values evaluate to themselves.
class ArrayHookTest : public EngineStartTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace vosk::test

#endif
