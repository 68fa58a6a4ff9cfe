// Values: reference counting by kind through copy, assignment, release and
// kind changes; boxed References; report objects; typed accessors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/oid_list.h"
#include "runtime/value.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ArrayCount;

using test::Number;

Value ArrayValue(int32_t n) {
  Value v;
  v.SetArray(MakeArray(n, false));
  return v;
}

Value ExprValue() { return test::NewExprValue(2); }

// The local list gives up its reference on return, leaving the Value as sole holder. The
// counted-kind tests rely on this, since they assert a starting count of 1.
Value ListValue() {
  OidList list;
  OidListInsert(5, list);
  Value v;
  SetOidList(v, list);
  return v;
}

// The count word of whatever body a counted Value holds.
int64_t BodyCount(const Value &v) {
  // An array's count goes through ArrayCount because its refCount word can also carry bit 31.
  // Kinds without a case give -1, which matches no count expected here.
  switch (v.kind) {
    case kExpr: return static_cast<ExprNode *>(v.Pointer())->refCount;
    case kArray: return ArrayCount(static_cast<ArrayBody *>(v.Pointer()));
    case kOidList: return static_cast<OidListNode *>(v.Pointer())->refCount;
    case kWarning: return static_cast<ReportObject *>(v.Pointer())->refCount;
    default: return -1;
  }
}

struct CountedKindCase {
  const char *name;
  // A plain function pointer, so each test builds its own fresh value. ArrayValue needs a length
  // and cannot be used directly; the array case wraps it in a lambda without captures, which
  // converts to this type.
  Value (*make)();
};

class CountedKinds : public ::testing::TestWithParam<CountedKindCase> {};

// The count runs 1, 2 with the copy, 3 with the assignment, still 3 after self-assignment, 2 after
// Clear and 1 at the end of the block. Clear leaves kEmpty, so the destructor of assigned does not
// drop a second reference.
TEST_P(CountedKinds, CopyAssignReleaseAndSelfAssignKeepCountsRight) {
  Value original = GetParam().make();
  ASSERT_EQ(BodyCount(original), 1);
  {
    Value copy(original);
    EXPECT_EQ(copy.Pointer(), original.Pointer());
    EXPECT_EQ(BodyCount(original), 2);
    Value assigned = Number(1);
    assigned = original;
    EXPECT_EQ(BodyCount(original), 3);
    assigned = assigned;
    EXPECT_EQ(BodyCount(original), 3);
    assigned.Clear();
    EXPECT_EQ(assigned.kind, kEmpty);
    EXPECT_EQ(BodyCount(original), 2);
  }
  EXPECT_EQ(BodyCount(original), 1);
}

TEST_P(CountedKinds, SetNumberReleasesTheOldPayload) {
  Value original = GetParam().make();
  Value other(original);
  other.SetNumber(2.5);
  EXPECT_EQ(BodyCount(original), 1);
  EXPECT_EQ(ValueAsNumber(other), 2.5);
}

// The last argument turns each case name into the test name suffix, which gtest requires to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CountedKinds,
                         ::testing::Values(CountedKindCase{"Expr", ExprValue}, CountedKindCase{"Array", [] {
                                             return ArrayValue(3);
                                           }},
                                           CountedKindCase{"OidList", ListValue}),
                         [](const auto &info) { return std::string(info.param.name); });

// The source of the assignment lies inside the body that the assignment frees. It must be read and
// its body counted before the old body is released, taking the inner count from 1 to 2 and back to
// 1. Releasing first would take it to 0 and free the array being assigned.
TEST(Value, AssigningAnElementOfTheTargetsOwnArrayKeepsTheElementAlive) {
  Value inner = ArrayValue(2);
  ArrayBody *innerBody = ValueAsArray(inner);
  Value outer = ArrayValue(1);
  SetArrayValueElement(outer, 1, inner);
  inner.Clear();  // the inner array now lives only inside outer
  ASSERT_EQ(ArrayCount(innerBody), 1u);

  outer = *ArrayValueElement(outer, 1);  // outer's old body is freed here
  EXPECT_EQ(outer.Pointer(), innerBody);
  EXPECT_EQ(ArrayCount(innerBody), 1u);
}

TEST(Value, CopiesOfAReferenceAreIndependentBoxes) {
  Value reference = test::Boxed(Number(7));

  Value first(reference);
  Value second;
  second = reference;
  ASSERT_NE(ValueAsReference(first), ValueAsReference(reference));
  ASSERT_NE(ValueAsReference(first), ValueAsReference(second));
  // Writing through one box must not show in the others, whether the copy came from the
  // constructor or from assignment.
  ValueAsReference(first)->SetNumber(1);
  EXPECT_EQ(ValueAsNumber(*ValueAsReference(second)), 7);
  EXPECT_EQ(ValueAsNumber(*ValueAsReference(reference)), 7);
}

TEST(Value, BoxedArraysAreSharedByTheBoxesNotCopied) {
  Value array = ArrayValue(2);
  Value reference = test::Boxed(array);
  {
    Value copy(reference);
    // One reference belongs to array itself, one to the original box and one to the copied box.
    // The copy's end and reference.Clear() each drop one, which leaves 1.
    EXPECT_EQ(ArrayCount(ValueAsArray(array)), 3u);
  }
  reference.Clear();
  EXPECT_EQ(ArrayCount(ValueAsArray(array)), 1u);
}

