// Tests of argument-array readers and the Value members that set texts
// and object ids.
#include "language/argument_accessors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/tex.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ArrayCount;
using test::Number;

// Writes the fields directly because the setters may change the kind: SetObjectId() would turn
// kObjectIdAlt into kObjectId.
Value Id(int32_t kind, int16_t id) {
  Value v;
  v.kind = kind;
  v.payload.id = id;
  return v;
}

Value Text(const char *s) {
  Value v;
  v.SetText(TexFromCString(s));
  return v;
}

TEST(ArgumentAccessors, ReadersAnswerNeutrallyForWrongKindsAndPastTheEnd) {
  test::CleanErrorState clean;
  ArrayRef args = MakeArray(6, false);
  Value values[] = {Number(2.5), Text("t"), Id(kObjectId, 7), Id(kObjectIdAlt, 8),
                    Id(kParameterRef, 9)};
  // Argument positions count from 1, the C++ array from 0.
  for (int32_t i = 1; i <= 5; ++i) SetArgument(&args, i, &values[i - 1]);
  // element 6 stays Empty
  EXPECT_EQ(ArgumentNumber(&args, 1), 2.5);
  // NaN is the neutral number, both for a wrong kind and past the end. It equals nothing, itself
  // included, hence isnan. For objects the neutral answer is 0.
  EXPECT_TRUE(std::isnan(ArgumentNumber(&args, 2)));
  EXPECT_TRUE(std::isnan(ArgumentNumber(&args, 7)));
  EXPECT_EQ(ArgumentObject(&args, 1), 0);
  EXPECT_EQ(ArgumentObject(&args, 3), 7);
  EXPECT_EQ(ArgumentObject(&args, 4), 8);
  EXPECT_EQ(ArgumentObject(&args, 5), 9);
  EXPECT_EQ(ArgumentObject(&args, 0), 0);
  EXPECT_TRUE(ArgumentPresent(&args, 5));
  EXPECT_FALSE(ArgumentPresent(&args, 6));
  EXPECT_FALSE(ArgumentPresent(&args, 7));
  EXPECT_FALSE(ArgumentPresent(&NullArray(), 1));
}

TEST(ArgumentAccessors, SetArgumentExpandsAConstantBody) {
  test::CleanErrorState clean;
  ArrayRef args = MakeArray(3, true);
  Value one = Number(1);
  args.Body()->SetConstant(one);  // every position is 1
  Value two = Number(2);
  // A constant body holds one value for all positions, so writing a single position must first
  // spread it out. Position 2 still reading 1 shows that the others kept their value.
  SetArgument(&args, 3, &two);
  EXPECT_FALSE(args.Body()->IsConstant());
  EXPECT_EQ(ArgumentNumber(&args, 2), 1);
  EXPECT_EQ(ArgumentNumber(&args, 3), 2);
}

TEST(ArgumentAccessors, HandleCopiesAndAssignmentsKeepCounts) {
  test::CleanErrorState clean;
  ArrayRef a = MakeArray(1, false);
  ArrayRef b = MakeArray(1, false);
  ArrayBody *oldB = b.Body();
  ArrayBody::AddReference(oldB);  // keep b's body alive to read its count
  // Self-assignment must not drop the only reference, which would free the body while it is still
  // in use.
  AssignArrayHandle(&a, &a);
  EXPECT_EQ(ArrayCount(a.Body()), 1u);
  {
    ArrayRef c = CopyArrayHandle(&a);
    EXPECT_EQ(ArrayCount(a.Body()), 2u);
  }
  AssignArrayHandle(&b, &a);
  EXPECT_EQ(b.Body(), a.Body());
  EXPECT_EQ(ArrayCount(a.Body()), 2u);
  // Only the extra reference taken above is left, so the assignment released b's own. The Release
  // below gives up the last one.
  EXPECT_EQ(ArrayCount(oldB), 1u);
  ArrayBody::Release(oldB);
}

TEST(ValueMembers, ObjectIdSettersKeepIdKindsAndAssignReleases) {
  Value ref = Id(kParameterRef, 1);
  // The two setters differ for kObjectIdAlt: SetObjectId() makes it kObjectId, AssignObjectId()
  // keeps it. A parameter reference stays one under SetObjectId().
  ref.SetObjectId(4);
  EXPECT_EQ(ref.kind, kParameterRef);
  EXPECT_EQ(ref.Id(), 4);
  Value alt = Id(kObjectIdAlt, 1);
  alt.SetObjectId(5);
  EXPECT_EQ(alt.kind, kObjectId);
  Value alt2 = Id(kObjectIdAlt, 1);
  alt2.AssignObjectId(6);
  EXPECT_EQ(alt2.kind, kObjectIdAlt);

  Tex shared = TexFromCString("abc");
  Value text;
  text.SetText(shared);
  EXPECT_EQ(shared.Body()->refCount, 2u);
  // Replacing a text by an id must give back the text's reference, so the count falls from 2 to 1.
  text.AssignObjectId(3);
  EXPECT_EQ(text.kind, kObjectId);
  EXPECT_EQ(text.Id(), 3);
  EXPECT_EQ(shared.Body()->refCount, 1u);
}

TEST(ValueMembers, SetTextReplacesAPayloadAndInitKindNullsPointers) {
  test::CleanErrorState clean;
  Value v;
  v.SetArray(MakeArray(2, false));
  Tex t = TexFromCString("xy");
  v.SetText(t);
  v.SetText(t);  // the same text again keeps one reference for v
  EXPECT_EQ(t.Body()->refCount, 2u);
  EXPECT_EQ(TextCharAt(t, 2), 'y');
  EXPECT_EQ(TextCharAt(t, 3), 0);
  EXPECT_EQ(TextCharAt(Tex(), 1), 0);

  // Raw storage, because CopyInto() builds a Value where none exists yet. The copy takes a third
  // reference, and the explicit destructor call returns it before the storage is used again.
  alignas(Value) unsigned char raw[sizeof(Value)];
  auto *copy = reinterpret_cast<Value *>(raw);
  v.CopyInto(copy);
  EXPECT_EQ(t.Body()->refCount, 3u);
  copy->~Value();

  auto *fresh = reinterpret_cast<Value *>(raw);
  // Sets every bit first, so a null pointer afterwards can only come from InitKind().
  fresh->payload.word = ~0ull;
  fresh->InitKind(kOidList);
  EXPECT_EQ(fresh->Pointer(), nullptr);
  fresh->InitKind(kNumber);
  EXPECT_TRUE(fresh->IsNumber());
}

}  // namespace
}  // namespace vosk
