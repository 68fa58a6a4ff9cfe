// chance_over_named_index_test.cpp - a probability table whose variable's
// Statedata or Domain names an index takes that index's elements as its
// outcomes, as the same elements written out as a list do: the mid value,
// the sample and its frequencies, a table over the variable and a table
// with the variable as its parent answer alike, whether the index is made
// before or after the name is given. Over generated outcome lists (texts
// and numbers) and probabilities, through the flat C API, each answer is
// also checked against the probabilities themselves. A change of the named
// index, made after every probe was computed, gives what the same lines
// run fresh give, on the roads a model is made or reopened by.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

constexpr int kGeneratedModels = 40;

class ChanceOverNamedIndexTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  // What the statement prints, with the error code it left.
  std::string Run(const std::string &statement, int32_t &error) {
    QuorvelEngine_SendCommand(handle_, statement.c_str());
    error = QuorvelEngine_GetError(handle_);
    return Drain();
  }
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

struct Generated {
  std::vector<std::string> outcomes;  // as written, quoted when texts
  std::vector<std::string> shown;     // as a mid value prints
  std::vector<int> weights;
  int total = 0;
  int sampleSize = 0;
};

Generated Generate(std::mt19937 &random, bool texts) {
  Generated g;
  const int count = std::uniform_int_distribution<int>(2, 6)(random);
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (texts) {
      name.push_back(static_cast<char>('a' + (7 * i + 3) % 26));
      name.append(std::to_string(i));
    } else {
      name = std::to_string(10 * (count - i) + std::uniform_int_distribution<int>(0, 9)(random));
    }
    g.outcomes.push_back(texts ? "'" + name + "'" : name);
    g.shown.push_back(name);
    // Zeros among the weights, never all of them.
    g.weights.push_back(std::uniform_int_distribution<int>(0, 5)(random));
  }
  g.weights[std::uniform_int_distribution<size_t>(0, count - 1)(random)] += 1;
  for (int w : g.weights) g.total += w;
  g.sampleSize = std::vector<int>{20, 50, 100}[std::uniform_int_distribution<int>(0, 2)(random)];
  return g;
}

std::string Joined(const std::vector<std::string> &items) {
  std::string s;
  for (const std::string &item : items) s += (s.empty() ? "" : ", ") + item;
  return s;
}

TEST_F(ChanceOverNamedIndexTest, ANamedIndexGivesTheOutcomesTheListWrittenOutGives) {
  std::mt19937 random(1142);
  for (int n = 0; n < kGeneratedModels; ++n) {
    const Generated g = Generate(random, n % 2 == 0);
    const char *attribute = n % 3 == 2 ? "Domain" : "Statedata";
    const bool nameFirst = n % 4 == 1;  // the name given before its index is made
    std::vector<std::string> probabilities;
    for (int w : g.weights) probabilities.push_back(std::to_string(w) + " / " + std::to_string(g.total));
    const std::string index = "Index Ii\nIi := [" + Joined(g.outcomes) + "]\n";
    // Ch's rows: the probability of 'y' rises along Px.
    std::vector<std::string> rows;
    for (size_t i = 0; i < g.outcomes.size(); ++i) {
      const int y = static_cast<int>((i + 1) * 10 / (g.outcomes.size() + 1));
      rows.push_back("0." + std::to_string(10 - y == 10 ? 9 : 10 - y) + ", 0." + std::to_string(y == 0 ? 1 : y));
    }
    auto model = [&](bool named) {
      std::string s = "SampleSize := " + std::to_string(g.sampleSize) + "\n";
      if (!(named && nameFirst)) s += index;
      s.append("Chance Px\n").append(attribute).append(" Px: ");
      s.append(named ? std::string("Ii") : std::string("[").append(Joined(g.outcomes)).append("]")).append("\n");
      if (named && nameFirst) s += index;
      s += "Px := ProbabilityTable(Self)(" + Joined(probabilities) + ")\n";
      s += "Variable Tp\nTp := Table(Px)(" + Joined(g.outcomes) + ")\n";
      s += "Chance Ch\nDomain Ch: ['n', 'y']\nCh := ProbabilityTable(Px, Self)(" + Joined(rows) + ")\n";
      return s;
    };
    std::vector<std::string> probes = {"(Px)", "(Sample(Px))", "(Tp)", "(Sum(Tp = Px, Px))", "(Ch)",
                                       "(Mean(Ch = 'y'))", "(GetFractile(Px, 0.5))"};
    for (const std::string &o : g.outcomes) probes.push_back("(Mean(Px = " + o + "))");
    std::vector<std::string> listed, named;
    for (bool byName : {false, true}) {
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Gen")) << Drain();
      Drain();
      int32_t error = 0;
      const std::string built = Run(model(byName), error);
      EXPECT_EQ(error, 0) << model(byName) << built;
      for (const std::string &probe : probes) {
        const std::string out = Run(probe, error);
        EXPECT_EQ(error, 0) << model(byName) << probe << "\n" << out;
        (byName ? named : listed).push_back(out);
      }
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Drain();
    }
    const std::string label = model(true);
    for (size_t k = 0; k < probes.size(); ++k) EXPECT_EQ(named[k], listed[k]) << label << probes[k];
    // The mid value: the first outcome whose cumulative probability reaches
    // one half.
    int cumulative = 0;
    size_t mid = 0;
    while (mid < g.weights.size() && 2 * (cumulative += g.weights[mid]) < g.total) ++mid;
    EXPECT_EQ(Trimmed(named[0]), g.shown[mid]) << label;
    // Each outcome's share of the sample is its probability, to a draw.
    for (size_t i = 0; i < g.outcomes.size(); ++i) {
      const double share = std::stod(named[probes.size() - g.outcomes.size() + i]);
      EXPECT_NEAR(share, static_cast<double>(g.weights[i]) / g.total, 1.0 / g.sampleSize + 1e-3)
          << label << g.outcomes[i];
    }
    // The table over Px holds the mid value at one place.
    EXPECT_EQ(Trimmed(named[3]), "1") << label;
    if (HasFailure()) return;
  }
}

