// Shared value helpers: storing into arrays, tuple ids, the system-variable
// scope guard.
#include "functions/probability/value_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "functions/probability/sampler_services.h"
#include "runtime/exceptions.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

// Exercises three kinds of helper on small hand-built values: an indexed store into an array held
// by a Value, reading an id out of a tuple element, and a scope guard that sets a system variable
// and later puts the old value back. Element positions start at 1. The guard tests take 100 as the
// value that the sampler fixture starts with and that every restore must return to.
TEST(ValueHelpers, SetArrayElementNumberExpandsAConstantBody) {
  ArrayRef a(5, true);
  a.Body()->Element(1).SetNumber(3);
  Value v;
  // v and a share one body, so the store made through v is read back through a.
  v.SetArray(a);
  SetArrayElementNumber(v, 2, 7);
  EXPECT_FALSE(a.Body()->IsConstant());
  EXPECT_EQ(test::Numbers(a), (std::vector<double>{3, 7, 3, 3, 3}));
  Value number;
  number.SetNumber(1);
  EXPECT_THROW(SetArrayElementNumber(number, 1, 2), xTypeMismatch);
}

TEST(ValueHelpers, ListElementOid) {
  ArrayRef tuple(3, false);
  tuple.Body()->Element(1).SetKind(kObjectId);
  tuple.Body()->Element(1).payload.id = 321;
  tuple.Body()->Element(2).SetKind(kParameterRef);
  tuple.Body()->Element(2).payload.id = 4;
  tuple.Body()->Element(3).SetNumber(5);
  Value v;
  v.SetArray(tuple);
  EXPECT_EQ(ListElementOid(v, 1), 321);
  EXPECT_EQ(ListElementOid(v, 2), 4);
  // A Number element gives 0 rather than an error; a value that is not an array throws.
  EXPECT_EQ(ListElementOid(v, 3), 0);
  EXPECT_THROW(ListElementOid(NumberOne(), 1), xTypeMismatch);
  const double ln2 = NumberLn2().payload.number;  // read by value: the member is packed
  EXPECT_EQ(ln2, std::log(2.0));
}

class SavedVariable : public test::SamplerTest {};

TEST_F(SavedVariable, RestoresOnExitAndWhenAnExceptionPasses) {
  {
    SavedSystemVariable saved(kSampleSizeVariable, 7);
    EXPECT_EQ(SamplerVariable(kSampleSizeVariable), 7);
  }
  EXPECT_EQ(SamplerVariable(kSampleSizeVariable), 100);
  try {
    SavedSystemVariable saved(kSampleSizeVariable, 8);
    throw std::runtime_error("passing");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(SamplerVariable(kSampleSizeVariable), 100);
  {
    SavedSystemVariable saved(kSampleSizeVariable, 9);
    saved.Restore();
    // Restore has already put 100 back, so leaving the scope must not touch this 11; a second
    // restore would bring 100 back.
    SetVariable(kSampleSizeVariable, 11);
  }
  EXPECT_EQ(SamplerVariable(kSampleSizeVariable), 11);  // restored once only
}

}  // namespace
}  // namespace vosk
