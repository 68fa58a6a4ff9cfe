// Tests of the call stack, object calls with element-wise arguments, plain
// array evaluation and the callables of bound calls.
#include "evaluator/function_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "evaluator/call_connections.h"
#include "evaluator/call_services.h"
#include "evaluator/call_stack.h"
#include "evaluator/callables.h"
#include "language/call_binding.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/tex.h"
#include "scripts/default_directories.h"
#include "support/call_fixture.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/temp_dir.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::LevelId;
using test::Number;
using test::NumberIn;
using test::Numbers;

// Exercises calls from the bare stack of frames, through object calls and plain arrays, to bound
// calls of plug-ins and built-ins. Called objects are computed by a double that takes its argument
// from the innermost frame, so a result shows which argument that call was given. The shared
// counter shows how many times the object was computed. The call stack outlives a single test, so
// the fixture clears it both before and after each one.
int g_computations = 0;
// The called object's value: ten times its first argument.
void ComputeFromFirstArgument(ObjectId, Value &result, bool) {
  ++g_computations;
  // The arguments come from the call stack, not from a parameter, so the evaluator must have
  // pushed the frame before it asks for the value.
  ArrayRef arguments = CurrentCallArguments();
  Value first;
  arguments.GetElement(1, first);
  // A first argument that is not a number, such as a whole array, gives -1 and so exposes a call
  // that was not split into elements.
  result.SetNumber(first.kind == kNumber ? 10 * first.payload.number : -1);
}

class CallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = test::StartEngineForTest(true);
    ClearCallStack();
    InstallCallEvaluation();
    // Copies the current table and changes only the computation, leaving the other object services
    // as they were.
    ObjectStoreServices s = TheObjectStoreServices();
    s.computeObjectValue = ComputeFromFirstArgument;
    saved_ = InstallObjectStoreServices(s);
    g_computations = 0;
  }
  void TearDown() override {
    // Frames left by a test that ended early are dropped first, while the services and the engine
    // are still there.
    ClearCallStack();
    InstallObjectStoreServices(saved_);
    UninstallCallEvaluation();
    ResetCallServices();
    test::StopEngineForTest();
  }
  std::string TakeOutput() {
    std::string text;
    // The swap empties the sink, so each call returns just what was written since the one before.
    text.swap(sink_->text);
    return text;
  }
  test::CapturingSink *sink_ = nullptr;
  ObjectStoreServices saved_{};
};

TEST_F(CallTest, AtMost255FramesAreInUse) {
  const ArrayRef tuple = MakeArray(1, false);
  // The ASSERT stops at the first refused push, so the checks below always start from 254 frames.
  for (int32_t k = 1; k <= 254; ++k) ASSERT_TRUE(PushCallFrame(1, 1, tuple, 1)) << k;
  EXPECT_TRUE(PushCallFrame(1, 1, tuple, 1));  // the 255th
  EXPECT_TRUE(TakeOutput().empty());
  EXPECT_FALSE(PushCallFrame(1, 1, tuple, 1));
  EXPECT_NE(TakeOutput().find("Too many nested function calls"), std::string::npos);
  EXPECT_TRUE(IsAbortFlagSet());
  // The refused push leaves the depth at 255: a failed call adds no frame that would need popping.
  EXPECT_EQ(CallDepth(), 255);
  ClearCallStack();
  EXPECT_EQ(CallDepth(), 0);
  EXPECT_EQ(InnermostCallArgCount(), 0);
}

TEST_F(CallTest, CallArgumentValueReadsTheInnermostFrame) {
  ArrayRef tuple = MakeArray(2, false);
  // Only the first of two elements is filled. The second stays Empty, which is how an omitted
  // argument looks.
  tuple.Body()->Element(1).Assign(Number(5));
  Value reference;
  reference.SetKind(kParameterRef);
  reference.SetObjectId(1);
  Value result = Number(-1);
  CallArgumentValue(reference, result);
  // Without a frame the old result stays, here the marker -1.
  EXPECT_EQ(NumberIn(result), -1);  // no frame: unchanged
  ClearErrorState();
  // The frame belongs to this scope and stays innermost for the rest of the test. It has two
  // arguments, so position 2 is omitted but present, while position 3 lies outside and gives
  // Empty.
  CallFrameScope frame(42, 3, tuple, 2);
  EXPECT_TRUE(InnermostCallIs(42, 3));
  CallArgumentValue(reference, result);
  EXPECT_EQ(NumberIn(result), 5);
  reference.SetObjectId(2);  // omitted: the reference itself
  CallArgumentValue(reference, result);
  EXPECT_EQ(result.kind, kParameterRef);
  EXPECT_EQ(result.Id(), 2);
  reference.SetObjectId(3);
  CallArgumentValue(reference, result);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_THROW(CallArgumentValue(Number(1), result), xTypeMismatch);
}

TEST_F(CallTest, ElementwiseArgumentComputesTheObjectOncePerPosition) {
  const ObjectId i = test::MakeIndex("I", 4);
  const ObjectId x = test::MakeObject(kClassVariable, "X");
  // The letter e declares the parameter as taking one element at a time.
  SetTextAttribute(x, kAttrParameters, TexFromCString("e"));
  Value result;
  EvalObjectTuple(test::ObjectCallOf(x, {Numbers(i, {1, 2, 3, 4})}), result, 0);
  EXPECT_EQ(g_computations, 4);
  ASSERT_EQ(LevelId(result), i);
  EXPECT_EQ(NumberIn(At(result, 4)), 40);
  // Each per-element frame has been popped again.
  EXPECT_EQ(CallDepth(), 0);
}

