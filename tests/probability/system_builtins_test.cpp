// The system built-ins and the attribute functions on a running engine:
// correlations and TruncateBelow against references computed here from
// their formulas, ReorderIndexes' nesting, IndexElement's positions, the
// operand checks of "att Of obj := expr" and the cumulate group after a
// user break.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "evaluator/builtin_families.h"
#include "functions/probability/attribute_assignment.h"
#include "functions/probability/cumulate_group.h"
#include "functions/probability/hidden_definition_report.h"
#include "functions/probability/index_functions.h"
#include "functions/probability/sample_correlation.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/truncate_below.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/numeric_kernel.h"
#include "runtime/tex.h"
#include "support/evaluator_values.h"
#include "support/host_api_fixture.h"
#include "support/value_fixtures.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::LevelId;
using test::NumberIn;
using test::TextOf;

// Passed to BuiltinOid with an attribute number to get the object id by which an operand names
// that attribute.
constexpr int32_t kAttributeCategory = 2;

Value Num(double x) { return test::Number(x); }

// Wraps an object id as a value, the form in which the built-ins below receive indexes, attributes
// and objects.
Value Id(ObjectId id) {
  Value v;
  v.AssignObjectId(id);
  return v;
}

Value SampleOf(const std::vector<double> &xs) {
  std::vector<Value> elements;
  for (double x : xs) elements.push_back(Num(x));
  return Level(kRunIndexOid, elements);
}

double Mean(const std::vector<double> &xs) {
  double s = 0;
  for (double x : xs) s += x;
  return s / static_cast<double>(xs.size());
}

// The means are taken first and the products of deviations second. No divisor is needed because n
// cancels between the numerator and the root. Both vectors must have the same length, and neither
// may be constant, or the result is 0 / 0.
double TwoPassPearson(const std::vector<double> &x, const std::vector<double> &y) {
  const double mx = Mean(x), my = Mean(y);
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// Ranks from 1, tied values all taking the lowest rank of their group.
std::vector<double> FirstRanks(const std::vector<double> &x) {
  std::vector<double> ranks;
  // A rank is one more than the number of strictly smaller values: {3, 1, 3} gives 2, 1, 2, where
  // averaged ranks would give 2.5 for the ties.
  for (double a : x) ranks.push_back(1.0 + static_cast<double>(std::count_if(x.begin(), x.end(), [&](double b) { return b < a; })));
  return ranks;
}

// Linear interpolation over the positions 0, 1/(n-1), ..., 1 of the sorted
// sample.
double Fractile(const std::vector<double> &sorted, double p) {
  // For five values and p = 0.6 the position is 2.4, which is 0.4 of the way from the third value
  // to the fourth. The sample must be sorted and not empty, since size() - 1 would wrap around.
  const double position = p * static_cast<double>(sorted.size() - 1);
  const size_t i = std::min(static_cast<size_t>(position), sorted.size() - 1);
  // At p = 1 there is no right-hand neighbour to interpolate towards.
  if (i + 1 >= sorted.size()) return sorted.back();
  return sorted[i] + (position - static_cast<double>(i)) * (sorted[i + 1] - sorted[i]);
}

// The median of x given x >= y, from the interpolated probability of y.
double TruncatedMedian(std::vector<double> x, double y) {
  // x is passed by value, so sorting it leaves the caller's sample in its drawn order.
  std::sort(x.begin(), x.end());
  // lo ends as the largest value below y and hi as the smallest at or above it, the two neighbours
  // between which y is interpolated.
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  double below = 0, above = 0;
  for (double v : x) {
    if (v < y) {
      lo = std::max(lo, v);
      ++below;
    } else {
      hi = std::min(hi, v);
      ++above;
    }
  }
  const double n = below + above;
  // With nothing below y the probability stays 0, and the result is the ordinary median.
  double p = 0;
  if (below > 0) {
    // For {1, 2, 3, 4} and y = 2.5, t is 0.5 and p = 0.5 * 0.75 + 0.5 * 0.5 = 0.625. When every
    // value is below y, hi is infinite, t becomes 0 and p is 1, which leads to the largest value.
    const double t = (y - lo) / (hi - lo);
    p = t * (1 - (above - 1) / n) + (1 - t) * below / n;
  }
  // Half of the probability remaining above p lies beyond (p + 1) / 2. With p = 0.625 that is
  // 0.8125, at position 2.4375, which gives 3.4375.
  return Fractile(x, (p + 1) / 2);
}

// Runs each test against a started engine with an empty model M. Tests define objects through
// commands, look up their ids with Named and then call the built-ins directly, so both routes work
// on the same engine state.
class SystemBuiltinsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
    // engine or a model.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    SetIdentifierLookupMode(2);
    Drain();
  }
  void Send(const std::string &command) {
    QuorvelEngine_SendCommand(handle_, command.c_str());
    // A failure here returns from Send only, not from the test that called it. The output is
    // drained afterwards, so a later search of the output does not find messages of the set-up
    // commands.
    ASSERT_EQ(QuorvelEngine_GetError(handle_), 0) << command << "\n" << Drain();
    Drain();
  }
  static ObjectId Named(const std::string &name) {
    NameText n;
    n.Assign(name.c_str());
    // The name is put into upper case before the lookup, so callers can write it as it stands in
    // the command.
    return FindObjectByName(UppercaseNameText(n));
  }
  std::vector<double> Uniforms(size_t n, double low, double high) {
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) xs.push_back(std::uniform_real_distribution<double>(low, high)(random_));
    return xs;
  }
  // A fixed seed, and a new fixture for each test, make the numbers independent of the order in
  // which tests run. The standard does not fix what its distributions return, so the tests compute
  // their references from the drawn values.
  std::mt19937 random_{47};
};

