// recomputed_models_test.cpp - answers that stand for a changed model,
// checked against the model itself changed and computed again, over
// generated models through the flat C API:
// - WhatIf(E, A, v) of results computed from A through samples (Mean,
//   Probability, GetFractile, StdDeviation) and through the steps of
//   series, with a number or a list for v, at the top level and inside a
//   definition, gives what E gives once A := v; A and E read as before
//   afterwards.
// - The fractiles of a variable of texts (a ChanceDist over an index of
//   texts or over a table of texts, a probability table over a Domain of
//   texts), by GetFractile and FractileTable, name the outcome at the
//   place of the sorted sample where the fractile of the same model with
//   the texts replaced by their positions 1, 2, ... begins: the greatest
//   position that sample holds at or below that fractile.
// - The derivative and Elasticity of a result computed from A through
//   samples (Mean, StdDeviation, GetFractile, a mid value, a Mean of the
//   derivative over the sample), with distributions whose parameters or
//   scale depend on A and arrays over an index, give the difference
//   quotient of the model recomputed with A moved by the derivative's own
//   step; A's mid value and sample read as before afterwards, also after a
//   break at any point of the derivative's work.
// Each model holds one uncertain source, so its statistics do not depend on
// where the sampler's stream stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/break_at_poll.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

constexpr int kGeneratedModels = 60;

class RecomputedModelsTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  void NewModel(int n) {
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, ("Gen" + std::to_string(n)).c_str())) << Drain();
    Drain();
  }
  void Send(const std::string &statements) {
    QuorvelEngine_SendCommand(handle_, statements.c_str());
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << statements << "\n" << Drain();
    Drain();
  }
  // What (expression) prints; a report fails the test.
  std::string Ask(const std::string &expression) {
    QuorvelEngine_SendCommand(handle_, ("(" + expression + ")").c_str());
    const int32_t error = QuorvelEngine_GetError(handle_);
    const std::string out = Drain();
    EXPECT_EQ(error, 0) << expression << "\n" << out;
    return out;
  }
};

// A number with one decimal in [lo, hi].
std::string Decimal(std::mt19937 &random, int lo, int hi) {
  std::uniform_int_distribution<int> tenths(lo * 10, hi * 10);
  const int t = tenths(random);
  return std::to_string(t / 10) + "." + std::to_string(t % 10);
}

// The number a line `X` prints for a variable formatted with fifteen
// significant digits: what follows its last "=", scaled by the suffix that
// may follow the digits (3.6M, 12.3u).
double PrintedNumber(const std::string &printed) {
  const size_t equals = printed.rfind('=');
  if (equals == std::string::npos) return std::nan("");
  const std::string text = printed.substr(equals + 1);
  size_t used = 0;
  const double number = std::stod(text, &used);
  static const std::string kSuffixes = "pnum.KMGT";  // powers of 1000 from -4; "." for none
  const size_t suffix = used < text.size() ? kSuffixes.find(text[used]) : std::string::npos;
  return suffix == std::string::npos ? number : number * std::pow(1000.0, static_cast<double>(suffix) - 4);
}

template <class Table>
std::string Pick(std::mt19937 &random, const Table &table) {
  return table[std::uniform_int_distribution<size_t>(0, std::size(table) - 1)(random)];
}

