// Tests of the per-object attribute lists and their setters.
#include "objects/attribute_store.h"

#include <gtest/gtest.h>

#include "objects/attribute_numbers.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/value.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Each test starts with a fresh variable X and writes to its attributes through the setters, then
// reads back the node list, a copied value or the log of upkeep calls. SetUp turns on recording in
// the doubles, so every upkeep shows up in that log as text such as "upkeep X 11". A test that
// cares about the log takes it once to drop what its preparation caused, and takes it again after
// the write under test. Other tests switch the doubles to non-interactive, because some setters
// store differently then.
class AttributeStoreTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    x_ = Make(kClassVariable, "X");
    doubles_->recordUpkeep = true;
  }
  // Walks the nodes as they are linked and does not sort, so a wrong insertion order shows up in
  // the result.
  std::vector<int32_t> Numbers() const {
    std::vector<int32_t> numbers;
    for (AttributeNode *n = AttributeList(x_); n != nullptr; n = n->next) numbers.push_back(n->number);
    return numbers;
  }
  // Swapping with an empty vector hands over the calls and clears the log in one step, so each
  // take holds just what came after the previous one.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(doubles_->calls);
    return calls;
  }
  ObjectId x_ = 0;
};

TEST_F(AttributeStoreTest, ListStaysAscendingAndEmptiedAttributesKeepTheirNode) {
  // Written out of order on purpose: 4 has to go in before 30, and 11 between the two.
  for (int32_t n : {30, 4, 11}) SetAttribute(x_, n, NumberOf(n));
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{4, 11, 30}));

  // Storing an empty value keeps the node of 11. A value read cannot tell that from 12, which was
  // never stored, so the node itself is looked up as well.
  SetAttribute(x_, 11, Value());
  EXPECT_EQ(GetAttributeCopy(x_, 11).kind, kEmpty);
  EXPECT_EQ(GetAttributeCopy(x_, 12).kind, kEmpty);
  EXPECT_NE(FindAttributeNode(x_, 11), nullptr);
  RemoveAttribute(x_, 11);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{4, 30}));
  EXPECT_EQ(ValueAsNumber(GetAttributeCopy(x_, 30)), 30.0);
}

TEST_F(AttributeStoreTest, TimesReadFromTheRecordInSeconds) {
  // The record counts in thousandths of a second, so 1500 reads as 1.5 and 250 as 0.25. Reading
  // them makes no attribute node, as the last check shows.
  TheObjectMap().Peek(x_)->timeWithChildren = 1500;
  TheObjectMap().Peek(x_)->selfTime = 250;
  EXPECT_DOUBLE_EQ(ValueAsNumber(GetAttributeCopy(x_, kAttrTimeWithChildren)), 1.5);
  EXPECT_DOUBLE_EQ(ValueAsNumber(GetAttributeCopy(x_, kAttrSelfTime)), 0.25);
  EXPECT_EQ(AttributeList(x_), nullptr);
}

TEST_F(AttributeStoreTest, MissingObjectReadsEmptyAndIsNeverWritten) {
  const ObjectId missing = 9000;
  // The two times come from the record itself, so without a record the read throws. An ordinary
  // number such as 11 reads as empty instead.
  EXPECT_THROW(GetAttributeCopy(missing, kAttrTimeWithChildren), xNullDereference);
  EXPECT_THROW(GetAttributeCopy(missing, kAttrSelfTime), xNullDereference);
  EXPECT_EQ(GetAttributeCopy(missing, 11).kind, kEmpty);
  TakeCalls();
  SetAttribute(missing, 11, NumberOf(1));
  SetTextAttribute(missing, 11, Text("t"));
  AddToAttributeList(missing, 16, x_);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_FALSE(HasErrorClass(MessageClass::ResourceError));
}

TEST_F(AttributeStoreTest, EmptyTextRunsUpkeepWithEmptyThenRemovesTheNode) {
  SetTextAttribute(x_, kAttrTitle, Text("Title"));
  TakeCalls();
  SetTextAttribute(x_, kAttrTitle, Tex());
  // The log holds one upkeep for the emptied title, so taking the node away afterwards adds no
  // second one.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"upkeep X 11"}));
  EXPECT_EQ(FindAttributeNode(x_, kAttrTitle), nullptr);

  // The kind says array but no array was attached. Such a value counts as nothing to store, so the
  // node of 40 goes although the kind is not kEmpty.
  Value nullArray;
  nullArray.SetKind(kArray);
  SetAttribute(x_, 40, NumberOf(1));
  SetOrRemoveAttribute(x_, 40, nullArray);
  EXPECT_EQ(FindAttributeNode(x_, 40), nullptr);
}

