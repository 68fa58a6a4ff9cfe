// Arrays: constant bodies, element access and its bounds, the NullArray,
// resizing, and the object-map references that ByIndex bodies hold.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/value.h"
#include "support/test_block_source.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;

// Exercises counted arrays through their handles, their bodies and the value-level helpers.
// MakeArray's second argument chooses a constant body, in which one value stands for every
// position, or a body with separate elements. The tests write, resize, copy or free such arrays
// and then look at the lengths, kinds and reference counts left behind. Failure tests run under
// CleanErrorState, and the index tests count references in a fake object map that must exist
// before the arrays do.
double NumberAt(const ArrayRef &array, int32_t i) {
  Value out;
  array.GetElement(i, out);
  return ValueAsNumber(out);
}

TEST(Array, StoringIntoAConstantArrayExpandsItAroundTheNewValue) {
  ArrayRef array = MakeArray(5, true);
  array.Body()->SetConstant(Number(8));
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(NumberAt(array, i), 8);

  array.Body()->SetElement(3, Number(1));
  EXPECT_FALSE(array.Body()->IsConstant());
  EXPECT_EQ(array.Length(), 5);
  // After the expansion each position has its own element, so the stored count equals the length;
  // the old 8 fills the four positions around the new 1.
  EXPECT_EQ(array.Body()->StoredCount(), 5);
  const double expected[] = {8, 8, 1, 8, 8};
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(NumberAt(array, i), expected[i - 1]) << i;
}

// With a single position the constant already describes the whole array, so a store replaces the
// value and has nothing to expand.
TEST(Array, ALengthOneConstantArrayStaysConstantWhenStored) {
  ArrayRef array = MakeArray(1, true);
  array.Body()->SetElement(1, Number(2));
  EXPECT_TRUE(array.Body()->IsConstant());
  EXPECT_EQ(NumberAt(array, 1), 2);
}

TEST(Array, ConstantExpansionThatCannotAllocateStoresNothing) {
  test::CleanErrorState clean;
  ArrayRef array = MakeArray(5000, true);
  array.Body()->SetConstant(Number(8));
  {
    // The limit starts after the array exists, so what fails is the larger body needed for 5000
    // separate elements. The array must then stay constant, with 8 still at position 2.
    testing::EngineAllocationsFailAbove fail(50000);
    array.Body()->SetElement(2, Number(1));
  }
  EXPECT_TRUE(array.Body()->IsConstant());
  EXPECT_EQ(NumberAt(array, 2), 8);
}

TEST(Array, ReadsOutsideTheArrayGiveEmpty) {
  ArrayRef array = MakeArray(3, false);
  for (int32_t i = 1; i <= 3; ++i) array.Body()->SetElement(i, Number(i));
  struct Case {
    const ArrayRef *array;
    int32_t i;
  } cases[] = {{&array, 0}, {&array, 4}, {&array, -1}, {&NullArray(), 1}};
  for (const Case &c : cases) {
    // Starting from 99 proves that a read outside the array overwrites the output with an empty
    // value instead of leaving it alone.
    Value out = Number(99);
    c.array->GetElement(c.i, out);
    EXPECT_EQ(out.kind, kEmpty) << c.i;
  }
}

// Positions 3 and -1 of a two-element array are ignored without an error and without growing it.
// The kind is checked for a position such as 1, so a Number throws there.
TEST(Array, StoresOutsideTheArrayChangeNothing) {
  Value v;
  v.SetArray(MakeArray(2, false));
  SetArrayValueElement(v, 3, Number(1));
  SetArrayValueElement(v, -1, Number(1));
  EXPECT_EQ(ArrayValueElement(v, 1)->kind, kEmpty);
  EXPECT_EQ(ArrayValueElement(v, 2)->kind, kEmpty);
  EXPECT_EQ(ArrayLength(v), 2);
  Value number = Number(1);
  SetArrayValueElement(number, 0, Number(2));  // i = 0 does not look at the kind
  EXPECT_THROW(SetArrayValueElement(number, 1, Number(2)), xTypeMismatch);
}

TEST(Array, NullArrayAndDescriptorReaders) {
  const ArrayRef &null = NullArray();
  EXPECT_EQ(null.Length(), 100000000);
  EXPECT_EQ(null.Kind(), kTupleCoded);
  EXPECT_EQ(null.IndexOid(), 0);

  ArrayRef array = MakeArray(2, false);
  EXPECT_EQ(array.Kind(), kByIndex);
  EXPECT_EQ(array.BuiltinTupleCode(), 163);
  EXPECT_EQ(array.TupleCode(), 7);
  array.SetBuiltinTuple(25);
  EXPECT_EQ(array.BuiltinTupleCode(), 25);
  EXPECT_EQ(array.IndexOid(), 0);
  array.SetKind(kTupleCoded);
  // TupleCode depends on the kind: the fresh by-index array gave 7, and as kTupleCoded the array
  // gives the 25 stored by SetBuiltinTuple.
  EXPECT_EQ(array.TupleCode(), 25);

  // 0x00010005 and 5 differ only above the low 16 bits. By-index descriptors ignore that
  // difference, while builtin tuples with the same pair of numbers count as different.
  EXPECT_TRUE(IndexDescriptorsEqual(kByIndex, 0x00010005, kByIndex, 5));
  EXPECT_FALSE(IndexDescriptorsEqual(kTupleOfBuiltin, 0x00010005, kTupleOfBuiltin, 5));
  // Equal kinds and equal ids are not enough: kind 4 compares unequal even to itself.
  EXPECT_FALSE(IndexDescriptorsEqual(4, 1, 4, 1));
}

