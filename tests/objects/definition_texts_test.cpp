// Tests of parsing texts in the context of their object and of the
// evaluation context.
#include "objects/definition_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/value.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Module M and variable X inside it are made for every test. What was computed or installed is
// read from the call log of the doubles.
class DefinitionTextsTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    m_ = Make(kClassModule, "M");
    x_ = Make(kClassVariable, "X", m_);
  }
  // Matches the whole logged string, such as "compute X", wherever it stands in the log.
  bool Called(const std::string &call) {
    return std::find(doubles_->calls.begin(), doubles_->calls.end(), call) != doubles_->calls.end();
  }
  ObjectId m_ = 0, x_ = 0;
};

TEST_F(DefinitionTextsTest, EmptyTextEmptiesTheResultAndLeavesTheErrorState) {
  // The error is planted to show that an empty text returns before the error state is cleared. The
  // old result, 4, is emptied nevertheless.
  ReportText("earlier", MessageClass::SyntaxError);
  Value result = NumberOf(4);
  OidList first, second;
  ParseDefinitionText(x_, Tex(), result, first, second);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  EXPECT_TRUE(doubles_->calls.empty());
}

TEST_F(DefinitionTextsTest, ParseRunsInTheObjectsContextAndKeepsTheLexerOnlyAfterAnUnknownName) {
  ReportText("earlier", MessageClass::SyntaxError);
  ObjectId seen = 0;
  // The service is a plain function pointer, so the lambda may capture nothing. It reaches the
  // local variable and the former parser through these statics.
  static ObjectId *seenContext = nullptr;
  seenContext = &seen;
  ObjectStoreServices services = TheObjectStoreServices();
  const auto parse = services.parseWithContext;
  static void (*innerParse)(Value &, OidList &, OidList &) = nullptr;
  innerParse = parse;
  // The wrapper notes the context object while the parse is running, then passes the work on
  // unchanged.
  services.parseWithContext = [](Value &v, OidList &f, OidList &s) {
    *seenContext = ContextObject();
    innerParse(v, f, s);
  };
  InstallObjectStoreServices(services);

  Value result;
  OidList first, second;
  ParseDefinitionText(x_, Text("M + 1"), result, first, second);
  EXPECT_EQ(seen, x_);
  // The context is X only during the parse and is back to 0 afterwards.
  EXPECT_EQ(ContextObject(), 0);
  EXPECT_FALSE(HasErrorClass(MessageClass::SyntaxError));  // cleared first
  EXPECT_EQ(OidListFirst(first), m_);
  EXPECT_EQ(seam::TokenLookupName().Length(), 0);  // the saved lexer state is back

  ParseDefinitionText(x_, Text("Nowhere"), result, first, second);
  EXPECT_TRUE(HasErrorClass(MessageClass::UnknownNameError));
  // After a good parse the lexer's lookup name is empty again. After an unknown name it is kept,
  // so the caller can still read which name failed.
  EXPECT_EQ(std::string(seam::TokenLookupName().View()), "NOWHERE");
}

TEST_F(DefinitionTextsTest, StoredResultTextBecomesTheCachedResult) {
  // Definition and stored result differ on purpose. A result of 7 comes from "3 + 4", whereas
  // computing X would have given 5 and logged a call.
  SetTextAttribute(x_, kAttrDefinitionText, Text("5"));
  SetTextAttribute(x_, kAttrResult, Text("3 + 4"));
  ParseStoredResults(x_);
  const Value result = GetAttributeCopy(x_, kAttrResult);
  ASSERT_EQ(result.kind, kNumber);
  EXPECT_EQ(ValueAsNumber(result), 7.0);
  EXPECT_EQ(GetAttributeCopy(x_, kAttrDefinition).kind, kNumber);
  EXPECT_FALSE(Called("compute X"));
}

TEST_F(DefinitionTextsTest, FailingStoredResultIsComputedFromTheDefinition) {
  SetTextAttribute(x_, kAttrResult, Text("M"));  // a module has no value
  // The hook fails with an evaluation error and no value, so the stored text "M" yields nothing
  // usable and X has to be computed instead.
  doubles_->objectValue = [](ObjectId, Value &v) {
    ReportText("no value", MessageClass::EvaluationError);
    v.Clear();
  };
  ParseTextAttribute(x_, kAttrResult, true);
  EXPECT_TRUE(Called("compute X"));
}

