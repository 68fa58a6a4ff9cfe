// optimizer_binding_test.cpp - loading the optimizer library by the
// setting, binding its entry points, and the wrappers over missing ones.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

#include "plugins/host/optimizer_binding.h"
#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

using test::FakeOptimizerLog;
using test::OptimizerTest;

// Checks how a library setting becomes a file name, how loading that file fills the table of entry
// points, and how the Solver wrappers behave over filled and null slots. The fixture tests load
// one of several fake libraries, then examine the table through a count of its non-null slots and
// the calls through the fake's own log. Slots hold what the last load left, so each test loads the
// library it needs before it looks at a slot or calls a wrapper. One list of sample calls serves
// both wrapper tests.
int BoundEntries() {
  int bound = 0;
// The list macro expands this once per entry name, so an entry added there is counted without a
// change here, but the totals expected below may then need one.
#define VOSK_COUNT_BOUND(name) bound += TheSolverEntryPoints().name != nullptr ? 1 : 0;
  VOSK_SOLVER_ENTRY_POINTS(VOSK_COUNT_BOUND)
#undef VOSK_COUNT_BOUND
  return bound;
}

TEST(SolverLibraryFile, TheDefaultNameInAnyCaseMeansOurLibraryBesideTheEngine) {
  const std::string engine = "/opt/vosk/lib/libvosk.so.3";
  const std::string own = "/opt/vosk/lib/libvoskopt.so";
  const struct {
    const char *setting;
    std::string file;
  } cases[] = {
      {"", own},
      {"OPTLIB.DLL", own},
      {"optlib.dll", own},
      {"OptLib.Dll", own},
      {"/somewhere/libother.so", "/somewhere/libother.so"},
      {"libother.so", "libother.so"},  // the loader's own search order
      {"OPTLIB.DLL.old", "OPTLIB.DLL.old"},
  };
  // The last part of the engine's path is replaced by our library's name, so the suffix .so.3
  // plays no part in the result.
  for (const auto &c : cases) EXPECT_EQ(SolverLibraryFile(c.setting, engine), c.file) << c.setting;
  // Without the engine's folder our library is not looked for by bare name.
  EXPECT_EQ(SolverLibraryFile("", ""), "");
  // An engine name without a slash gives no folder, so it ends like the empty one.
  EXPECT_EQ(SolverLibraryFile("OPTLIB.DLL", "libvosk.so"), "");
}

TEST_F(OptimizerTest, ALibraryNamedByPathIsBoundWholeAndAskedForItsLimits) {
  FakeOptimizerLog before{};
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  EXPECT_EQ(BoundEntries(), 38);
  // A copy, because log refers to the live record, which keeps counting over later loads.
  before = log;
  // Every start loads and binds again; the library is never closed.
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  // An assertion, since the four new elements are read below. If the count was 4, they lie at 4 to
  // 7.
  ASSERT_EQ(log.limitQueries, before.limitQueries + 4);
  const int32_t *types = log.limitTypes + before.limitQueries;
  // The order of the queries is checked too: 64 comes before 32.
  EXPECT_EQ(types[0], 8);
  EXPECT_EQ(types[1], 16);
  EXPECT_EQ(types[2], 64);
  EXPECT_EQ(types[3], 32);
  EXPECT_EQ(log.limitProblems, before.limitProblems);  // always the null problem
  // This load succeeds but binds nothing, so it must also clear the 38 pointers left by the one
  // before.
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_NONE));
  EXPECT_EQ(BoundEntries(), 0);
  // RTLD_NOLOAD answers a handle only for a library already in the process, so this cannot load it
  // afresh.
  void *still = dlopen(VOSK_FAKE_OPTIMIZER_ALL, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr);
  // Even with RTLD_NOLOAD a successful dlopen adds a reference, which is given back here.
  if (still != nullptr) dlclose(still);
}

TEST_F(OptimizerTest, ALibraryWithoutSomeEntriesLeavesTheirSlotsNull) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_SOME));
  EXPECT_EQ(BoundEntries(), 6);
  EXPECT_NE(TheSolverEntryPoints().loadlp, nullptr);
  EXPECT_EQ(TheSolverEntryPoints().getproblimits, nullptr);
  // Without getproblimits the load has nothing to ask with, so this count stays at zero however
  // often the fake is loaded.
  EXPECT_EQ(LogOf(VOSK_FAKE_OPTIMIZER_SOME).limitQueries, 0);
}

TEST_F(OptimizerTest, ALibraryThatCannotBeLoadedLeavesEverySlotNullSilently) {
  // Fills the slots first, so that the zero counts below show a failed load clearing them.
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  const std::string before = TakeOutput();
  for (const std::string &name : {(dir_.path() / "missing.so").string(), std::string("OPTLIB.DLL"),
                                  std::string(""), std::string("libno-such-optimizer.so")}) {
    // The unit-test program is the engine here, and no optimizer lies
    // beside it: the default name finds nothing either.
    EXPECT_FALSE(LoadWithSetting(name)) << name;
    EXPECT_EQ(BoundEntries(), 0) << name;
  }
  EXPECT_EQ(TakeOutput(), "");
}