TEST(Array, ResizeKeepsLeadingElementsAndReleasesTheRest) {
  Value inner;
  inner.SetArray(MakeArray(1, false));
  ArrayRef array = MakeArray(3, false);
  array.Body()->SetElement(1, Number(1));
  array.Body()->SetElement(2, Number(2));
  array.Body()->SetElement(3, inner);
  // One count belongs to inner and one to element 3, so this number shows below whether a resize
  // kept or released that element.
  ASSERT_EQ(test::ArrayCount(ValueAsArray(inner)), 2u);

  array.Resize(5);
  EXPECT_EQ(array.Length(), 5);
  EXPECT_EQ(NumberAt(array, 2), 2);
  Value out;
  array.GetElement(4, out);
  EXPECT_EQ(out.kind, kEmpty);
  // Growing must leave the number of holders as it was: a lost release would give 3 and an early
  // one 1.
  EXPECT_EQ(test::ArrayCount(ValueAsArray(inner)), 2u);

  // Shrinking to 2 drops position 3 and its count, which leaves the one held by inner.
  array.Resize(2);
  EXPECT_EQ(array.Length(), 2);
  EXPECT_EQ(test::ArrayCount(ValueAsArray(inner)), 1u);

  ArrayRef constant = MakeArray(3, true);
  constant.Body()->SetConstant(Number(6));
  // A constant array changes its length without being expanded, so the new position 7 reads the
  // same 6.
  constant.Resize(7);
  EXPECT_TRUE(constant.Body()->IsConstant());
  EXPECT_EQ(constant.Length(), 7);
  EXPECT_EQ(NumberAt(constant, 7), 6);
}

// Freeing a body releases every element that holds a reference, wherever
// it sits among Numbers and other payload-free kinds: first, last, alone in
// a run of Numbers, or in a tail shorter than the runs tested together.
TEST(Array, FreeingABodyReleasesEveryHeldElementAmongNumbers) {
  struct Case {
    int32_t length;
    std::vector<int32_t> held;  // 1-based positions holding the shared inner array
  };
  // The lengths lie just below, on and past multiples of 8; length 20 leaves a tail of 4 after two
  // groups of 8, with held elements in each part. The last case holds nothing, so its count must
  // stay 1 throughout.
  const Case cases[] = {{1, {1}}, {7, {7}}, {8, {1}}, {8, {8}}, {9, {9}}, {16, {9}}, {20, {1, 8, 17, 20}}, {24, {}}};
  for (const Case &c : cases) {
    Value inner;
    inner.SetArray(MakeArray(2, false));
    {
      ArrayRef array = MakeArray(c.length, false);
      for (int32_t i = 1; i <= c.length; ++i) {
        Value element;
        // The test for 3 comes first, so position 15, which divides by both 3 and 5, becomes kNull
        // and not an id.
        if (i % 3 == 0) element.SetKind(kNull);
        else if (i % 5 == 0) element.SetObjectId(4);
        else element = Number(i);
        array.Body()->SetElement(i, element);
      }
      for (int32_t i : c.held) array.Body()->SetElement(i, inner);
      // inner holds one count and each held position one more: the length-20 case gives 1 + 4 = 5
      // here and 1 once the array is gone.
      EXPECT_EQ(test::ArrayCount(ValueAsArray(inner)), 1u + c.held.size()) << c.length;
    }
    EXPECT_EQ(test::ArrayCount(ValueAsArray(inner)), 1u) << c.length;
  }
}