TEST(Value, ExprNodeReleaseFreesAtZeroAndOtherwiseDrops) {
  const int64_t before = test::LiveEngineRecords();
  Value v = ExprValue();
  auto *node = static_cast<ExprNode *>(v.Pointer());
  // The count goes from 1 to 2 and back to 1, so this release must leave the node alive for the
  // reads that follow.
  ExprNode::AddReference(node);
  ExprNode::Release(node);
  EXPECT_EQ(node->refCount, 1u);
  node->refCount = 0;
  ExprNode::Release(node);  // a node already at 0 is freed by the next release
  // Without this, the destructor of v would release the freed node again.
  v.kind = kEmpty;          // the payload is gone
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

TEST(Value, ArrayCountKeepsBitThirtyOneThroughAddsAndDrops) {
  ArrayRef array = MakeArray(1, false);
  ArrayBody *body = array.Body();
  // With the bit set, the word starts at 0x80000001; five adds give 0x80000006 and five drops
  // bring it back. Adds and drops must change the low part without clearing the bit.
  body->refCount |= 0x80000000u;
  for (int i = 0; i < 5; ++i) ArrayBody::AddReference(body);
  EXPECT_EQ(body->refCount, 0x80000006u);
  for (int i = 0; i < 5; ++i) ArrayBody::Release(body);
  EXPECT_EQ(body->refCount, 0x80000001u);
}

TEST(Value, SetKindKeepsOnlyAnUnchangedBodyKind) {
  Value v = ArrayValue(2);
  ArrayBody *body = ValueAsArray(v);
  // The second holder keeps the body alive once v gives it up, so its count can still be read: 2
  // while the kind is unchanged, 1 after the change to kText.
  Value holder(v);
  v.SetKind(kArray);
  EXPECT_EQ(v.Pointer(), body);
  EXPECT_EQ(ArrayCount(body), 2u);
  v.SetKind(kText);
  EXPECT_EQ(v.kind, kText);
  EXPECT_EQ(v.Pointer(), nullptr);
  EXPECT_EQ(ArrayCount(body), 1u);

  Value number = Number(1.0);
  number.SetKind(kObjectId);  // payload bytes are left for the caller
  double stale;
  // The kind no longer says number, so the raw bytes are copied out instead of going through a
  // typed accessor.
  std::memcpy(&stale, number.payload.bytes, sizeof stale);
  EXPECT_EQ(stale, 1.0);
}

TEST(Value, SetArrayWithTheNullArrayGivesEmpty) {
  Value v = Number(3);
  v.SetArray(NullArray());
  EXPECT_EQ(v.kind, kEmpty);
}

TEST(Value, WarningsStartAtZeroAndDieWithTheirLastValue) {
  int deletions = 0;
  // A report starts at 0, where an array body starts at 1, so SetWarning takes the first
  // reference. It lives on the heap because the last Value to let go deletes it; deleting it here
  // as well would free it twice.
  auto *report = new test::CountedReport(&deletions);
  EXPECT_EQ(report->refCount, 0);
  EXPECT_EQ(report->MemorySize(), 8);
  EXPECT_EQ(report->SubstituteValue()->kind, kNull);
  {
    Value a;
    a.SetWarning(report);
    Value b(a);
    EXPECT_EQ(report->refCount, 2);
  }
  EXPECT_EQ(deletions, 1);
}

TEST(Value, CountedObjectCountSitsRightAfterTheVirtualTablePointer) {
  int deletions = 0;
  test::CountedReport report(&deletions);
  // The offset is measured from the ReportObject base, not from the derived object, since that
  // base is what a Value points to and what CountedObjectHead describes. The report is never put
  // in a Value, so nothing tries to delete this stack object.
  const auto *base = reinterpret_cast<const char *>(static_cast<ReportObject *>(&report));
  EXPECT_EQ(reinterpret_cast<const char *>(&report.refCount) - base, offsetof(CountedObjectHead, refCount));
}

TEST(Value, TypedAccessorsThrowOnTheWrongKindAndLeaveTheValue) {
  const Value number = Number(4);
  EXPECT_THROW(ValueAsObjectId(number), xTypeMismatch);
  EXPECT_THROW(ValueAsArrayRef(number), xTypeMismatch);
  EXPECT_THROW(ValueAsExprNode(number), xTypeMismatch);
  EXPECT_THROW(ValueAsOidList(number), xTypeMismatch);
  EXPECT_THROW(ValueAsReference(number), xTypeMismatch);
  EXPECT_EQ(ValueAsNumber(number), 4);

  Value parameter;
  parameter.kind = kParameterRef;
  parameter.payload.id = 3;
  // The object id accessor takes kParameterRef as well as object ids, reading the same payload.id
  // field, while the number accessor still refuses it.
  EXPECT_EQ(ValueAsObjectId(parameter), 3);
  EXPECT_THROW(ValueAsNumber(parameter), xTypeMismatch);
}

// What a plug-in does with a body the engine made: it sees only the shared
// header, copies and drops Values by its inline rules, and the last drop
// frees the body.
TEST(Value, BodyMadeByTheEngineIsReleasedByHeaderOnlyCode) {
  const int64_t before = test::LiveEngineRecords();
  {
    Value engineMade = ArrayValue(3);
    // The nested list makes the last drop free an element's body too; if only the array were
    // freed, the live count would stay above its starting value.
    SetArrayValueElement(engineMade, 2, ListValue());
    auto pluginSide = [](const Value &argument) {
      Value mine(argument);  // header-only copy
      Value other;
      other = mine;          // header-only assign
      return other;          // survives the call
    };
    // Inside the call the body has three holders: engineMade, mine and other. When mine ends two
    // are left, and clearing engineMade leaves kept alone, so the body dies with it at the closing
    // brace.
    Value kept = pluginSide(engineMade);
    engineMade.Clear();
    EXPECT_EQ(ArrayCount(static_cast<ArrayBody *>(kept.Pointer())), 1u);
  }
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

}  // namespace
}  // namespace vosk
