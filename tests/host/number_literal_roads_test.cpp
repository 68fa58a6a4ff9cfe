// number_literal_roads_test.cpp - number literals of more digits than a
// number keeps, written in tables, probability tables, arrays and a
// function, read to the same number on every road into the
// engine: typed one line per call, a script file read by the host call and
// by the Read statement, and the file's model saved and reopened. Each cell
// is compared with the double nearest the number written, which the test
// computes itself (strtod rounds correctly) and hands the engine as
// m * 2^k, a product the engine computes exactly; and every road warns of
// the literal as typed lines do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::Shown;

constexpr int kGeneratedScripts = 60;
constexpr const char *kTooManyDigits = "Too many digits in number";

// Scale suffixes and the power of ten each stands for.
struct Suffix {
  const char *text;
  int power;
};
constexpr Suffix kSuffixes[] = {{"%", -2}, {"m", -3}, {"u", -6}, {"N", -9},  {"p", -12}, {"F", -15},
                                {"k", 3},  {"M", 6},  {"g", 9},  {"B", 9},   {"T", 12},  {"q", 15}};

// A literal as written and the double nearest the number it writes.
struct Literal {
  std::string text;
  double value = 0;
  int digits = 0;  // significant digits written
};

// 15 to 19 significant digits, the point anywhere among them (or none),
// sometimes leading zeros, and no suffix, a scale suffix or an exponent.
Literal MakeLiteral(std::mt19937 &random) {
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  const int digits = 15 + pick(random) % 5;
  std::string significant(1, static_cast<char>('1' + pick(random) % 9));
  while (static_cast<int>(significant.size()) < digits) significant += static_cast<char>('0' + pick(random) % 10);
  const int whole = pick(random) % (digits + 1);
  std::string integer = significant.substr(0, whole);
  const std::string fraction = significant.substr(whole);
  if (pick(random) % 5 == 0) integer = "00" + integer;
  Literal l;
  l.digits = digits;
  l.text = integer.empty() ? "0" : integer;
  if (!fraction.empty()) l.text += "." + fraction;
  int power = 0;
  switch (pick(random) % 4) {
    case 0: {
      const Suffix &s = kSuffixes[pick(random) % std::size(kSuffixes)];
      l.text += s.text;
      power = s.power;
      break;
    }
    case 1:
      power = pick(random) % 41 - 20;
      l.text += "e" + std::to_string(power);
      break;
    default:
      break;
  }
  const std::string exact = (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(power);
  l.value = std::strtod(exact.c_str(), nullptr);
  return l;
}

// A double as an exact product the engine computes: (hi * 2^27 + lo) * 2^k.
std::string ExactForm(double value) {
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);
  const auto m = static_cast<int64_t>(std::ldexp(mantissa, 53));
  std::string product = value < 0 ? "-(" : "(";
  product.append(std::to_string(m >> 27)).append("*134217728 + ").append(std::to_string(m & ((1 << 27) - 1)));
  return product.append(") * 2^").append(std::to_string(exponent - 53));
}

// A script, its probes (each prints 1 when the road holds the number) and
// how many of its statements warn of a literal.
struct Script {
  std::vector<std::string> lines;
  std::vector<std::string> probes;
  int warnings = 0;
};

std::string Join(const std::vector<Literal> &cells) {
  std::string text;
  for (const Literal &c : cells) text += (text.empty() ? "" : ", ") + c.text;
  return text;
}

// More digits than a number keeps: the lexer warns.
bool Long(const std::vector<Literal> &cells) {
  for (const Literal &c : cells)
    if (c.digits > 15) return true;
  return false;
}

// Tables over one and two indexes, a DeterministicTable, a table inside a
// larger definition and inside a function, and a sum of two arrays, their
// cells literals of 15 to 19 digits; each cell probed against its double.
Script Generate(std::mt19937 &random) {
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  Script s;
  const int n = 3 + pick(random) % 4;
  std::string elements;
  for (int i = 1; i <= n; ++i) elements += (i > 1 ? ", " : "") + std::to_string(i);
  s.lines = {"Index I", "I := [" + elements + "]", "Index J", "J := ['a', 'b']"};
  auto cells = [&](int count) {
    std::vector<Literal> c;
    for (int i = 0; i < count; ++i) c.push_back(MakeLiteral(random));
    return c;
  };
  auto define = [&](const std::string &declaration, const std::string &name, const std::string &text,
                    const std::vector<Literal> &literals) {
    s.lines.push_back(declaration);
    s.lines.push_back(name + " := " + text);
    if (Long(literals)) ++s.warnings;
  };
  for (int k = 1, objects = 3 + pick(random) % 3; k <= objects; ++k) {
    const std::string name = std::string("X").append(std::to_string(k));
    switch (pick(random) % 6) {
      case 0: {
        const auto c = cells(n);
        define("Variable " + name, name, "Table(I)(" + Join(c) + ")", c);
        for (int i = 0; i < n; ++i)
          s.probes.push_back(name + "[I = " + std::to_string(i + 1) + "] = " + ExactForm(c[i].value));
        break;
      }
      case 1: {
        const auto c = cells(2 * n);
        define("Variable " + name, name, "Table(I, J)(" + Join(c) + ")", c);
        for (int i = 0; i < 2 * n; ++i)
          s.probes.push_back(name + "[I = " + std::to_string(i / 2 + 1) + ", J = '" + (i % 2 ? "b" : "a") +
                             "'] = " + ExactForm(c[i].value));
        break;
      }
      case 2: {
        const auto c = cells(n);
        define("Variable " + name, name, "DeterministicTable(I)(" + Join(c) + ")", c);
        for (int i = 0; i < n; ++i)
          s.probes.push_back(name + "[I = " + std::to_string(i + 1) + "] = " + ExactForm(c[i].value));
        break;
      }
      case 3: {
        const auto c = cells(n);
        define("Variable " + name, name, "if 1 then -Table(I)(" + Join(c) + ") else 0", c);
        for (int i = 0; i < n; ++i)
          s.probes.push_back(name + "[I = " + std::to_string(i + 1) + "] = " + ExactForm(-c[i].value));
        break;
      }
      case 4: {
        const auto c = cells(n);
        define("Function " + name + "(x)", name, "x + Table(I)(" + Join(c) + ")", c);
        // A call's value is subscripted through a variable that holds it.
        s.lines.insert(s.lines.end(), {"Variable Y" + name, "Y" + name + " := " + name + "(0)"});
        for (int i = 0; i < n; ++i)
          s.probes.push_back("Y" + name + "[I = " + std::to_string(i + 1) + "] = " + ExactForm(c[i].value));
        break;
      }
      default: {
        const auto a = cells(n);
        const auto b = cells(n);
        std::vector<Literal> both = a;
        both.insert(both.end(), b.begin(), b.end());
        define("Variable " + name, name, "Array(I, [" + Join(a) + "]) + Array(I, [" + Join(b) + "])", both);
        for (int i = 0; i < n; ++i)
          s.probes.push_back(name + "[I = " + std::to_string(i + 1) + "] = " + ExactForm(a[i].value + b[i].value));
        break;
      }
    }
  }
  return s;
}

