// Tests of the relation lists: invalidation, module relations, reference
// targets, dependency paths and the cycle check.
#include "objects/dependency_lists.h"

#include <gtest/gtest.h>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/string_list_catalogue.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Four variables, A to D, share module M and start without definitions. Each test links them
// through Define or by hand and then checks both ends of the relation, since every link is held in
// two lists.
class DependencyListsTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    m_ = Make(kClassModule, "M");
    a_ = Make(kClassVariable, "A", m_);
    b_ = Make(kClassVariable, "B", m_);
    c_ = Make(kClassVariable, "C", m_);
    d_ = Make(kClassVariable, "D", m_);
  }
  // Both kinds of result are planted, because invalidation has to empty the two together.
  void GiveResults(ObjectId x) {
    SetAttribute(x, kAttrResult, NumberOf(1));
    SetAttribute(x, kAttrProbResult, NumberOf(2));
  }
  bool HasResults(ObjectId x) {
    return GetAttributeCopy(x, kAttrResult).kind != kEmpty && GetAttributeCopy(x, kAttrProbResult).kind != kEmpty;
  }
  // Not the opposite of HasResults: an object with just one of its two results fails both tests,
  // so a half-done invalidation is noticed.
  bool HasNoResults(ObjectId x) {
    return GetAttributeCopy(x, kAttrResult).kind == kEmpty && GetAttributeCopy(x, kAttrProbResult).kind == kEmpty;
  }
  ObjectId m_ = 0, a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_F(DependencyListsTest, DefinitionListsAreKeptInBothDirections) {
  Define(b_, "A + D");
  Define(c_, "B");
  EXPECT_EQ(ListAt(b_, kAttrInputs), (std::vector<ObjectId>{a_, d_}));
  EXPECT_EQ(ListAt(a_, kAttrDependants), (std::vector<ObjectId>{b_}));
  EXPECT_EQ(ListAt(b_, kAttrDependants), (std::vector<ObjectId>{c_}));
  // Detaching B empties its own inputs and also takes B out of the dependants of A and of D.
  DetachAttribute17Links(b_);
  EXPECT_TRUE(ListAt(b_, kAttrInputs).empty());
  EXPECT_TRUE(ListAt(a_, kAttrDependants).empty());
  EXPECT_TRUE(ListAt(d_, kAttrDependants).empty());
}

TEST_F(DependencyListsTest, InvalidationEmptiesResultsOfDependantsOnly) {
  // B uses A and C uses B, while D stands apart. Starting from A, the walk empties A itself, B and
  // C, and leaves D's results.
  Define(b_, "A");
  Define(c_, "B + 1");
  Define(d_, "7");
  for (ObjectId x : {a_, b_, c_, d_}) GiveResults(x);
  InvalidateAllDependents(a_);
  for (ObjectId x : {a_, b_, c_}) EXPECT_TRUE(HasNoResults(x)) << x;
  EXPECT_TRUE(HasResults(d_));
}

TEST_F(DependencyListsTest, StopWordShieldsTheObjectAndItsDependants) {
  Define(b_, "A");
  Define(c_, "B");
  const std::string stop(ObjectName(BuiltinOid(kClassReservedWord, kReservedWordStopInvalidation)).LowerTail().View());
  // The stop is set on B alone. C keeps its results too, since it is reached from A only through
  // B.
  SetTextAttribute(b_, kAttrInvalidationStop, Text(stop.c_str()));
  for (ObjectId x : {a_, b_, c_}) GiveResults(x);
  InvalidateAllDependents(a_);
  EXPECT_TRUE(HasNoResults(a_));
  EXPECT_TRUE(HasResults(b_));
  EXPECT_TRUE(HasResults(c_));
}

