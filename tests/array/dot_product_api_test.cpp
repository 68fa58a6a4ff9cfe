// DOTPRODUCT through the flat C API: in a model, Sum(A * B, X) (evaluated
// as DOTPRODUCT) must equal the product stored in a variable first and then
// summed, on random index lengths and random operands.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// X2 is made before X3 and X1, so the names do not follow the id order.
constexpr const char *kModel =
    "Version 3.1.0\n\n"
    "Model Dots\n\n"
    "Index X2\nDefinition: [1, 2]\n\n"
    "Index X3\nDefinition: [1, 2]\n\n"
    "Index X1\nDefinition: [1, 2]\n\n"
    "Variable A\nDefinition: X1\n\n"
    "Variable B\nDefinition: X2\n\n"
    "Variable P\nDefinition: A * B\n\n"
    "Variable S1\nDefinition: Sum(A * B, X1)\n\n"
    "Variable S2\nDefinition: Sum(P, X1)\n\n"
    "Variable Agree\nDefinition: Min(Min(Min(Abs(S1 - S2) <= 1e-12 * Abs(S2), X1), X2), X3)\n";

class DotProductApiTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    const std::string path = home_.WriteFile("dots.qel", kModel).string();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
    Drain();
  }

  std::string Send(const std::string &command) {
    QuorvelEngine_SendCommand(handle_, command.c_str());
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << command << "\n" << Drain();
    return Drain();
  }

  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  // A positive operand: a number, a product of shifted indexes, or a sum
  // of scaled indexes.
  std::string Operand() {
    std::string text = std::to_string(Uniform(0.1, 10));
    const int kind = std::uniform_int_distribution<int>(0, 2)(random_);
    for (const char *index : {"X1", "X2", "X3"}) {
      if (kind == 0 || !std::bernoulli_distribution(0.5)(random_)) continue;
      if (kind == 1) {
        text += " * (" + std::string(index) + " + " + std::to_string(Uniform(0, 3)) + ")";
      } else {
        text += " + " + std::string(index) + " * " + std::to_string(Uniform(0.1, 3));
      }
    }
    return text;
  }

  std::mt19937 random_{35};
};

TEST_F(DotProductApiTest, TheSumOfAProductEqualsTheProductSummed) {
  for (int trial = 0; trial < 100; ++trial) {
    for (const char *index : {"X1", "X2", "X3"}) {
      const int length = std::uniform_int_distribution<int>(1, 4)(random_);
      std::string list = "[";
      for (int i = 0; i < length; ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(Uniform(0.5, 5));
      }
      Send(std::string(index) + " := " + list + "]");
    }
    Send("A := " + Operand());
    Send("B := " + Operand());
    const char *const names[] = {"X1", "X2", "X3"};
    const std::string over = names[std::uniform_int_distribution<int>(0, 2)(random_)];
    Send("S1 := Sum(A * B, " + over + ")");
    Send("S2 := Sum(P, " + over + ")");
    QuorvelEngine_SendCommand(handle_, "(Agree)");
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
    const std::string check = Drain();
    if (check != "1\r\n" && check != "1\n") {
      ADD_FAILURE() << "trial " << trial << " over " << over << ": " << check << "S1 = " << Send("Value S1")
                    << "S2 = " << Send("Value S2") << "A = " << Send("Value A") << "B = " << Send("Value B");
    }
  }
}

}  // namespace
}  // namespace vosk
