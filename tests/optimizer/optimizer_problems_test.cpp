// optimizer_problems_test.cpp - problem objects over a fake optimizer
// library: the lazy solve, the failed definition, the release, the
// registry, memory sizes, printing and the parameter type LPTYPE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/class_categories.h"
#include "language/printer.h"
#include "objects/object_map.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problem_registry.h"
#include "plugins/host/optimizer_problems.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "support/value_fixtures.h"
#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

using test::OptimizerTest;

// Runs problem objects against a fake library that counts its calls, so the tests can tell what
// reached the library as well as what the objects hold. SetUp binds the fake and keeps its log;
// Loaded gives a problem a handle and wraps it in a Value, while the tests of an undefined problem
// wrap one without a handle. The Values own the problems, so clearing the last one is how a test
// triggers the release.
class ProblemTest : public OptimizerTest {
 protected:
  void SetUp() override {
    OptimizerTest::SetUp();
    ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
    // The log belongs to the library, which stays loaded, so counts can carry over from earlier
    // tests; tests therefore compare them with a reading taken at their start.
    log_ = &LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  }
  // A problem of n variables and m constraints loaded into the fake, held
  // by the Value answered.
  Value Loaded(LpProblem *problem, uint32_t n, uint32_t m) {
    // Arrays of the sizes the call names, as the library may read them all.
    const std::vector<double> zeros(static_cast<size_t>(n) * m + n + m, 0.0);
    // With n = 3 and m = 2, zeros has 11 entries: enough for the matrix of 6 and for each shorter
    // array that shares it.
    const std::string senses(m, 'L');
    problem->handle = SolverLoadlp("t", n, m, 1, zeros.data(), zeros.data(), senses.c_str(), nullptr, nullptr,
                                   nullptr, zeros.data(), zeros.data(), zeros.data(), nullptr, n, m, n * m);
    // The load above goes straight to the library, so the problem's own counts are set by hand to
    // match it.
    problem->variableCount = n;
    problem->constraintCount = m;
    return MakeProblemValue(problem);
  }
  // Unchecked: the Value must hold a problem. The reference is good only while some Value still
  // holds that problem.
  static LpProblem &Problem(const Value &v) { return *static_cast<LpProblem *>(v.Pointer()); }
  test::FakeOptimizerLog *log_ = nullptr;
};