// A model whose Chance or Decision takes its outcomes from the index its
// Domain or Statedata names, and the change of that index.
struct IndexChange {
  bool decision = false;
  const char *attribute = "Domain";
  bool nameFirst = false;  // the name given before its index is made
  enum Route { kDefinition, kThroughAVariable, kThroughTheIndexDomain } route = kDefinition;
  enum Road { kSent, kReadByTheHost, kReadStatement, kReopenedText, kReopenedXml } road = kSent;
  std::vector<std::string> before, after;  // the outcomes, as written
  std::vector<int> weights;
  int total = 0;

  std::string Index(const std::vector<std::string> &outcomes) const {
    if (route == kThroughAVariable) return "Index Ii\nIi := Sequence(Lo, Lo + " + std::to_string(before.size() - 1) + ")\n";
    if (route == kThroughTheIndexDomain) return "Index Kk\nKk := [" + Joined(outcomes) + "]\nIndex Ii\nDomain Ii: Kk\n";
    return "Index Ii\nIi := [" + Joined(outcomes) + "]\n";
  }
  std::string Model() const {
    std::string s = "SampleSize := 40\n";
    if (route == kThroughAVariable) s += "Variable Lo\nLo := " + before[0] + "\n";
    if (!nameFirst) s += Index(before);
    s.append(decision ? "Decision Px\n" : "Chance Px\n").append(attribute).append(" Px: Ii\n");
    if (nameFirst) s += Index(before);
    std::vector<std::string> cells;
    for (int w : weights) cells.push_back(decision ? std::to_string(w) : std::to_string(w) + " / " + std::to_string(total));
    s += decision ? "Px := Table(Self)(" + Joined(cells) + ")\n" : "Px := ProbabilityTable(Self)(" + Joined(cells) + ")\n";
    // Dependants through the definition: a table over the outcomes, and a
    // value read whole.
    std::vector<std::string> values;
    for (size_t i = 0; i < before.size(); ++i) values.push_back(std::to_string(3 * i + 1));
    s += decision ? "Variable Y\nY := Sum(Px * Table(Px)(" + Joined(values) + "), Px)\n"
                  : "Variable Y\nY := Table(Px)(" + Joined(values) + ")\n";
    s += "Variable Z\nZ := Px\n";
    return s;
  }
  std::string Change() const {
    if (route == kThroughAVariable) return "Lo := " + after[0] + "\n";
    if (route == kThroughTheIndexDomain) return "Kk := [" + Joined(after) + "]\n";
    return "Ii := [" + Joined(after) + "]\n";
  }
};