TEST_F(DefinitionTextsTest, StoredElementListIsIndexedByItsObject) {
  SetTextAttribute(x_, kAttrElementList, Text("LIST(1, 2)"));
  ParseTextAttribute(x_, kAttrElementList, false);
  const Value list = GetAttributeCopy(x_, kAttrElementList);
  ASSERT_EQ(list.kind, kArray);
  EXPECT_EQ(ArrayKind(list), kByIndex);
  // The list is indexed by X itself and not by some other object. The flag for parsing a stored
  // result must be back at 0 afterwards.
  EXPECT_EQ(ArrayIndexOid(list), x_);
  EXPECT_EQ(ParsingStoredResult(), 0);

  // Another call is kept as the call: its arguments are not the elements.
  SetTextAttribute(x_, kAttrElementList, Text("HOLD(1, 2)"));
  ParseTextAttribute(x_, kAttrElementList, false);
  const Value call = GetAttributeCopy(x_, kAttrElementList);
  ASSERT_EQ(call.kind, kArray);
  EXPECT_EQ(ArrayKind(call), kTupleOfBuiltin);
}

TEST_F(DefinitionTextsTest, StoredNameListBecomesAListWithInverseLinks) {
  const ObjectId a = Make(kClassVariable, "A", m_);
  const ObjectId b = Make(kClassVariable, "B", m_);
  // The text is read as pairs of a class word and a name. "Gone" names nothing and is skipped. The
  // list comes out as A, B although the text names B first, and each object found gets a link back
  // to X.
  SetTextAttribute(x_, kAttrNamedObjects, Text("Variable B, Variable Gone, Variable A"));
  ParseStoredResults(x_);
  EXPECT_EQ(ListAt(x_, kAttrNamedObjects), (std::vector<ObjectId>{a, b}));
  EXPECT_EQ(ListAt(a, kAttrNamedBy), (std::vector<ObjectId>{x_}));
  EXPECT_EQ(ListAt(b, kAttrNamedBy), (std::vector<ObjectId>{x_}));

  SetTextAttribute(x_, kAttrSelfNamedObjects, Text("Word Nothing"));
  ParseNameListAttribute(x_, kAttrSelfNamedObjects, true);
  EXPECT_EQ(TextAt(x_, kAttrSelfNamedObjects), "Word Nothing");  // names no object: the text stays
}

TEST_F(DefinitionTextsTest, ReferenceObjectStoredWithItsTargetAsDefinition) {
  const ObjectId target = Make(kClassVariable, "T", m_);
  const ObjectId r = Make(kClassAlias, "R", m_);
  // The target is stored under the definition attribute. Parsing sets it as the target of R and
  // enters R among the target's referents.
  SetAttribute(r, kAttrDefinition, ObjectIdValue(target));
  ParseStoredResults(r);
  EXPECT_EQ(GetAttributeCopy(r, kAttrTarget).Id(), target);
  EXPECT_EQ(ListAt(target, kAttrReferents), (std::vector<ObjectId>{r}));

  const ObjectId r2 = Make(kClassAlias, "R2", m_);
  // The lower-case "t" finds the object T, so the text is replaced by an object id. A name that
  // finds nothing, such as "Gone", stays as text.
  SetTextAttribute(r2, kAttrTarget, Text("t"));
  ParseReferenceText(r2);
  EXPECT_EQ(GetAttributeCopy(r2, kAttrTarget).kind, kObjectId);
  SetTextAttribute(r2, kAttrTarget, Text("Gone"));
  ParseReferenceText(r2);
  EXPECT_EQ(TextAt(r2, kAttrTarget), "Gone");
}

TEST_F(DefinitionTextsTest, MessagesNameTheContextObject) {
  EXPECT_EQ(ServiceContextObjectName(), "");
  SetContextObject(x_);
  EXPECT_EQ(ServiceContextObjectName(), "X");
  // The context object is shared state, so it is put back to 0 for whatever runs next.
  SetContextObject(0);
}

TEST_F(DefinitionTextsTest, SelfResolvesToTheObjectBeingComputed) {
  const ObjectId self = BuiltinOid(kClassReservedWord, kReservedWordSelf);
  // With no object being computed, Self resolves to 0.
  EXPECT_EQ(ResolveSelf(self), 0);
  SetCurrentEvalObject(x_);
  EXPECT_EQ(ResolveSelf(self), x_);
  EXPECT_EQ(ResolveSelf(m_), m_);
  // This attribute has the same number as the reserved word Self but another class. It is returned
  // as it is, so the number alone does not make an object Self.
  EXPECT_EQ(ResolveSelf(BuiltinOid(kClassAttribute, kReservedWordSelf)), BuiltinOid(kClassAttribute, 37));
  SetCurrentEvalObject(0);
}

}  // namespace
}  // namespace vosk::test
