// array_functions_api_test.cpp - the array built-ins reached from a model
// through the flat C API: each case asks for one object's value and checks
// the printed output and the error code the host sees.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// Arrays print through a later layer, so every case reduces its array to
// a Number or a Text (a sum, a size, one slice) before it is shown.
constexpr const char *kModel =
    "Version 3.1.0\n\n"
    "Model Arrays\n\n"
    "Index I\nDefinition: [1, 2, 3]\n\n"
    "Index J\nDefinition: [1, 2]\n\n"
    "Index K\nDefinition: [10, 30]\n\n"
    "Index P\nDefinition: [10, 20, 30, 40]\n\n"
    "Index Idx\nDefinition: [1, 2, 3]\n\n"
    "Variable A\nDefinition: I * 10\n\n"
    "Variable B\nDefinition: I * 10 + J\n\n"
    "Variable MYVAR\nDefinition: Idx\n\n"
    "Variable X\nDefinition: 3\n\n"
    "Variable Y\nDefinition: X ^ 2\n\n"
    "Variable Mixed\nDefinition: Slice([0, 1, 'text', 0], P / 10)\n\n"
    // reductions
    "Variable Total\nDefinition: Sum(A, I)\n\n"
    "Variable Prod\nDefinition: Product(A, I)\n\n"
    "Variable Least\nDefinition: Min(A, I)\n\n"
    "Variable Most\nDefinition: Max(A, I)\n\n"
    "Variable Lacking\nDefinition: Sum(5, I)\n\n"
    // Slice
    "Variable Second\nDefinition: Slice(A, I, 2)\n\n"
    "Variable Zeroth\nDefinition: Slice(A, I, 0)\n\n"
    "Variable Fourth\nDefinition: Slice(A, I, 4)\n\n"
    "Variable Rounded\nDefinition: Slice(A, I, 2.5)\n\n"
    "Variable Below\nDefinition: Slice(A, I, -0.5)\n\n"
    "Variable Huge\nDefinition: Slice(A, I, 1e30)\n\n"
    "Variable Inferred\nDefinition: Slice(A, 3)\n\n"
    "Variable TwoLevels\nDefinition: Slice(B, 1)\n\n"
    "Variable TextPosition\nDefinition: Slice(A, I, 'x')\n\n"
    // Subscript
    "Variable Found\nDefinition: Subscript(A, I, 2)\n\n"
    "Variable Missing\nDefinition: Subscript(A, I, 20)\n\n"
    "Variable Scalar\nDefinition: Subscript(5, I, 2)\n\n"
    "Variable MissingOverJ\nDefinition: Subscript(B, I, 7)\n\n"
    "Variable OverK\nDefinition: Sum(Subscript(A, I, K / 10), K)\n\n"
    "Variable InStep\nDefinition: Sum(Subscript(B, I, J), J)\n\n"
    "Variable Named\nDefinition: Subscript(MYVAR, Idx, 5)\n\n"
    "Variable Unnamed\nDefinition: Subscript(A + 1, I, 7)\n\n"
    // sequences
    "Variable Odd\nDefinition: Size(Sequence(1, 10, 2))\n\n"
    "Variable OddSum\nDefinition: Sum(Sequence(1, 10, 2))\n\n"
    "Variable ByThree\nDefinition: Slice(Sequence(1, 10, 3), 4)\n\n"
    "Variable Down\nDefinition: Slice(Sequence(10, 1, 3), 4)\n\n"
    "Variable NearEnd\nDefinition: Slice(Sequence(0, 0.29999, 0.1), 4)\n\n"
    "Variable ShortEnd\nDefinition: Size(Sequence(0, 0.2998, 0.1))\n\n"
    "Variable Whole\nDefinition: Size(Sequence(1.4, 3.6))\n\n"
    "Variable ZeroStep\nDefinition: Sequence(1, 10, 0)\n\n"
    "Variable TooLong\nDefinition: Size(Sequence(0, 1e300, 1e-300))\n\n"
    "Variable Span\nDefinition: Slice(1.5 .. 4, 3)\n\n"
    // ElementCount, Derivative, Elasticity, SelectTrue
    "Variable One\nDefinition: Size(5)\n\n"
    "Variable Cells\nDefinition: Size(B)\n\n"
    "Variable Slope\nDefinition: Round(Dydx(Y, X) * 1000)\n\n"
    "Variable Elastic\nDefinition: Round(Elasticity(Y, X) * 1000)\n\n"
    "Variable Chosen\nDefinition: Size(SelectTrue(Mixed))\n\n"
    "Variable FirstChosen\nDefinition: Slice(SelectTrue(Mixed), 1)\n\n"
    "Variable SecondChosen\nDefinition: Slice(SelectTrue(Mixed), 2)\n\n"
    "Variable NoneChosen\nDefinition: SelectTrue(P = 0)\n\n"
    "Variable NoneCount\nDefinition: Size(SelectTrue(P = 0))\n\n"
    "Variable NoIndex\nDefinition: SelectTrue(Sequence(1, 3))\n\n"
    // the rows built here for the array-building workers
    "Variable Ranked\nDefinition: Slice(Rank(A, I), 3)\n\n"
    "Variable Largest\nDefinition: ArgMax(A, I)\n\n"
    "Variable Matched\nDefinition: Reindex(A, 20, I)\n\n"
    "Variable Joined\nDefinition: Slice(Concat(A, A), 4)\n\n"
    // the numeric check of numeric parameters
    "Variable Root\nDefinition: Sqrt('a')\n\n"
    "Variable Roots\nDefinition: Slice(Sqrt([4, 'a', 9]), 3)\n\n"
    // the If forms test their condition with the predicates of this layer
    "Variable Condition\nDefinition: Sum(If P = 10 Then 0 Else 1, P)\n";