TEST_F(SystemBuiltinsTest, CorrelationAgreesWithTheTwoPassPearsonFormula) {
  for (size_t n : {5u, 37u, 400u}) {
    // The engine's sample size is set to the length of the vectors below, so the samples handed in
    // match its Run.
    Send("SampleSize := " + std::to_string(n));
    const std::vector<double> x = Uniforms(n, 0, 10);
    std::vector<double> y = Uniforms(n, -3, 3);
    // Adding 0.7 * x gives the noise a clear correlation with x, about 0.76 in the long run, so a
    // result near zero cannot pass by accident.
    for (size_t i = 0; i < n; ++i) y[i] += 0.7 * x[i];
    Value r;
    Correlation(SampleOf(x), SampleOf(y), r);
    ASSERT_EQ(r.kind, kNumber) << n;
    EXPECT_NEAR(NumberIn(r), TwoPassPearson(x, y), 1e-12) << n;
  }
}

TEST_F(SystemBuiltinsTest, RankCorrelationRanksTiesAtTheFirstRankOfTheirGroup) {
  for (size_t n : {5u, 40u}) {
    Send("SampleSize := " + std::to_string(n));
    std::vector<double> x, y;
    for (size_t i = 0; i < n; ++i) {
      // Forty values out of only five integers must contain ties, which is where the rule for
      // ranks matters.
      x.push_back(std::uniform_int_distribution<int>(0, 4)(random_));
      y.push_back(x.back() + std::uniform_int_distribution<int>(0, 3)(random_));
    }
    Value r;
    // Both samples travel as the elements of one list, a level with id 0. The result must be the
    // Pearson correlation of their first ranks.
    RankCorrelation(Level(0, {SampleOf(x), SampleOf(y)}), r);
    ASSERT_EQ(r.kind, kNumber) << n;
    EXPECT_NEAR(NumberIn(r), TwoPassPearson(FirstRanks(x), FirstRanks(y)), 1e-12) << n;
  }
  // A number or a text among the arguments gives 0.
  for (const Value &plain : {Num(5), TextOf("a")}) {
    Value r;
    RankCorrelation(Level(0, {plain, SampleOf({1, 2, 3, 4, 5})}), r);
    EXPECT_EQ(NumberIn(r), 0);
  }
}

TEST_F(SystemBuiltinsTest, TruncateBelowConditionsTheSampleOnTheThreshold) {
  const size_t n = 60;
  Send("SampleSize := " + std::to_string(n));
  const std::vector<double> x = Uniforms(n, 0, 100);
  const auto [least, most] = std::minmax_element(x.begin(), x.end());
  // Cuts inside the sample, below all of it (nothing cut: the median) and
  // above all of it (the largest value).
  std::vector<double> cuts = Uniforms(8, 1, 99);
  cuts.push_back(*least - 1);
  cuts.push_back(*most + 1);
  for (double y : cuts) {
    Value mid;
    // The last argument selects the mode, 0 for the mid value here and 1 for the sample below,
    // while the argument list is the same.
    TruncateBelow(Level(0, {SampleOf(x), Num(y)}), mid, 0);
    ASSERT_EQ(mid.kind, kNumber) << y << "\n" << Drain();
    EXPECT_NEAR(NumberIn(mid), TruncatedMedian(x, y), 1e-9) << y;
    // Clears any error state the call left behind, so that neither the sample call nor the next
    // cut starts with it.
    ClearErrorState();

    // In sample mode every value lies at or above the cut (or is the
    // largest value when nothing does).
    Value sample;
    TruncateBelow(Level(0, {SampleOf(x), Num(y)}), sample, 1);
    ASSERT_EQ(LevelId(sample), kRunIndexOid) << y;
    for (int32_t i = 1; i <= ArrayLength(sample); ++i)
      EXPECT_GE(NumberIn(At(sample, i)), std::min(y, *most) - 1e-9) << y;
    ClearErrorState();
  }
  Drain();
}