IndexChange GenerateChange(std::mt19937 &random, int n) {
  IndexChange c;
  c.decision = n % 3 == 1;
  c.attribute = n % 2 == 0 ? "Statedata" : "Domain";
  c.nameFirst = n % 5 >= 3;
  c.route = static_cast<IndexChange::Route>(n % 4 == 3 ? 2 : n % 4 == 2 ? 1 : 0);
  c.road = static_cast<IndexChange::Road>((n / 4) % 5);
  const bool texts = c.route != IndexChange::kThroughAVariable && n % 8 < 4;
  const int count = std::uniform_int_distribution<int>(2, 5)(random);
  const int first = std::uniform_int_distribution<int>(1, 40)(random);
  const int shift = std::uniform_int_distribution<int>(1, 30)(random);
  for (int i = 0; i < count; ++i) {
    if (texts) {
      c.before.push_back("'" + std::string(1, static_cast<char>('a' + i)) + std::to_string(first) + "'");
      c.after.push_back("'" + std::string(1, static_cast<char>('p' + i)) + std::to_string(shift) + "'");
    } else if (c.route == IndexChange::kThroughAVariable) {
      c.before.push_back(std::to_string(first + i));
      c.after.push_back(std::to_string(first + shift + i));
    } else {
      // Outcomes need not ascend, and the new ones may meet the old.
      c.before.push_back(std::to_string(10 * (count - i) + first));
      c.after.push_back(std::to_string(7 * i + shift));
    }
    c.weights.push_back(std::uniform_int_distribution<int>(0, 4)(random));
  }
  c.weights[std::uniform_int_distribution<size_t>(0, count - 1)(random)] += 1;
  for (int w : c.weights) c.total += w;
  return c;
}

// Every probe is computed before the index changes. The mid values (and a
// decision's sample) answer after it exactly what the fresh run answers; a
// chance's sample is drawn again, so its share of each new outcome is its
// probability, to a draw, through the variable and through a dependant.
TEST_F(ChanceOverNamedIndexTest, AChangeOfTheNamedIndexGivesWhatAFreshRunGives) {
  std::mt19937 random(119);
  for (int n = 0; n < kGeneratedModels; ++n) {
    const IndexChange c = GenerateChange(random, n);
    const std::string label = c.Model() + "then\n" + c.Change() + "road " + std::to_string(c.road) + "\n";
    std::vector<std::string> exact = {"(Px)", "(Y)", "(Z)", "(Sum(Z = Px, Px))"};
    if (c.decision) exact.insert(exact.end(), {"(Sample(Px))", "(Mean(Y))"});
    std::vector<std::string> shares;
    for (const std::string &o : c.after)
      if (!c.decision) shares.insert(shares.end(), {"(Mean(Px = " + o + "))", "(Mean(Z = " + o + "))"});
    int32_t error = 0;
    // The reference: the lines and the change run fresh, nothing computed
    // in between.
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Fresh")) << Drain();
    Drain();
    Run(c.Model() + c.Change(), error);
    std::vector<std::string> fresh;
    for (const std::string &probe : exact) fresh.push_back(Run(probe, error));
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();

    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Changed")) << Drain();
    Drain();
    home_.WriteFile("model.vsk", c.Model());
    if (c.road == IndexChange::kReadByTheHost)
      EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, Path("model.vsk").c_str())) << label << Drain();
    else if (c.road == IndexChange::kReadStatement)
      Run("Read " + Path("model.vsk"), error);
    else
      Run(c.Model(), error);
    const auto computeAll = [&] {
      for (const std::string &probe : exact) Run(probe, error);
      for (const std::string &probe : shares) Run(probe, error);
      Run("(Sample(Z))", error);
    };
    computeAll();
    if (c.road == IndexChange::kReopenedText || c.road == IndexChange::kReopenedXml) {
      const std::string saved = Path(c.road == IndexChange::kReopenedText ? "changed.qel" : "changed.xml");
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, saved.c_str())) << label << Drain();
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Open(saved);
      computeAll();
    }
    Drain();
    Run(c.Change(), error);
    for (size_t k = 0; k < exact.size(); ++k) EXPECT_EQ(Run(exact[k], error), fresh[k]) << label << exact[k];
    for (size_t k = 0; k < shares.size(); ++k) {
      const std::string out = Run(shares[k], error);
      const double share = std::strtod(out.c_str(), nullptr);
      EXPECT_NEAR(share, static_cast<double>(c.weights[k / 2]) / c.total, 1.0 / 40 + 1e-3) << label << shares[k] << out;
    }
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