std::string Lines(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Messages name objects with every character after the first in lower case.
std::string Shown(std::string name) {
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(name[i]));
  return name;
}

// The warning, then the value: the question about the object that failed
// is no result, and a host without a prompt hook gets none of it. A warned
// value is mostly Null, which prints as its word.
std::string Warned(const std::string &message, const std::string &value = "Null\n") {
  return "Warning: \n" + message + "\n\n" + value;
}

// The error names the object; the offer to change its definition is no
// result, and a host without a prompt hook gets none of it.
std::string Failed(const std::string &object, const std::string &message) {
  return "Evaluation error in " + Shown(object) + ": \n" + message + "\n\n";
}

class ArrayFunctionsApiTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    const std::string path = home_.WriteFile("arrays.qel", kModel).string();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
    Drain();
  }

  // The printed value of an object and the error code left by the command.
  std::string ValueOf(const std::string &name, int32_t &error) {
    const std::string command = "(" + name + ")";
    QuorvelEngine_SendCommand(handle_, command.c_str());
    error = QuorvelEngine_GetError(handle_);
    return Lines(Drain());
  }
};

TEST_F(ArrayFunctionsApiTest, EveryBuiltinIsReachedFromAModel) {
  const std::string slice = "When evaluating a Slice on variable A, the index I does not contain the requested value ";
  const std::string subscript = "When evaluating a Subscript on variable ";
  struct Case {
    const char *name;
    std::string output;
    int32_t error;
  } cases[] = {
      {"Total", "60\n", 0},
      {"Prod", "6000\n", 0},
      {"Least", "10\n", 0},
      {"Most", "30\n", 0},
      {"Lacking", "15\n", 0},
      {"Second", "20\n", 0},
      {"Zeroth", Warned(slice + "0."), 2},
      {"Fourth", Warned(slice + "4."), 2},
      {"Rounded", "30\n", 0},
      {"Below", Warned(slice + "-1."), 2},
      // A huge position is named as asked, not wrapped round to a negative one.
      {"Huge", Warned(slice + "1e+030."), 2},
      {"Inferred", "30\n", 0},
      {"TwoLevels",
       Failed("TwoLevels",
              "The first parameter to Slice(a,n) has more than one dimension.\rThe two parameter form of Slice "
              "requires the first parameter to be an index, list, or one-dimensional array.  Use the three "
              "parameter form, Slice(a,J,n), and specify the slice dimension as a second parameter."),
       6},
      {"TextPosition", Failed("TextPosition", "The position must be a number in function Slice."), 6},
      {"Found", "20\n", 0},
      {"Missing", Warned(subscript + "A, the index I does not contain the requested value 20."), 2},
      {"Scalar", "5\n", 0},
      {"MissingOverJ", Warned(subscript + "B, the index I does not contain the requested value 7.",
                                     "   J                       1,       2\n                [Null,Null]\n\n"),
       2},
      {"OverK", "40\n", 0},
      {"InStep", "33\n", 0},
      {"Named", Warned(subscript + "Myvar, the index Idx does not contain the requested value 5."), 2},
      {"Unnamed", Warned("The requested value 7 is not an element of Index I."), 2},
      {"Odd", "5\n", 0},
      {"OddSum", "25\n", 0},
      {"ByThree", "10\n", 0},
      {"Down", "1\n", 0},
      {"NearEnd", "0.3\n", 0},
      {"ShortEnd", "3\n", 0},
      {"Whole", "4\n", 0},
      {"ZeroStep", Failed("ZeroStep", "The step must be greater than zero in function Sequence."), 6},
      {"TooLong", Failed("TooLong", "The sequence is too long."), 6},
      {"Span", "3.5\n", 0},
      {"One", "1\n", 0},
      {"Cells", "6\n", 0},
      {"Slope", "6000\n", 0},
      {"Elastic", "2000\n", 0},
      {"X", "3\n", 0},
      {"Chosen", "2\n", 0},
      {"FirstChosen", "20\n", 0},
      {"SecondChosen", "30\n", 0},
      {"NoneChosen", Warned("Builtin Selecttrue found no true element: the result is an empty list.", "[]\n"), 2},
      {"NoneCount", "0\n", 0},
      {"NoIndex", Failed("NoIndex", "The array must be indexed by a named index in function Selecttrue."), 6},
      {"Ranked", "3\n", 0},
      {"Largest", "3\n", 0},
      {"Matched", "2\n", 0},
      {"Joined", "10\n", 0},
      // The warning's stand-in, NaN, is the value shown after it.
      {"Root", "Warning: \nParameter 1 of Sqrt is non-numeric.\n\nNAN\n", 2},
      {"Roots", "3\n", 0},
      {"Condition", "3\n", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int32_t error = -1;
    EXPECT_EQ(ValueOf(c.name, error), c.output);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vosk