TEST_F(CallTest, TwoNullIndexedElementwiseArgumentsAreRefused) {
  const ObjectId x = test::MakeObject(kClassVariable, "Fx");
  SetTextAttribute(x, kAttrParameters, TexFromCString("ee"));
  Value result = Number(1);
  // Both parameters go element by element and both arrays lack an index, so the call is refused
  // before Fx is computed even once; the counter below stays 0.
  EvalObjectTuple(test::ObjectCallOf(x, {Numbers(0, {1, 2}), Numbers(0, {3, 4})}), result, 0);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("more than one null-indexed array to user-defined function Fx"), std::string::npos);
  EXPECT_EQ(g_computations, 0);
}

TEST_F(CallTest, PlainArrayOfUnindexedListsIsRefused) {
  Value result;
  EvalByIndexArray(Level(0, {Numbers(0, {1, 2}), Numbers(0, {3})}), result, 0);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("Attempt to combine two unindexed arrays"), std::string::npos);
  ClearErrorState();
  const ObjectId i = test::MakeIndex("I", 2);
  // One list has an index and the other element is a plain number, so the two can be combined. The
  // length of 2 is that of the outer list.
  EvalByIndexArray(Level(0, {Numbers(i, {1, 2}), Number(3)}), result, 0);
  EXPECT_EQ(ArrayLength(result), 2);
}

// Plug-in doubles: each throws what its function's id asks for.
ObjectId g_errorFunction = 0, g_warningFunction = 0, g_quietFunction = 0;
// Picks the exception by the id it is called with, so one installed callback serves all three
// cases.
void ThrowingPlugin(ObjectId function, const ArrayRef &, Value &result, int32_t) {
  if (function == g_errorFunction) throw xPluginError("the plug-in failed");
  if (function == g_warningFunction) throw xPluginWarning(Number(7));
  if (function == g_quietFunction) throw xPluginQuietAbort();
  result.SetNumber(1);
}

TEST_F(CallTest, PluginExceptionsBecomeResultsAndMessages) {
  g_errorFunction = test::MakeObject(kClassPluginFunction, "PErr");
  g_warningFunction = test::MakeObject(kClassPluginFunction, "PWarn");
  g_quietFunction = test::MakeObject(kClassPluginFunction, "PQuiet");
  CallServices services{};
  services.callPluginCallback = ThrowingPlugin;
  InstallCallServices(services);
  const ArrayRef bound = MakeArray(1, false);

  // The 3 must give way to Empty, which shows that a failed plug-in does not leave the earlier
  // result standing.
  Value result = Number(3);
  ASSERT_TRUE(EvaluateBoundCall(g_errorFunction, bound, nullptr, 0, 0, result));
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("the plug-in failed"), std::string::npos);
  ClearErrorState();

  // A plug-in warning carries a value, here 7, and that value becomes the result of the call.
  EvaluateBoundCall(g_warningFunction, bound, nullptr, 0, 0, result);
  EXPECT_EQ(NumberIn(result), 7);

  // Comes last because it leaves the abort flag set. The flag is the only sign of a quiet abort,
  // as no text is written.
  EvaluateBoundCall(g_quietFunction, bound, nullptr, 0, 0, result);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_TRUE(TakeOutput().empty());
}

TEST_F(CallTest, DeclaredBuiltinsEvaluatedHere) {
  const ObjectId isNotSpecified = BuiltinOid(kClassBuiltinFunction, 123);
  struct Case {
    Value argument;
    double expected;
  };
  Value zeroId;
  zeroId.SetKind(kObjectId);
  zeroId.SetObjectId(0);
  // An Empty argument and an object id of 0 both count as not specified, while the number 0 is a
  // real value and gives 0.
  for (const Case &c : {Case{Value(), 1}, Case{Number(0), 0}, Case{zeroId, 1}}) {
    ArrayRef bound = MakeArray(1, false);
    bound.Body()->Element(1).Assign(c.argument);
    Value result;
    ASSERT_TRUE(EvaluateBoundCall(isNotSpecified, bound, nullptr, 0, 0, result));
    EXPECT_EQ(NumberIn(result), c.expected);
  }

  test::TempDir dir;
  // The subdirectory is made beforehand, so the relative change below has an existing target.
  std::filesystem::create_directories(dir.path() / "sub");
  SetDataDirectory(dir.path().string().c_str());
  const ObjectId dataDirectory = BuiltinOid(kClassBuiltinFunction, 124);
  Value result;
  // The single argument is left Empty, which asks for the current directory without changing it.
  EvaluateBoundCall(dataDirectory, MakeArray(1, false), nullptr, 0, 0, result);
  EXPECT_EQ(std::string(ValueAsText(result).View()), dir.path().string());
  ArrayRef relative = MakeArray(1, false);
  relative.Body()->Element(1).Assign(test::TextOf("sub"));
  // A relative name is taken from the current data directory. The call returns the new directory,
  // and the last check shows that the stored setting matches it.
  EvaluateBoundCall(dataDirectory, relative, nullptr, 0, 0, result);
  const std::string changed(ValueAsText(result).View());
  // This also requires a path without a trailing separator, since filename() would then be empty.
  EXPECT_EQ(std::filesystem::path(changed).filename(), "sub");
  EXPECT_EQ(std::string(DataDirectory()), changed);
}

}  // namespace
}  // namespace vosk