TEST_F(RecomputedModelsTest, WhatIfGivesTheModelRecomputedWithTheInputChanged) {
  static const char *const kSources[] = {"Uniform(0, 1)", "Normal(1, 2)", "Uniform(-1, 3)"};
  static const char *const kDeterministic[] = {"A * 2 + 1", "A ^ 2", "Exp(A / 4)", "10 - A"};
  static const char *const kUncertain[] = {"X + B", "X * A + B", "X * B - A", "X * X + A"};
  static const char *const kSeries[] = {"Dynamic(B, D[Time - 1] * (1 + A / 10) + Time)",
                                        "Dynamic(A, D[Time - 1] + B * Time)"};
  std::mt19937 random(2108);
  for (int n = 0; n < kGeneratedModels; ++n) {
    NewModel(n);
    const int steps = std::uniform_int_distribution<int>(2, 5)(random);
    const std::string last = std::to_string(steps);
    const std::string a0 = Decimal(random, 0, 3);
    const std::string c = Decimal(random, 0, 4);
    const std::string p = Decimal(random, 0, 1);
    std::ostringstream model;
    model << "SampleSize := " << Pick(random, std::vector<std::string>{"10", "20", "50"}) << "\n"
          << "Time := 1.." << steps << "\nVariable A\nA := " << a0 << "\nVariable X\nX := " << Pick(random, kSources)
          << "\nVariable B\nB := " << Pick(random, kDeterministic) << "\nVariable Z\nZ := " << Pick(random, kUncertain)
          << "\nVariable D\nD := " << Pick(random, kSeries) << "\nVariable Dz\nDz := Dynamic(Z, Dz[Time - 1] + Z * A)\n";
    Send(model.str());
    const std::vector<std::string> results = {"Mean(Z)",
                                              "Probability(Z > " + c + ")",
                                              "GetFractile(Z, " + p + ")",
                                              "StdDeviation(Z * A)",
                                              "B",
                                              "D",
                                              "D[Time = " + last + "]",
                                              "Mean(Dz[Time = " + last + "])",
                                              "Probability(Dz[Time = 2] > " + c + ")",
                                              "Mean(Dz)"};
    const size_t chosen = std::uniform_int_distribution<size_t>(0, results.size() - 1)(random);
    const std::string e = results[chosen];
    // A list at the top level is read one value at a time by Slice, which
    // takes a list of one dimension: a series is summed over Time first.
    const bool series = e == "D" || e == "Mean(Dz)";
    auto top = [&](const std::string &x) { return series ? "Sum(" + x + ", Time)" : x; };
    const std::vector<std::string> values = {Decimal(random, 0, 3), Decimal(random, 0, 3), Decimal(random, 0, 3)};
    const std::string label = model.str() + "E = " + e;
    const std::string before = Ask(e);
    std::vector<std::string> recomputed, recomputedTop;
    for (const std::string &v : values) {
      Send("A := " + v);
      recomputed.push_back(Ask(e));
      recomputedTop.push_back(Ask(top(e)));
    }
    Send("A := " + a0);
    EXPECT_EQ(Ask(e), before) << label;

    EXPECT_EQ(Ask("WhatIf(" + e + ", A, " + values[0] + ")"), recomputed[0]) << label << "\nA = " << values[0];
    const std::string list = "[" + values[0] + ", " + values[1] + ", " + values[2] + "]";
    Send("Variable Wi\nWi := WhatIf(" + e + ", A, " + list + ")");
    for (size_t k = 0; k < values.size(); ++k) {
      const std::string position = std::to_string(k + 1);
      EXPECT_EQ(Ask("Slice(" + top("WhatIf(" + e + ", A, " + list + ")") + ", " + position + ")"), recomputedTop[k])
          << label << "\nat the top level, A = " << values[k];
      EXPECT_EQ(Ask("Slice(Wi, Wi, " + position + ")"), recomputed[k]) << label << "\ninside Wi, A = " << values[k];
    }
    EXPECT_EQ(Ask("A"), Ask(a0)) << label;
    EXPECT_EQ(Ask(e), before) << label;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    if (HasFailure()) return;
  }
}