// Sentinels every wrapper call may write to; a missing entry leaves them.
struct Arguments {
  // Sized for the wrappers with the most outputs: getiis takes all seven integers, solution all
  // four doubles.
  int32_t i[7] = {-77, -77, -77, -77, -77, -77, -77};
  double d[4] = {-0.5, -0.5, -0.5, -0.5};
  // Not zero, so that an unload that zeroes the handle through its address would show.
  VoskoptProblem handle = 55;
  bool Untouched() const {
    for (int32_t v : i)
      if (v != -77) return false;
    // Exact comparison works because -0.5 has an exact binary form.
    for (double v : d)
      if (v != -0.5) return false;
    return handle == 55;
  }
};

// A wrapper's name for messages, its index in the fake's call counters, and a sample call whose
// pointers lead into the caller's Arguments.
struct WrapperCase {
  const char *name;
  int32_t entry;
  std::function<int32_t(Arguments &)> call;
};

const WrapperCase kWrappers[] = {
    {"loadlp", test::kFakeLoadlp,
     [](Arguments &a) {
       // With one column and one row, a single double can stand for each coefficient array.
       return SolverLoadlp("t", 1, 1, 1, &a.d[0], &a.d[0], "L", nullptr, nullptr, nullptr, &a.d[0], &a.d[0],
                           &a.d[0], nullptr, 1, 1, 1);
     }},
    {"loadquad", test::kFakeLoadquad,
     [](Arguments &a) { return SolverLoadquad(a.handle, nullptr, nullptr, nullptr, &a.d[0], 1, &a.d[0]); }},
    {"loadctype", test::kFakeLoadctype, [](Arguments &a) { return SolverLoadctype(a.handle, "C"); }},
    {"loadnlp", test::kFakeLoadnlp,
     [](Arguments &a) {
       return SolverLoadnlp("t", 1, 1, 1, &a.d[0], &a.d[0], "L", nullptr, nullptr, nullptr, &a.d[1], &a.d[2],
                            &a.d[0], &a.d[0], nullptr, 1, nullptr, nullptr);
     }},
    {"loadnltype", test::kFakeLoadnltype, [](Arguments &a) { return SolverLoadnltype(a.handle, "L", nullptr); }},
    {"optimize", test::kFakeOptimize, [](Arguments &a) { return SolverOptimize(a.handle); }},
    {"mipoptimize", test::kFakeMipoptimize, [](Arguments &a) { return SolverMipoptimize(a.handle); }},
    {"solution", test::kFakeSolution,
     [](Arguments &a) { return SolverSolution(a.handle, &a.i[0], &a.d[0], &a.d[1], &a.d[2], &a.d[3], &a.d[3]); }},
    {"objsa", test::kFakeObjsa, [](Arguments &a) { return SolverObjsa(a.handle, 0, 0, &a.d[0], &a.d[1]); }},
    {"rhssa", test::kFakeRhssa, [](Arguments &a) { return SolverRhssa(a.handle, 0, 0, &a.d[0], &a.d[1]); }},
    {"findiis", test::kFakeFindiis, [](Arguments &a) { return SolverFindiis(a.handle, &a.i[0], &a.i[1]); }},
    {"getiis", test::kFakeGetiis,
     [](Arguments &a) {
       return SolverGetiis(a.handle, &a.i[0], &a.i[1], &a.i[2], &a.i[3], &a.i[4], &a.i[5], &a.i[6]);
     }},
    {"unloadprob", test::kFakeUnloadprob, [](Arguments &a) { return SolverUnloadprob(&a.handle); }},
    {"setintparam", test::kFakeSetintparam, [](Arguments &a) { return SolverSetintparam(a.handle, 1020, 5); }},
    {"setdblparam", test::kFakeSetdblparam, [](Arguments &a) { return SolverSetdblparam(a.handle, 1038, 1.0); }},
    {"lpread", test::kFakeLpread,
     [](Arguments &a) {
       return SolverLpread(a.handle, "f.lp", &a.i[0], &a.i[1], &a.i[2], &a.i[3], nullptr, nullptr);
     }},
    {"lpwrite", test::kFakeLpwrite, [](Arguments &a) { return SolverLpwrite(a.handle, "f.lp"); }},
    {"iiswrite", test::kFakeIiswrite, [](Arguments &a) { return SolverIiswrite(a.handle, "f.iis"); }},
};

TEST_F(OptimizerTest, AWrapperOverAMissingEntryAnswersZeroAndTouchesNothing) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_NONE));
  for (const WrapperCase &w : kWrappers) {
    // Fresh sentinels for each case, so a write by one wrapper is not blamed on the next.
    Arguments a;
    EXPECT_EQ(w.call(a), 0) << w.name;
    EXPECT_TRUE(a.Untouched()) << w.name;
  }
}

TEST_F(OptimizerTest, AWrapperOverAPresentEntryCallsItWithItsArguments) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  for (const WrapperCase &w : kWrappers) {
    Arguments a;
    // Earlier tests may have raised the counter, so only the difference counts.
    const int32_t before = log.calls[w.entry];
    const int32_t answer = w.call(a);
    EXPECT_EQ(log.calls[w.entry], before + 1) << w.name;
    // The two loads answer a problem handle, which the fake numbers above 1000, instead of its
    // fixed status.
    if (w.entry == test::kFakeLoadlp || w.entry == test::kFakeLoadnlp)
      EXPECT_GT(answer, 1000) << w.name;
    else
      EXPECT_EQ(answer, test::kFakeAnswer) << w.name;
  }
}

}  // namespace
}  // namespace vosk