TEST_F(AttributeStoreTest, ContentsTextFromFilesGoesToAttribute28) {
  doubles_->interactive = false;
  SetTextAttribute(x_, kAttrContents, Text("A, B"));
  EXPECT_EQ(TextAt(x_, kAttrContentsText), "A, B");
  EXPECT_EQ(FindAttributeNode(x_, kAttrContents), nullptr);
}

TEST_F(AttributeStoreTest, NothingIsStoredAsTextOnceAborted) {
  AbortQuietly();
  SetTextAttribute(x_, kAttrTitle, Text("t"));
  // Looks for the node rather than the value, because an emptied node left behind would read the
  // same as none.
  EXPECT_EQ(FindAttributeNode(x_, kAttrTitle), nullptr);
  SetAttribute(x_, kAttrTitle, TextOf("t"));  // the plain setter still stores
  EXPECT_EQ(TextAt(x_, kAttrTitle), "t");
}

TEST_F(AttributeStoreTest, DefinitionTextIsBalancedOnlyWhileInteractive) {
  // Two brackets are open at the end of the text, so two closing ones are appended.
  SetAttribute(x_, kAttrDefinitionText, TextOf("f(a, (b"));
  EXPECT_EQ(TextAt(x_, kAttrDefinitionText), "f(a, (b))");
  doubles_->interactive = false;
  SetAttribute(x_, kAttrCheckText, TextOf("f(a, (b"));
  EXPECT_EQ(TextAt(x_, kAttrCheckText), "f(a, (b");
}

TEST_F(AttributeStoreTest, RecursiveAttributeStoresTheEvaluatedText) {
  // The setter evaluates text for this attribute before storing it, so "1+2" arrives as the number
  // 3.
  SetAttribute(x_, kAttrRecursive, TextOf("1+2"));
  const Value stored = GetAttributeCopy(x_, kAttrRecursive);
  ASSERT_EQ(stored.kind, kNumber);
  EXPECT_EQ(ValueAsNumber(stored), 3.0);
  // A name that stands for no object must not leave an error class set by that evaluation.
  SetAttribute(x_, kAttrRecursive, TextOf("Nowhere"));
  EXPECT_EQ(EngineErrorState().classBits, 0);
  // StoreAttribute goes past the evaluation, so here the text itself is kept.
  StoreAttribute(x_, kAttrRecursive, TextOf("1+2"));
  EXPECT_EQ(TextAt(x_, kAttrRecursive), "1+2");
}

TEST_F(AttributeStoreTest, ListEditsRunUpkeepOnlyWhenSomethingIsStored) {
  AddToAttributeList(x_, 16, 600);
  AddToAttributeList(x_, 16, 560);
  EXPECT_EQ(ListAt(x_, 16), (std::vector<ObjectId>{560, 600}));
  TakeCalls();
  // 600 is already a member, so nothing is stored and no upkeep runs.
  AddToAttributeList(x_, 16, 600);
  EXPECT_TRUE(TakeCalls().empty());
  // Removal is not symmetric with adding: 700 is no member, yet the list is stored again and
  // upkeep runs once.
  RemoveFromAttributeList(x_, 16, 700);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"upkeep X 16"}));
  RemoveFromAttributeList(x_, 16, 560);
  EXPECT_EQ(ListAt(x_, 16), (std::vector<ObjectId>{600}));

  RemoveFromAttributeList(x_, kAttrTitle, 600);  // absent: nothing
  EXPECT_EQ(EngineErrorState().classBits, 0);
  // A number in place of a list is an internal error, whereas the absent attribute just before was
  // passed over without one.
  SetAttribute(x_, kAttrTitle, NumberOf(2));
  RemoveFromAttributeList(x_, kAttrTitle, 600);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
}

TEST_F(AttributeStoreTest, ListAddedToIsNotChangedThroughACopyTakenBefore) {
  AddToAttributeList(x_, 16, 600);
  // 560 sorts before 600, so the edit changes the head of the list. Had it relinked the nodes that
  // this copy points to, the copy would show the new member too.
  const Value before = GetAttributeCopy(x_, 16);
  AddToAttributeList(x_, 16, 560);
  EXPECT_EQ(static_cast<OidListNode *>(before.Pointer())->id, 600);
  EXPECT_EQ(static_cast<OidListNode *>(before.Pointer())->next, nullptr);
}