TEST_F(RecomputedModelsTest, DerivativesGiveTheDifferenceQuotientOfTheModelRecomputed) {
  static const char *const kSources[] = {"Uniform(0, 1)", "Normal(1, 2)", "Triangular(0, 1, 3)",
                                         "Lognormal(2, 1.5)", "Beta(2, 3)", "Exponential(2)"};
  // Deterministic dependence on A: linear, nonlinear, over the index J.
  static const char *const kDeterministic[] = {"A * 2 + 1", "A ^ 2", "Exp(A / 4)", "10 - A", "A * J", "A ^ 2 + J"};
  // The sample's dependence on A: its scale, its location, a distribution
  // whose parameters are computed from A, a nonlinear function of both.
  static const char *const kUncertain[] = {"X * A + B", "X + B", "X * B - A", "X * X * A + B",
                                           "Uniform(0, 1) * A", "Normal(B, 1 + A)", "Uniform(A, A + B + 1)"};
  std::mt19937 random(1130);
  for (int n = 0; n < kGeneratedModels; ++n) {
    NewModel(n);
    // A's value, 0 among them (the step is then 1e-8), or a large one.
    const std::string a0 = n % 10 == 3 ? "0" : n % 10 == 7 ? "2500" : Decimal(random, 0, 3);
    const int length = std::uniform_int_distribution<int>(2, 4)(random);
    const std::string p = "0." + std::to_string(std::uniform_int_distribution<int>(1, 9)(random));
    std::ostringstream model;
    const std::string b = Pick(random, kDeterministic), z = Pick(random, kUncertain);
    model << "SampleSize := " << Pick(random, std::vector<std::string>{"10", "20", "50"}) << "\nIndex J\nJ := 1.."
          << length << "\nVariable A\nA := " << a0 << "\nVariable X\nX := " << Pick(random, kSources)
          << "\nVariable B\nB := " << b << "\nVariable Z\nZ := " << z << "\n";
    Send(model.str() + "Variable Rv\nNumberFormat Of Rv := 1,S,15,0,0,0");
    const std::vector<std::string> results = {"Mean(Z)", "StdDeviation(Z * A)", "GetFractile(Z, " + p + ")",
                                              "Z", "Mean(Z ^ 2) + B", "Mean(Dydx(Z, A))"};
    const std::string e = results[std::uniform_int_distribution<size_t>(0, results.size() - 1)(random)];
    auto has = [](const std::string &text, char name) { return text.find(name) != std::string::npos; };
    const bool overJ = has(b, 'J') && (has(z, 'B') || has(e, 'B'));
    const std::string label = model.str() + "E = " + e;
    // One element of E at a time, each printed with fifteen digits.
    auto element = [&](int j) { return overJ ? "Slice(" + e + ", J, " + std::to_string(j) + ")" : e; };
    auto value = [&](const std::string &expression) {
      Send("Rv := " + expression);
      QuorvelEngine_SendCommand(handle_, "Rv");
      return PrintedNumber(Drain());
    };
    // The step the derivative takes: A times 1.00000001, or 1e-8 from 0.
    const double x0 = std::stod(a0);
    const double x1 = x0 == 0 ? 1e-8 : x0 * 1.00000001;
    // Mean(Dydx(Z, A)) is the Mean of Z's difference quotients.
    const std::string recomputed = e == "Mean(Dydx(Z, A))" ? "Mean(Z)" : e;
    auto at = [&](int j) { return overJ ? "Slice(" + recomputed + ", J, " + std::to_string(j) + ")" : recomputed; };
    for (int j = 1; j <= (overJ ? length : 1); ++j) {
      const double y0 = value(at(j));
      Send("A := " + std::string(x0 == 0 ? "1e-8" : a0 + " * 1.00000001"));
      const double y1 = value(at(j));
      Send("A := " + a0);
      const double expected = (y1 - y0) / (x1 - x0);
      // The printed values carry fifteen digits, the quotient about eight;
      // a statistic that cancels to about 0 keeps the rounding of the
      // sample's values, over a step of 1e-8.
      const double tolerance = 1e-5 * (std::fabs(expected) + std::fabs(y0) / std::max(std::fabs(x0), 1.0)) + 1e-6;
      const std::string where = label + "\nelement " + std::to_string(j) + ", A = " + a0;
      if (e == "Mean(Dydx(Z, A))") {
        EXPECT_NEAR(value(element(j)), expected, tolerance) << where;
        continue;
      }
      EXPECT_NEAR(value("Dydx(" + element(j) + ", A)"), expected, tolerance) << where;
      if (x0 != 0 && y0 != 0) {
        const double elasticity = expected / (y0 / x0);
        EXPECT_NEAR(value("Elasticity(" + element(j) + ", A)"), elasticity,
                    1e-5 * std::fabs(elasticity) + tolerance * std::fabs(x0 / y0)) << where;
      }
    }
    EXPECT_EQ(Ask("A"), Ask(a0)) << label;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    if (HasFailure()) return;
  }
}