TEST_F(DependencyListsTest, SecondDefinitionClosingACycleIsRefused) {
  const ObjectId other = Make(kClassModule, "OTHER");
  // The module relation is planted by hand in both directions. The refused definition must remove
  // it again from M and from OTHER.
  AddToAttributeList(m_, kAttrModuleRelations, other);
  AddToAttributeList(other, kAttrModuleUsers, m_);
  Define(a_, "B");
  TakeOutput();
  Define(b_, "A");
  // A already uses B, so B defined as A closes the path B-A-B. B keeps neither a definition nor
  // inputs, and A loses no definition of its own.
  EXPECT_NE(TakeOutput().find("B-A-B"), std::string::npos);
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  EXPECT_EQ(GetAttributeCopy(b_, kAttrDefinition).kind, kEmpty);
  EXPECT_TRUE(ListAt(b_, kAttrInputs).empty());
  EXPECT_TRUE(ListAt(b_, kAttrOtherInputs).empty());
  EXPECT_TRUE(ListAt(a_, kAttrDependants).empty());
  EXPECT_TRUE(ListAt(m_, kAttrModuleRelations).empty());
  EXPECT_TRUE(ListAt(other, kAttrModuleUsers).empty());
  EXPECT_EQ(GetAttributeCopy(a_, kAttrDefinition).kind, kObjectId);  // the first definition stands
}

TEST_F(DependencyListsTest, IterateDependsOnlyThroughItsFirstAndFourthArguments) {
  Define(a_, "B");
  // A uses B, yet B may name A as second and third argument, as these do not count for the cycle
  // check.
  Define(b_, "ITERATE(1, A, A, 2)");
  EXPECT_FALSE(HasErrorClass(MessageClass::SyntaxError));
  EXPECT_NE(GetAttributeCopy(b_, kAttrDefinition).kind, kEmpty);

  // Here A is the fourth argument, which does count: defining A as C closes a cycle through C and
  // is refused.
  Define(c_, "ITERATE(1, 2, 3, A)");
  Define(a_, "C");
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
}

TEST_F(DependencyListsTest, RecursiveFunctionIsNoCycle) {
  const ObjectId f = Make(kClassUserFunction, "F", m_);
  // The parameters are set directly, so that the call F(1) can be parsed. The recursive mark is
  // what lets F use A while A calls F.
  SetAttribute(f, kAttrParameters, NumberOf(1));
  SetAttribute(f, kAttrRecursive, NumberOf(1));
  Define(f, "A");
  Define(a_, "F(1)");
  EXPECT_FALSE(HasErrorClass(MessageClass::SyntaxError));
}

TEST_F(DependencyListsTest, DependencyPathNamesTheDependantFirst) {
  Define(a_, "B");
  TakeOutput();
  // A uses B, so a path runs from A to B. Finding it also writes the report and sets a syntax
  // error, hence the clearing before the opposite direction is tried, which must leave no error.
  EXPECT_TRUE(FindDependencyPath(a_, b_));
  const std::string out = TakeOutput();
  const std::string report = LoadListString(kDefinitionCycle) + "A-B.\r\n";
  // Only the end of the output is compared, so other text may come before the report.
  EXPECT_EQ(out.substr(out.size() - report.size()), report);
  ClearErrorState();
  EXPECT_FALSE(FindDependencyPath(b_, a_));
  EXPECT_FALSE(HasErrorClass(MessageClass::SyntaxError));
}

TEST_F(DependencyListsTest, ModuleRelationsAreBuiltOnDemand) {
  const ObjectId n = Make(kClassModule, "N");
  const ObjectId y = Make(kClassVariable, "Y", n);
  Define(b_, "A");
  // A and B both lie in M, so the link between them gives no module relation. Y lies in N, so C's
  // definition does, and the next request for the list finds it.
  EXPECT_TRUE(ModuleRelationList(m_).IsEmpty());
  Define(c_, "Y");
  const OidList relations = ModuleRelationList(m_);
  EXPECT_EQ(ListAt(m_, kAttrModuleRelations), (std::vector<ObjectId>{n}));
  EXPECT_EQ(ListAt(n, kAttrModuleUsers), (std::vector<ObjectId>{m_}));
  EXPECT_EQ(OidListFirst(relations), n);
  // Detaching works on both ends: M loses its relation to N, and N loses M as a user.
  DetachAttribute19Links(m_);
  EXPECT_TRUE(ListAt(m_, kAttrModuleRelations).empty());
  EXPECT_TRUE(ListAt(n, kAttrModuleUsers).empty());
  (void)y;
}