TEST_F(SystemBuiltinsTest, ReorderIndexesNestsTheLevelsInTheListedOrder) {
  Send("Index I\nI := [1, 2]");
  Send("Index J\nJ := [1, 2, 3]");
  // Each cell spells out its own position, 23 for I = 2 and J = 3, so a value that lands in the
  // wrong place shows at once.
  Send("Variable A\nA := I * 10 + J");
  const ObjectId i = Named("I"), j = Named("J");
  Value a;
  ComputeObjectValue(Named("A"), a, false);
  ASSERT_EQ(LevelId(a), i);

  Value out;
  // The list names the levels from the outside in, so {J, I} puts J outermost.
  ReorderIndexes(Level(0, {a, Level(0, {Id(j), Id(i)})}), out);
  ASSERT_EQ(LevelId(out), j);
  ASSERT_EQ(LevelId(At(out, 1)), i);
  for (int32_t jj = 1; jj <= 3; ++jj) {
    for (int32_t ii = 1; ii <= 2; ++ii) EXPECT_EQ(NumberIn(At(At(out, jj), ii)), ii * 10 + jj);
  }

  // A list of another length, or one that misses a level: Empty, reported.
  for (const Value &list : {Level(0, {Id(j)}), Level(0, {Id(j), Id(Named("A"))})}) {
    // Starts as a number so that the check for Empty proves the call overwrote its result on
    // failure.
    Value failed = Num(1);
    ReorderIndexes(Level(0, {a, list}), failed);
    EXPECT_EQ(failed.kind, kEmpty);
    EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
    ClearErrorState();
  }
  Drain();
  // A level of texts is re-nested like one of numbers.
  Value texts = Level(i, {TextOf("a"), TextOf("b")});
  Value same;
  ReorderIndexes(Level(0, {texts, Level(0, {Id(i)})}), same);
  ASSERT_EQ(LevelId(same), i);
  EXPECT_EQ(At(same, 2).kind, kText);
}

TEST_F(SystemBuiltinsTest, IndexElementPicksByRoundedWrappedPosition) {
  Send("Index I\nI := [10, 20, 30, 40, 50]");
  const ObjectId i = Named("I");
  const double nan = EngineNaN();
  struct Case {
    double n;
    bool flagGiven;
    double flag;
    double expected;  // 0: the whole list
  };
  // A position below 1 gives the whole list when the flag is left out or 1, and the first element
  // when it is 0; a NaN position counts as 0, and so does a NaN flag. Positions past the end give
  // the last element, 99 giving 50. 65537 wraps by 65536 to 1 and gives 10, and 2.5 rounds up to 3
  // and gives 30.
  const Case cases[] = {
      {0, false, 0, 0},   {0, true, 0, 10},     {99, false, 0, 50}, {65537, false, 0, 10},
      {nan, true, 0, 10}, {nan, true, nan, 10}, {nan, false, 0, 0}, {-3, true, 1, 0},
      {2.5, false, 0, 30}, {-2.5, true, 0, 10}, {1, true, 1, 10},
  };
  for (const Case &c : cases) {
    // Leaving the flag out means a shorter argument list, which is a different case from passing
    // 0.
    Value args = c.flagGiven ? Level(0, {Id(i), Num(c.n), Num(c.flag)}) : Level(0, {Id(i), Num(c.n)});
    Value out;
    IndexElement(args, out);
    if (c.expected == 0) {
      ASSERT_EQ(out.kind, kArray) << c.n;
      EXPECT_EQ(ArrayLength(out), 5) << c.n;
    } else {
      EXPECT_EQ(NumberIn(out), c.expected) << c.n << " " << c.flag;
    }
  }
  Value ignored;
  // A first argument that is no index is a type mismatch and throws; it is not turned into an
  // Empty result.
  EXPECT_THROW(IndexElement(Level(0, {Num(1), Num(1)}), ignored), xTypeMismatch);
}