// A break at each point of a derivative's work, counted in the engine's
// break polls: A's mid value, its sample and what is computed from them
// read as before the derivative afterwards, wherever the break landed.
TEST_F(RecomputedModelsTest, ABreakAnywhereInADerivativeLeavesTheInputAsItWas) {
  NewModel(0);
  Send("SampleSize := 200\nIndex J\nJ := 1..20\nVariable A\nA := 1.5\nVariable U\nU := Uniform(0, 1) * A * J");
  const std::string before = "1.5|1.5|157.5|0.75";
  const std::string read = "A & '|' & Mean(A) & '|' & Mean(Sum(U, J)) & '|' & Mean(U[J = 1])";
  ASSERT_EQ(Ask(read), before + "\r\n");
  const std::string command = "(Elasticity(Sum(Mean(U * U), J), A))";
  const test::PolledCall whole = test::SendAndBreakAtPoll(handle_, command);
  ASSERT_TRUE(whole.answer);
  ASSERT_EQ(Drain(), "2\r\n");
  ASSERT_GT(whole.polls, 0);
  const int step = std::max(1, whole.polls / 80);
  int broken = 0;
  for (int at = 1; at <= whole.polls + 1; at += step) {
    const test::PolledCall call = test::SendAndBreakAtPoll(handle_, command, at);
    Drain();
    if (!call.answer) ++broken;
    // A break still pending ends this command, not the reads below.
    QuorvelEngine_SendCommand(handle_, "(0)");
    Drain();
    EXPECT_EQ(Ask(read), before + "\r\n") << "break at poll " << at << " of " << whole.polls;
    if (HasFailure()) return;
  }
  EXPECT_GT(broken, 0) << "no break landed in the derivative";
}

// The elements of a printed one-dimensional array: the items between the
// brackets of its last line, blanks trimmed.
std::vector<std::string> PrintedElements(const std::string &printed) {
  const size_t open = printed.rfind('['), close = printed.rfind(']');
  std::vector<std::string> items;
  if (open == std::string::npos || close == std::string::npos || close < open) return items;
  std::istringstream list(printed.substr(open + 1, close - open - 1));
  for (std::string item; std::getline(list, item, ',');) {
    const size_t first = item.find_first_not_of(' '), end = item.find_last_not_of(' ');
    items.push_back(first == std::string::npos ? "" : item.substr(first, end - first + 1));
  }
  return items;
}