int Count(const std::string &text, const std::string &what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class NumberLiteralRoadsTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    home_.WriteFile("empty.qel", "Model Trip\nClose Trip\n");
  }
  // Every probe prints 1 alone: the road holds each number written.
  void ExpectNumbersHeld(const Script &s, const std::string &label) {
    for (const std::string &probe : s.probes) EXPECT_EQ(Shown(Printed(probe)), "1\\x0D\\x0A") << label << ": " << probe;
  }
  // The script on every road: the numbers held and the warnings given.
  void ExpectSameOnEveryRoad(const Script &s, const std::string &name) {
    std::string text;
    for (const std::string &line : s.lines) text += line + "\n";
    const std::string label = name + "\n" + text;
    home_.WriteFile("script.vsk", text);

    Open(Path("empty.qel"));
    std::string said;
    for (const std::string &line : s.lines) {
      QuorvelEngine_SendCommand(handle_, line.c_str());
      said += Drain();
    }
    EXPECT_EQ(Count(said, kTooManyDigits), s.warnings) << label << "typed\n" << said;
    ExpectNumbersHeld(s, label + "typed");
    Close();

    Open(Path("empty.qel"));
    EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, Path("script.vsk").c_str())) << label;
    said = Drain();
    EXPECT_EQ(Count(said, kTooManyDigits), s.warnings) << label << "read by the host call\n" << said;
    ExpectNumbersHeld(s, label + "read by the host call");
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("file.qel").c_str())) << Drain();
    Close();

    Open(Path("empty.qel"));
    QuorvelEngine_SendCommand(handle_, ("Read " + Path("script.vsk")).c_str());
    said = Drain();
    EXPECT_EQ(Count(said, kTooManyDigits), s.warnings) << label << "read by the Read statement\n" << said;
    ExpectNumbersHeld(s, label + "read by the Read statement");
    Close();

    Open(Path("file.qel"));
    ExpectNumbersHeld(s, label + "saved from the file and reopened");
    Close();
  }
};

TEST_F(NumberLiteralRoadsTest, GeneratedLiteralsReadAsWrittenOnEveryRoad) {
  std::mt19937 random(111);
  for (int i = 0; i < kGeneratedScripts && !HasFailure(); ++i)
    ExpectSameOnEveryRoad(Generate(random), "script " + std::to_string(i));
}

// The cases once corrupted from a file: a 16-digit literal followed by more
// of the definition, and a probability table of 16-digit probabilities (an
// integer program's bounds are proven through vosk-run, which loads the
// optimizer).
TEST_F(NumberLiteralRoadsTest, CasesOnceCorrupted) {
  const Script cases[] = {
      {{"Index I", "I := [1, 2, 3]", "Variable T",
        "T := Table(I)(1.0000000000000002, 2.0000000000000004, 3.0000000000000004)"},
       {"Sum(T, I) = 6", "T[I = 3] = " + ExactForm(3.0000000000000004)},
       1},
      {{"Index V", "V := 1..3", "Variable Q2",
        "Q2 := Array(V, [1, 1000000000000000, 2]) + Array(V, [3, 1000000000000000, 2])"},
       {"Q2[V = 1] = 4", "Q2[V = 2] = 2e15", "Q2[V = 3] = 4"},
       1},
      {{"Chance P", "Domain P: [1, 2, 3]",
        "Definition: ProbabilityTable(Self)(0.3333333333333333, 0.3333333333333333, 0.3333333333333334)"},
       {"Abs(Mean(P = 1) - 1/3) < 0.02", "Abs(Mean(P = 2) - 1/3) < 0.02", "Abs(Mean(P = 3) - 1/3) < 0.02"},
       1},
  };
  int i = 0;
  for (const Script &c : cases) ExpectSameOnEveryRoad(c, "case " + std::to_string(++i));
}

}  // namespace
}  // namespace vosk
