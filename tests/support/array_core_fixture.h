// array_core_fixture.h - the array building-blocks engine with warnings
// switched on or off at will, for the tests of lookups, Subscript, Slice,
// numeric checks and the array built-ins.
#ifndef VOSK_TESTS_SUPPORT_ARRAY_CORE_FIXTURE_H
#define VOSK_TESTS_SUPPORT_ARRAY_CORE_FIXTURE_H

#include <cstdint>
#include <functional>
#include <string>

#include "support/array_blocks_fixture.h"
#include "vosk/shared_records.h"

namespace vosk::test {

class ArrayCoreTest : public ArrayBlocksTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void SetWarnings(bool on) { warnings_ = on ? 1 : 0; }
  // The message text of a Warning value ("" for any other kind). The
  // test's capturing sink steps aside meanwhile, so that the printer's
  // output reaches the text being built.
  static std::string WarningText(const Value &v);

 private:
  int32_t warnings_ = 1;
  std::function<int32_t()> savedWarnings_;
};

}  // namespace vosk::test

#endif