TEST_F(SystemBuiltinsTest, AttributeAssignmentChecksItsOperands) {
  Send("Variable X\nX := 5");
  const ObjectId x = Named("X");
  const ObjectId title = BuiltinOid(kAttributeCategory, kAttrTitle);
  // A known title serves as the witness: after each refused assignment below it must still read
  // "kept".
  SetTextAttribute(x, kAttrTitle, TexFromCString("kept"));
  struct Case {
    Value attribute;
    Value object;
    MessageClass reported;
    const char *says;
  };
  // An operand of the right kind that names nothing is an evaluation error, while one of the wrong
  // kind is a syntax error. Id(x) as the attribute falls in the second group: it is an object, but
  // not an attribute.
  const Case failures[] = {
      {TextOf("Nosuch"), Id(x), MessageClass::EvaluationError,
       "Attempt to assign to the attribute \"Nosuch\", but \"Nosuch\" is not the name of an attribute."},
      {Id(title), TextOf("Nothing"), MessageClass::EvaluationError,
       "Attempt to assign a value to an attribute of \"Nothing\", but there is no object with this name"},
      {Num(11), Id(x), MessageClass::SyntaxError, "must be the name of an attribute"},
      {Id(x), Id(x), MessageClass::SyntaxError, "must be the name of an attribute"},
      {Id(title), Num(3), MessageClass::SyntaxError, "must be the literal name of an object"},
  };
  for (const Case &c : failures) {
    // Each failure sets the abort state, so it is cleared first; otherwise the checks could pass
    // on the previous case's error.
    ClearErrorState();
    AssignAttributeOf(Level(0, {c.attribute, c.object}), TextOf("new"));
    EXPECT_TRUE(HasErrorClass(c.reported)) << c.says;
    EXPECT_TRUE(IsAborted()) << c.says;
    EXPECT_NE(Drain().find(c.says), std::string::npos) << c.says;
    EXPECT_EQ(std::string(GetTextAttribute(x, kAttrTitle).View()), "kept");
  }
  ClearErrorState();

  // Names in texts are found without regard to case.
  AssignAttributeOf(Level(0, {TextOf("title"), TextOf("x")}), TextOf("new"));
  EXPECT_EQ(std::string(GetTextAttribute(x, kAttrTitle).View()), "new");
  // Attribute 29 keeps any value as it is.
  const Value list = Level(0, {Num(1), TextOf("b")});
  AssignAttributeOf(Level(0, {Id(BuiltinOid(kAttributeCategory, kAttrCheck)), Id(x)}), list);
  Value stored;
  GetAttribute(x, kAttrCheck, stored);
  EXPECT_TRUE(test::SameValue(stored, list));
  // A successful assignment must not leave the abort state set, unlike the failures above.
  EXPECT_FALSE(IsAborted());
  Drain();
}

TEST_F(SystemBuiltinsTest, HiddenDefinitionReportNamesTheObjectAndRaisesTheDeferredFlag) {
  Send("Variable Secret\nSecret := 7");
  // The flag is lowered first, so finding it at 1 afterwards shows that this call raised it.
  SetDeferredErrorFlag(0);
  Value warning;
  StoreHiddenDefinitionReport(Named("Secret"), warning);
  EXPECT_EQ(warning.kind, kWarning);
  EXPECT_EQ(DeferredErrorFlag(), 1);
  // The cast relies on the kind checked above: a warning value points to a ReportObject, which
  // holds the message.
  const auto *report = static_cast<const ReportObject *>(warning.Pointer());
  EXPECT_EQ(std::string(report->MessageText().View()), "DEFINITION OF SECRET cannot access a hidden definition");
  SetDeferredErrorFlag(0);

  // Read through the engine, the hidden definition raises the flag as well;
  // a definition that is not hidden leaves it down.
  QuorvelEngine_SendCommand(handle_, "(AttribGet('Definition', Secret))");
  Drain();
  EXPECT_EQ(DeferredErrorFlag(), 0);
  // This command is what hides the definition. The same read left the flag at 0 before it and must
  // set it to 1 after it.
  Send("InheritedFlag Secret: yes");
  // Sent directly and not through Send, which insists on no error and discards the output searched
  // on the next line.
  QuorvelEngine_SendCommand(handle_, "(AttribGet('Definition', Secret))");
  EXPECT_NE(Drain().find("DEFINITION OF SECRET cannot access a hidden definition"), std::string::npos);
  EXPECT_EQ(DeferredErrorFlag(), 1);
  // The flag outlives the call, so it is lowered again for whatever runs next.
  SetDeferredErrorFlag(0);
}

TEST_F(SystemBuiltinsTest, TheCumulateGroupGivesEmptyAfterAUserBreak) {
  Send("Index J\nJ := [1, 2, 3]");
  const Value x = Level(Named("J"), {Num(1), Num(2), Num(3)});
  for (int32_t id : {kCumulateId, kUncumulateId, kCumProductId}) {
    // Starts at 7 so that Empty can only come from the call, not from an untouched result.
    Value result = Num(7);
    // The break is simulated just around the call and lifted before the check. The operands
    // themselves are well formed, so the Empty result is due to the break and not to a bad
    // argument.
    test::SetAborted(true);
    DispatchCumulateGroup(id, Value(), Level(0, {x, Id(Named("J"))}), result, 0);
    test::SetAborted(false);
    EXPECT_EQ(result.kind, kEmpty) << id;
  }
  ClearErrorState();
}

}  // namespace
}  // namespace vosk