TEST_F(DependencyListsTest, DeletingATargetEmptiesItsReferenceObjects) {
  const ObjectId r = Make(kClassAlias, "R", m_);
  SetAttribute(r, kAttrTarget, ObjectIdValue(a_));
  AddToAttributeList(a_, kAttrReferents, r);
  // Called on the target, this empties the target attribute of R as well as the list of referents.
  UnlinkReferenceTarget(a_);
  EXPECT_EQ(GetAttributeCopy(r, kAttrTarget).kind, kEmpty);
  EXPECT_TRUE(ListAt(a_, kAttrReferents).empty());

  SetAttribute(r, kAttrTarget, ObjectIdValue(b_));
  AddToAttributeList(b_, kAttrReferents, r);
  // Called on the reference object, the same function takes R out of the referents of B.
  UnlinkReferenceTarget(r);
  EXPECT_TRUE(ListAt(b_, kAttrReferents).empty());
}

TEST_F(DependencyListsTest, FormNodeLinksCountUnlessDefinedAsOne) {
  const ObjectId node = Make(kClassFormNode, "FN1", m_);
  AddToAttributeList(a_, kAttrReferents, node);
  // 1.2 counts as one, so the value is brought to a whole number before it is compared. With 2 the
  // link counts.
  SetAttribute(node, kAttrDefinition, NumberOf(1.2));
  EXPECT_FALSE(CheckAttribute42Links(a_));
  SetAttribute(node, kAttrDefinition, NumberOf(2));
  EXPECT_TRUE(CheckAttribute42Links(a_));
}

TEST_F(DependencyListsTest, ModuleChainAdmitsOneLevelBelowOnlyThroughDependants) {
  // System variable 42 reads as 1 here and every other one as 0.
  doubles_->systemVariable = [](int32_t n) { return n == 42 ? 1.0 : 0.0; };
  const ObjectId sub = Make(kClassModule, "SUB", m_);
  const ObjectId z = Make(kClassVariable, "Z", sub);
  const ObjectId elsewhere = Make(kClassModule, "ELSEWHERE");
  const ObjectId y = Make(kClassVariable, "Y", elsewhere);
  EXPECT_TRUE(InModuleChain(a_, m_));
  EXPECT_FALSE(InModuleChain(y, m_));
  EXPECT_FALSE(InModuleChain(z, m_));
  // Z lies in SUB, one level below M. It is refused until SUB lists it among its dependants, and
  // from then on it passes for M.
  AddToAttributeList(sub, kAttrDependants, z);
  EXPECT_TRUE(InModuleChain(z, m_));
  // Module 0 sets no limit: Y passes although its module has no tie to M.
  EXPECT_TRUE(InModuleChain(y, 0));
}

// A reset unmarks every object however many resets came before: a mark
// made long ago must not pass for one of the current walk when the count
// of resets wraps.
TEST_F(DependencyListsTest, ResetUnmarksEveryObjectAcrossManyResets) {
  // The marks are kept by id, so plain numbers will do and no objects are made.
  const ObjectId a = 5;
  const ObjectId b = 6;
  ResetVisitMarks();
  MarkVisited(a);
  // 200000 resets pass 65536 three times, so a 16-bit count would wrap three times and come back
  // to the value under which A was marked.
  for (int i = 0; i < 200000; ++i) {
    ResetVisitMarks();
    ASSERT_FALSE(IsVisited(a)) << "after reset " << i;
    // B is marked on even passes only. That checks that a fresh mark holds on its own pass and is
    // gone on the odd pass after it.
    if (i % 2 == 0) MarkVisited(b);
    ASSERT_EQ(IsVisited(b), i % 2 == 0) << "after reset " << i;
  }
  AllocateVisitMarks();
  // A was last marked before all the resets, yet right after the allocation it reads as visited.
  // Id 0 does not.
  EXPECT_TRUE(IsVisited(a));
  EXPECT_FALSE(IsVisited(0));
}

}  // namespace
}  // namespace vosk::test