TEST_F(RecomputedModelsTest, TextFractilesNameTheOutcomeAtTheFractilePosition) {
  std::mt19937 random(109);
  enum Form { kOverIndexOfTexts, kOverTableOfTexts, kDomainOfTexts };
  for (int n = 0; n < kGeneratedModels; ++n) {
    NewModel(n);
    const int count = std::uniform_int_distribution<int>(2, 6)(random);
    const Form form = static_cast<Form>(n % 3);
    // Outcome texts in an order that is not their sort order; weights with
    // zeros, never all of them.
    std::vector<std::string> texts;
    std::vector<int> weights;
    for (int i = 0; i < count; ++i) {
      texts.push_back(std::string(1, static_cast<char>('z' - 3 * i)) + std::to_string(i));
      weights.push_back(std::uniform_int_distribution<int>(0, 4)(random));
    }
    weights[std::uniform_int_distribution<size_t>(0, weights.size() - 1)(random)] += 1;
    auto joined = [&](bool asTexts) {
      std::string s;
      for (int i = 0; i < count; ++i)
        s += (i ? ", " : "") + (asTexts ? "'" + texts[i] + "'" : std::to_string(i + 1));
      return s;
    };
    std::string weightList;
    for (int i = 0; i < count; ++i) weightList += (i ? ", " : "") + std::to_string(weights[i]);
    const std::string size = Pick(random, std::vector<std::string>{"10", "20", "40"});
    // The model with the outcomes as texts or as their positions.
    auto model = [&](bool asTexts) {
      std::string s = "SampleSize := " + size + "\nIndex Oc\n";
      s += form == kOverIndexOfTexts ? "Oc := [" + joined(asTexts) + "]\n" : "Oc := 1.." + std::to_string(count) + "\n";
      s += "Variable Wt\nWt := Table(Oc)(" + weightList + ")\nChance C\n";
      if (form == kOverIndexOfTexts) s += "C := ChanceDist(Wt / Sum(Wt, Oc), Oc)\n";
      if (form == kOverTableOfTexts) s += "C := ChanceDist(Wt / Sum(Wt, Oc), Table(Oc)(" + joined(asTexts) + "))\n";
      if (form == kDomainOfTexts) {
        s += "Domain C: [" + joined(asTexts) + "]\nC := ProbabilityTable(Self)(";
        for (int i = 0; i < count; ++i) s += (i ? ", " : "") + std::to_string(weights[i]) + " / Sum(Wt, Oc)";
        s += ")\n";
      }
      return s + "Variable Ft\nFt := FractileTable(C)\n";
    };
    std::vector<std::string> probabilities;
    for (int k = 1; k <= 19; k += std::uniform_int_distribution<int>(1, 6)(random))
      probabilities.push_back("0." + std::string(k * 5 < 10 ? "0" : "") + std::to_string(k * 5));
    std::string pList;
    for (const std::string &q : probabilities) pList += (pList.empty() ? "" : ", ") + q;
    // Each way the fractiles are read, with the texts and with positions.
    const std::vector<std::string> reads = {"GetFractile(C, [" + pList + "])", "FractileTable(C)", "Ft"};
    std::vector<std::vector<std::string>> asTexts, asPositions;
    std::vector<std::string> held;  // the positions the sample holds
    for (bool texts_ : {true, false}) {
      Send(model(texts_));
      if (!texts_) held = PrintedElements(Ask("Sample(C)"));
      for (const std::string &read : reads) (texts_ ? asTexts : asPositions).push_back(PrintedElements(Ask(read)));
      for (const std::string &q : probabilities)
        (texts_ ? asTexts : asPositions).push_back({Ask("GetFractile(C, " + q + ")")});
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Drain();
      if (texts_) NewModel(n);
    }
    const std::string label = model(true) + "weights " + weightList;
    ASSERT_EQ(asTexts.size(), asPositions.size());
    for (size_t r = 0; r < asTexts.size(); ++r) {
      ASSERT_EQ(asTexts[r].size(), asPositions[r].size()) << label << "\nread " << r;
      ASSERT_FALSE(asTexts[r].empty()) << label << "\nread " << r;
      for (size_t i = 0; i < asTexts[r].size(); ++i) {
        std::string number = asPositions[r][i];
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        std::string text = asTexts[r][i];
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // The numeric fractile lies between two places of the sorted
        // sample; a text's fractile is the outcome at the lower one, the
        // greatest position the sample holds at or below it.
        const double x = std::stod(number);
        int position = 0;
        for (const std::string &h : held)
          if (std::stod(h) <= x) position = std::max(position, static_cast<int>(std::stod(h)));
        ASSERT_TRUE(position >= 1 && position <= count) << label << "\n" << number;
        EXPECT_GT(weights[position - 1], 0) << label << "\nan outcome of probability 0";
        EXPECT_EQ(text, texts[position - 1]) << label << "\nread " << r << " element " << i << " at " << number;
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vosk