TEST_F(ProblemTest, TheFirstFetchSolvesAndReadsTheSolutionOnce) {
  for (bool integer : {false, true}) {
    Value v = Loaded(new LpProblem, 3, 2);
    LpProblem &p = Problem(v);
    p.integer = integer;
    // A copy, not a reference, so the differences below cover this pass of the loop alone.
    const test::FakeOptimizerLog before = *log_;
    p.FetchSolution();
    p.FetchSolution();
    // A solve after the fetch must not reach the library again: the counts below stay at one solve
    // and one solution call.
    p.Solve();
    // The integer flag picks the entry point: false expects one optimize and no mipoptimize call,
    // true the reverse.
    EXPECT_EQ(log_->calls[test::kFakeOptimize] - before.calls[test::kFakeOptimize], integer ? 0 : 1);
    EXPECT_EQ(log_->calls[test::kFakeMipoptimize] - before.calls[test::kFakeMipoptimize], integer ? 1 : 0);
    EXPECT_EQ(log_->calls[test::kFakeSolution] - before.calls[test::kFakeSolution], 1);
    // The fake fills exactly n and m entries.
    EXPECT_EQ(p.variableValues, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(p.reducedCosts, (std::vector<double>{30, 31, 32}));
    EXPECT_EQ(p.dualValues, (std::vector<double>{10, 11}));
    EXPECT_EQ(p.slacks, (std::vector<double>{20, 21}));
    EXPECT_EQ(p.status, test::kFakeAnswer);
    EXPECT_EQ(p.objectiveValue, 42);
    EXPECT_TRUE(p.solved && p.fetched);
  }
}

TEST_F(ProblemTest, AProblemWithoutAHandleReportsAndRaisesAtEveryQuery) {
  Value v = MakeProblemValue(new QpProblem);
  const test::FakeOptimizerLog before = *log_;
  // The second round shows that a failed query is not remembered as an answer: it throws and
  // reports again.
  for (int query = 0; query < 2; ++query) {
    // Without this the error bit left by the first round would satisfy the check in the second.
    ClearErrorState();
    EXPECT_THROW(Problem(v).FetchSolution(), xLpException);
    EXPECT_NE(EngineErrorState().classBits & ClassBit(MessageClass::EvaluationError), 0);
    EXPECT_NE(TakeOutput().find("Cannot compute because the LP has not been successfully defined"),
              std::string::npos);
  }
  ClearErrorState();
  EXPECT_EQ(log_->calls[test::kFakeOptimize], before.calls[test::kFakeOptimize]);
  EXPECT_EQ(log_->calls[test::kFakeSolution], before.calls[test::kFakeSolution]);
  EXPECT_FALSE(Problem(v).solved);
}

TEST_F(ProblemTest, ReleasingTheLastValueUnloadsUnregistersAndFreesTheIndexes) {
  NameText name;
  name.Assign("LOCALVARS");
  ObjectId vars = 0;
  {
    // Only the id leaves this block; the ObjRef's own hold ends here and cannot keep the index in
    // use at the final check.
    ObjRef index = TheObjectMap().Create(name, kClassIndex, true);
    vars = index->id;
  }
  // The creation reference passes to the problem, as for a local index.
  Value v = Loaded(new LpProblem, 2, 1);
  LpProblem &p = Problem(v);
  p.varsIndex = vars;
  // Copied out because p dangles once the last Value is cleared, and the handle is still needed
  // for the checks after that.
  const VoskoptProblem handle = p.handle;
  RegisterProblem(handle, &p);
  EXPECT_EQ(FindRegisteredProblem(handle), &p);
  Value copy = v;
  v.Clear();
  EXPECT_EQ(FindRegisteredProblem(handle), &Problem(copy));  // a copy still holds it
  const int32_t unloads = log_->unloads;
  copy.Clear();
  // Stops the test on a mismatch, since the next line reads the entry this unload should have
  // added; the count before the release is that entry's position.
  ASSERT_EQ(log_->unloads, unloads + 1);
  EXPECT_EQ(log_->unloaded[unloads], handle);
  EXPECT_EQ(FindRegisteredProblem(handle), nullptr);
  EXPECT_FALSE(TheObjectMap().IsUsed(vars));
}

TEST_F(ProblemTest, AProblemWithoutAHandleIsNotUnloaded) {
  const int32_t unloads = log_->unloads;
  Value v = MakeProblemValue(new NlpProblem);
  v.Clear();
  EXPECT_EQ(log_->unloads, unloads);
}

TEST_F(ProblemTest, TheRegistryFindsTheNewestEntryOfAHandle) {
  Value a = MakeProblemValue(new LpProblem), b = MakeProblemValue(new LpProblem);
  // 900 is only a registry key here and neither problem was loaded under it, so clearing a Value
  // must remove the entry of that very problem and uncover the older one.
  RegisterProblem(900, &Problem(a));
  RegisterProblem(900, &Problem(b));
  EXPECT_EQ(FindRegisteredProblem(900), &Problem(b));
  b.Clear();
  EXPECT_EQ(FindRegisteredProblem(900), &Problem(a));
  a.Clear();
  EXPECT_EQ(FindRegisteredProblem(900), nullptr);
}

TEST_F(ProblemTest, MemorySizeCountsTheFixedPartAndEveryArray) {
  auto fill = [](LpProblem &p) {
    p.objective.assign(2, 0);
    p.rightHandSides.assign(1, 0);
    p.coefficients.assign(2, 0);
    p.lowerBounds.assign(2, 0);
    p.upperBounds.assign(2, 0);
    p.senses.assign(1, 'L');
    p.variableValues.assign(2, 0);
    p.dualValues.assign(1, 0);
  };
  Value lp = MakeProblemValue(new LpProblem), qp = MakeProblemValue(new QpProblem),
        nlp = MakeProblemValue(new NlpProblem);
  for (Value *v : {&lp, &qp, &nlp}) fill(Problem(*v));
  // Valid because qp was made from a QpProblem; the two arrays filled next are not reachable
  // through LpProblem.
  auto &q = static_cast<QpProblem &>(Problem(qp));
  q.initialValues.assign(2, 0);
  q.quadratic.assign(4, 0);
  // The seven double arrays hold 2 + 1 + 2 + 2 + 2 + 2 + 1 = 12 entries of 8 bytes, and the one
  // sense adds a byte: 97.
  const int32_t arrays = 8 * 12 + 1;
  EXPECT_EQ(Problem(lp).MemorySize(), kLpProblemFixedBytes + arrays);
  // The initial values (2) and the quadratic matrix (4) add 6 doubles, 48 bytes.
  EXPECT_EQ(Problem(qp).MemorySize(), kQpProblemFixedBytes + arrays + 8 * 6);
  EXPECT_EQ(Problem(nlp).MemorySize(), kNlpProblemFixedBytes + arrays);
}

TEST_F(ProblemTest, ProblemsPrintBetweenGuillemets) {
  const struct {
    LpProblem *problem;
    // The guillemets are single bytes. A hex escape runs on through every hex digit that follows,
    // and L, Q and N are none, so each one ends where it should.
    const char *text;
  } cases[] = {{new LpProblem, "\xABLP\xBB"}, {new QpProblem, "\xABQP\xBB"}, {new NlpProblem, "\xABNLP\xBB"}};
  for (const auto &c : cases) {
    Value v = MakeProblemValue(c.problem);
    (void)TakeOutput();
    PrintExpression(v, 0);
    EXPECT_EQ(TakeOutput(), c.text);
  }
}

// An opaque object that does not derive from LpProblem, so the type test below cannot pass a value
// merely for being of kind kOpaque.
class OtherOpaque : public OpaqueObject {
 public:
  Tex TextForm() const override { return Tex(); }
  const OpaqueClassId &ClassIdentifier() const override {
    // Static because the caller receives a reference to it.
    static const OpaqueClassId id{{'V', 'o', 's', 'k', 'O', 'p', 't', 'L', 'P'}};
    return id;
  }
  int32_t MemorySize() const override { return 0; }
};

TEST_F(ProblemTest, LpTypeAcceptsTheThreeProblemClassesOnly) {
  Value other;
  other.kind = kOpaque;
  // Stored as an OpaqueObject pointer, the type it is cast back to on the next line.
  other.SetPointer(static_cast<OpaqueObject *>(new OtherOpaque));
  // This Value is put together by hand, so the reference it holds is counted by hand too.
  OpaqueObject::AddReference(static_cast<OpaqueObject *>(other.Pointer()));
  Value text;
  text.SetText(TexFromCString("LP"));
  Value array;
  array.SetArray(MakeArray(1, false));
  const struct {
    const char *what;
    Value value;
    bool accepted;
  } cases[] = {
      {"LP", MakeProblemValue(new LpProblem), true},
      {"QP", MakeProblemValue(new QpProblem), true},
      {"NLP", MakeProblemValue(new NlpProblem), true},
      {"number", test::Number(1), false},
      {"text", text, false},
      {"array", array, false},
      {"empty", Value(), false},
      {"other opaque object", other, false},
  };
  // The label names the failing case, as the loop has no trace of its own.
  for (const auto &c : cases) EXPECT_EQ(IsLpProblemValue(&c.value), c.accepted) << c.what;
  // A null pointer is answered false, not dereferenced.
  EXPECT_FALSE(IsLpProblemValue(nullptr));
}

}  // namespace
}  // namespace vosk