// The numbers-only mark lets readers skip a level's elements, so every way
// of writing an element must drop it; reads through a const body keep it.
TEST(Array, EveryElementWriterDropsTheNumbersOnlyMark) {
  using Writer = void (*)(Value &level);
  struct Case {
    const char *name;
    Writer write;
  };
  const Case cases[] = {
      {"Element", [](Value &v) { ValueAsArray(v)->Element(2) = Value(); }},
      {"SetElement", [](Value &v) { ValueAsArray(v)->SetElement(2, Value()); }},
      {"SetArrayValueElement", [](Value &v) { SetArrayValueElement(v, 2, Value()); }},
      {"ArrayValueElement", [](Value &v) { ArrayValueElement(v, 2)->Clear(); }},
      {"SetConstant", [](Value &v) { ValueAsArray(v)->SetConstant(Value()); }},
      {"Resize", [](Value &v) { ResizeArrayValue(v, 4); }},
      {"ArrayRef::Resize", [](Value &v) { ValueAsArrayRef(v).Resize(2); }},
  };
  for (const Case &c : cases) {
    Value level;
    level.SetArray(MakeArray(3, false));
    ArrayBody *body = ValueAsArray(level);
    // The storage is filled directly and the mark is set by hand afterwards, because going through
    // a writer under test would drop it. This index counts from 0, so position 2 holds the 1 read
    // below.
    for (int32_t i = 0; i < 3; ++i) body->elements[i] = Number(i);
    body->flags |= kArrayNumbersOnlyFlag;
    const ArrayBody *reader = body;
    const double read = reader->Element(2).payload.number;  // a copy: the payload is packed
    EXPECT_EQ(read, 1.0);
    EXPECT_TRUE(body->HoldsNumbersOnly()) << c.name << ": a read dropped the mark";
    c.write(level);
    // The body is fetched again through level, since a resizing writer may have put another one in
    // its place.
    EXPECT_FALSE(ValueAsArray(level)->HoldsNumbersOnly()) << c.name;
  }
  ArrayRef fresh = MakeArray(3, false);
  EXPECT_FALSE(fresh.Body()->HoldsNumbersOnly());
}

TEST(Array, ByIndexBodiesHoldOneReferenceOnTheirIndex) {
  test::FakeObjectMap objects;
  {
    ArrayRef array = MakeArray(2, false);
    array.SetIndexOid(12);
    EXPECT_EQ(objects.References(12), 1);
    // Setting the id that is already held must neither add a reference nor drop one.
    array.SetIndexOid(12);
    EXPECT_EQ(objects.References(12), 1);
    array.SetIndexOid(13);
    EXPECT_EQ(objects.References(12), 0);
    EXPECT_EQ(objects.References(13), 1);
    // A second handle shares the body, and the reference belongs to the body, so object 13 still
    // counts one.
    ArrayRef second(array);
    EXPECT_EQ(objects.References(13), 1);
  }
  EXPECT_EQ(objects.References(13), 0);
}

TEST(Array, DescriptorCopiesMoveIndexReferencesWhateverTheSourceKind) {
  test::FakeObjectMap objects;
  ArrayRef tuple = MakeArray(1, false);
  tuple.SetObjectTuple(40);
  ArrayRef overIndex = MakeArray(1, false);
  overIndex.SetIndexOid(12);
  ArrayRef destination = MakeArray(1, false);
  destination.SetIndexOid(20);

  // The copy releases the destination's old index 20 and takes a second reference on 12, one for
  // each array.
  overIndex.CopyDescriptorTo(destination);
  EXPECT_EQ(objects.References(20), 0);
  EXPECT_EQ(objects.References(12), 2);
  overIndex.CopyDescriptorTo(destination);  // same id: nothing changes
  EXPECT_EQ(objects.References(12), 2);

  tuple.CopyDescriptorTo(destination);  // a tuple onto ByIndex drops the index
  EXPECT_EQ(destination.ObjectTupleCode(), 40);
  EXPECT_EQ(objects.References(12), 1);
  // The id of an object tuple is copied without being counted in the object map.
  EXPECT_EQ(objects.References(40), 0);
}

TEST(Array, ConstructionWhileAResourceErrorIsPendingGivesTheNullArray) {
  test::CleanErrorState clean;
  test::SetResourceErrorPending(true);
  const int64_t before = test::LiveEngineRecords();
  EXPECT_TRUE(MakeArray(3, false).IsNull());
  EXPECT_TRUE(MakeArray(3, true).IsNull());
  // An unchanged record count shows that neither refused construction left anything allocated.
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

TEST(Array, FailedAllocationIsReportedAndGivesTheNullArray) {
  test::CleanErrorState clean;
  ArrayRef array;
  {
    testing::EngineAllocationsFailAbove fail(50000);
    // The failure must come back as the null array together with a resource error, not as an
    // exception.
    array = MakeArray(5000, false);
  }
  EXPECT_TRUE(array.IsNull());
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
}

TEST(Array, ReservedWordNumberAndReferenceOid) {
  test::FakeObjectMap objects;
  objects.builtinNumbers[300] = 32;
  Value alt;
  alt.kind = kObjectIdAlt;
  alt.payload.id = 300;
  Value plain;
  plain.kind = kObjectId;
  plain.payload.id = 300;
  // The same id 300 gives different answers by kind: kObjectIdAlt finds the 32 entered in
  // builtinNumbers, while kObjectId gives 77 in spite of that entry. ReferenceOid goes the other
  // way and answers for kObjectId but gives 0 for the other kind.
  EXPECT_EQ(ReservedWordNumber(alt), 32);
  EXPECT_EQ(ReservedWordNumber(plain), 77);
  EXPECT_EQ(ReferenceOid(plain), 300);
  EXPECT_EQ(ReferenceOid(alt), 0);
}

}  // namespace
}  // namespace vosk
