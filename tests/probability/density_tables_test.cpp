// NormalizeDensity over tables that name no index to run along (the
// engine's argument check keeps such a call from a model; the built-in
// still refuses it).
#include "functions/probability/density_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_state.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::Number;
using test::Numbers;

class DensityTables : public test::ArrayBlocksTest {};

// A third argument that is no object reference names no index; plain lists
// then run along the built-in itself, which a density cannot be normalized
// over: the error, and an Empty result.
TEST_F(DensityTables, NormalizingTablesThatNameNoIndexIsRefused) {
  Value out = Number(1);
  EvalNormalizeDensity(Level(0, {Numbers(0, {0, 2, 0}), Numbers(0, {0, 1, 2}), Number(5)}), out, 0);
  EXPECT_EQ(out.kind, kEmpty);
  const std::string written = TakeOutput();
  EXPECT_NE(written.find("Evaluation error"), std::string::npos) << written;
  EXPECT_NE(written.find("The density table needs an index to run along"), std::string::npos) << written;
  EXPECT_TRUE(IsAborted());
}

}  // namespace
}  // namespace vosk