// Adds at either end, in the middle and again, and removals of the first and
// of a middle member: the list stays the ascending set, and a copy of the
// value taken before each edit keeps what it held.
TEST_F(AttributeStoreTest, ListEditsAtEitherEndKeepTheSetAndEarlierCopies) {
  // The steps build on one another, so each expected list depends on all the steps before it and
  // their order matters.
  struct Step {
    bool add;
    ObjectId member;
    std::vector<ObjectId> expected;
  } const steps[] = {
      {true, 600, {600}},           {true, 560, {560, 600}},           {true, 700, {560, 600, 700}},
      {true, 650, {560, 600, 650, 700}}, {true, 600, {560, 600, 650, 700}}, {true, 800, {560, 600, 650, 700, 800}},
      {false, 560, {600, 650, 700, 800}}, {true, 500, {500, 600, 650, 700, 800}},
      {false, 700, {500, 600, 650, 800}}, {true, 900, {500, 600, 650, 800, 900}},
  };
  for (const Step &step : steps) {
    const std::vector<ObjectId> before = ListAt(x_, 16);
    // Has to stay alive across the edit, since its nodes are walked afterwards. Before the first
    // step nothing is stored, so both this and the list read as empty.
    const Value held = GetAttributeCopy(x_, 16);
    if (step.add) AddToAttributeList(x_, 16, step.member);
    else RemoveFromAttributeList(x_, 16, step.member);
    EXPECT_EQ(ListAt(x_, 16), step.expected) << step.member;
    std::vector<ObjectId> kept;
    for (auto *n = static_cast<OidListNode *>(held.Pointer()); n != nullptr; n = n->next) kept.push_back(n->id);
    EXPECT_EQ(kept, before) << step.member;
  }
  // Without a copy held, appending at the tail goes on in place and gives
  // the same list as the copying path.
  for (ObjectId id = 1000; id < 1010; ++id) AddToAttributeList(x_, 16, id);
  // The last step leaves five members, and ten more are appended.
  EXPECT_EQ(ListAt(x_, 16).size(), 15u);
  EXPECT_EQ(ListAt(x_, 16).back(), 1009);
}

TEST_F(AttributeStoreTest, FreeAttributeListRunsNoUpkeep) {
  SetAttribute(x_, 11, TextOf("a"));
  SetAttribute(x_, 12, NumberOf(1));
  TakeCalls();
  FreeAttributeList(x_);
  EXPECT_EQ(AttributeList(x_), nullptr);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AttributeStoreTest, Flag86IsInheritedAndAnsweredForAnAliasTarget) {
  // Y lies two levels below OUTER, so a flag set there must be found through INNER, and for the
  // alias through its target first.
  const ObjectId outer = Make(kClassModule, "OUTER");
  const ObjectId inner = Make(kClassModule, "INNER", outer);
  const ObjectId y = Make(kClassVariable, "Y", inner);
  const ObjectId alias = Make(kClassAlias, "AL");
  SetAttribute(alias, kAttrTarget, ObjectIdValue(y));
  struct Case {
    Value flag;
    bool expected;
  };
  // The empty value at the end stands for a flag that is not set anywhere up the chain, which
  // answers false.
  const Case cases[] = {{TextOf("Yes"), true}, {TextOf("true"), true}, {TextOf("1"), true},
                        {TextOf("no"), false}, {TextOf("0"), false},   {NumberOf(2), true},
                        {NumberOf(0), false},  {Value(), false}};
  for (const Case &c : cases) {
    SetAttribute(outer, kAttrInheritedFlag, c.flag);
    EXPECT_EQ(FlagAttribute86(y), c.expected);
    EXPECT_EQ(FlagAttribute86(alias), c.expected);
  }
  // The nearest module wins: "no" on INNER ends the search before "Yes" on OUTER is reached. X was
  // not made inside OUTER and gets no flag from it.
  SetAttribute(inner, kAttrInheritedFlag, TextOf("no"));
  SetAttribute(outer, kAttrInheritedFlag, TextOf("Yes"));
  EXPECT_FALSE(FlagAttribute86(y));
  EXPECT_FALSE(FlagAttribute86(x_));
}

TEST_F(AttributeStoreTest, AttributeNotNoIsFalseOnlyForNo) {
  EXPECT_TRUE(AttributeNotNo(x_, 31));
  // Empty text removes the node, so the second round is the absent attribute again and still
  // answers true.
  for (const char *text : {"Yes", ""}) {
    SetTextAttribute(x_, 31, Text(text));
    EXPECT_TRUE(AttributeNotNo(x_, 31)) << text;
  }
  SetTextAttribute(x_, 31, Text("no"));
  EXPECT_FALSE(AttributeNotNo(x_, 31));
}

}  // namespace
}  // namespace vosk::test
