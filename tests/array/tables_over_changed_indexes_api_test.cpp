// tables_over_changed_indexes_api_test.cpp - tables whose indexes change
// after their cells were written, read through the flat C API on every road
// (typed, a file that needs the table before or after the change, a file
// that needs it only once it is read), over generated shapes: every cell
// stays at its row and column, Empty where an index grew, gone where it
// shrank, and the question after the length warning names the table
// exactly when a length changed.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// How a case's statements reach the engine, and when its table is first
// needed.
enum class Road {
  kTyped,          // sent one by one: each definition is read at once
  kFileNeededAfter,  // a file; the table is first needed once it is read
  kFileNeededWithin, // a file that needs the table after the change
  kFileNeededBefore, // a file that needs the table before the change
};
constexpr Road kRoads[] = {Road::kTyped, Road::kFileNeededAfter, Road::kFileNeededWithin, Road::kFileNeededBefore};

struct Case {
  std::vector<int> written;  // each index's length when the cells were written
  std::vector<int> now;      // its length after the changes
  std::vector<bool> twice;   // changed through a length in between
};

std::string List(int n) {
  std::string s = "[";
  for (int i = 1; i <= n; ++i) s += (i > 1 ? ", " : "") + std::to_string(i);
  return s + "]";
}

// Names show in lower case but for their first letter.
std::string Lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The cell written at a position: its positions as digits, outermost first.
int CellAt(const std::vector<int> &position) {
  int v = 0;
  for (int p : position) v = v * 10 + p;
  return v;
}

// Every position of a shape, the last index fastest; none when a length is 0.
std::vector<std::vector<int>> Positions(const std::vector<int> &shape) {
  std::vector<std::vector<int>> all;
  for (int n : shape)
    if (n == 0) return all;
  std::vector<int> p(shape.size(), 1);
  for (;;) {
    all.push_back(p);
    int l = static_cast<int>(shape.size()) - 1;
    while (l >= 0 && p[l] == shape[l]) p[l--] = 1;
    if (l < 0) return all;
    ++p[l];
  }
}

// The reference: a cell keeps its value where every position lies within
// what was written, and is Empty elsewhere.
std::string Expected(const Case &c, const std::vector<int> &position) {
  for (size_t l = 0; l < position.size(); ++l)
    if (position[l] > c.written[l]) return "Empty";
  return std::to_string(CellAt(position));
}

// Whether fitting the written cells meets a level of another length: the
// levels inside a level written with no element are never reached.
bool LengthChangeShows(const Case &c) {
  for (size_t l = 0; l < c.written.size(); ++l) {
    if (c.now[l] != c.written[l]) return true;
    if (c.written[l] == 0) return false;
  }
  return false;
}

std::vector<Case> GeneratedCases() {
  std::mt19937 random(20251);
  std::vector<Case> cases;
  for (int n = 0; n < 48; ++n) {
    Case c;
    const int depth = 1 + n % 3;
    std::uniform_int_distribution<int> length(0, 4), level(0, depth - 1), coin(0, 3);
    for (int l = 0; l < depth; ++l) {
      // A written length of 0 is rare: such a table holds no cell.
      const int w = coin(random) == 0 ? length(random) : 1 + length(random) % 4;
      c.written.push_back(w);
      c.now.push_back(w);
      c.twice.push_back(false);
    }
    // One index changes; every fourth case a second one too.
    const int first = level(random);
    c.now[first] = length(random);
    c.twice[first] = coin(random) == 0;
    if (n % 4 == 3) c.now[level(random)] = length(random);
    cases.push_back(c);
  }
  // The neighbours of the plain example: inner and outer, grown and shrunk.
  cases.push_back({{3, 2}, {3, 3}, {false, false}});
  cases.push_back({{3, 2}, {3, 1}, {false, false}});
  cases.push_back({{3, 2}, {4, 2}, {false, false}});
  cases.push_back({{3, 2}, {2, 2}, {false, false}});
  cases.push_back({{2, 2, 2}, {2, 3, 2}, {false, false, false}});
  return cases;
}

// The questions the engine put to the host since the last look. None is
// answered, so each takes the default it would take with no hook.
std::vector<std::string> gQuestions;

bool RecordQuestion(void *, const char *question, const char *, const char *, int32_t, int32_t, char *, int32_t) {
  gQuestions.emplace_back(question != nullptr ? question : "");
  return false;
}

class TablesOverChangedIndexesTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Changed"));
    Drain();
    // The question goes to a host's hook, never into the output.
    QuorvelEngine_SetPromptHook(RecordQuestion, nullptr);
  }
  void TearDown() override {
    QuorvelEngine_SetPromptHook(nullptr, nullptr);
    gQuestions.clear();
    test::HostApiTest::TearDown();
  }

  // Whether a question named the object, among those asked since the last
  // look (which are forgotten).
  static bool AskedAbout(const std::string &object, const std::vector<std::string> &questions) {
    bool named = false;
    for (const std::string &q : questions)
      named = named || Lower(q).find(Lower("The error occurred in Variable " + object)) != std::string::npos;
    return named;
  }

  static std::string Name(size_t n, Road road) {
    return std::string("C").append(std::to_string(n)).append("R").append(std::to_string(static_cast<int>(road)));
  }
  static std::string IndexName(size_t n, Road road, size_t l) { return Name(n, road) + "X" + std::to_string(l); }

  // The statements of one case, in the order a user writes them.
  static std::vector<std::string> Statements(const Case &c, size_t n, Road road) {
    std::vector<std::string> lines;
    const std::string table = Name(n, road) + "T";
    std::string indexes, cells;
    for (size_t l = 0; l < c.written.size(); ++l) {
      const std::string x = IndexName(n, road, l);
      lines.push_back("Index " + x);
      lines.push_back(x + " := " + List(c.written[l]));
      indexes += (l > 0 ? ", " : "") + x;
    }
    for (const std::vector<int> &p : Positions(c.written))
      cells += (cells.empty() ? "" : ", ") + std::to_string(CellAt(p));
    lines.push_back("Variable " + table);
    lines.push_back(table + " := Table(" + indexes + ")(" + cells + ")");
    if (road == Road::kFileNeededBefore) lines.push_back("(" + table + ")");
    for (size_t l = 0; l < c.written.size(); ++l) {
      if (c.now[l] == c.written[l] && !c.twice[l]) continue;
      const std::string x = IndexName(n, road, l);
      if (c.twice[l]) lines.push_back(x + " := " + List(c.written[l] + 1));
      lines.push_back(x + " := " + List(c.now[l]));
    }
    if (road == Road::kFileNeededWithin) lines.push_back("(" + table + ")");
    return lines;
  }

  void Run(Road road, const std::vector<Case> &cases) {
    if (road == Road::kTyped) {
      for (size_t n = 0; n < cases.size(); ++n)
        for (const std::string &line : Statements(cases[n], n, road)) {
          ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, (line + "\n").c_str())) << line << "\n" << Drain();
          Drain();
        }
      return;
    }
    std::string text;
    for (size_t n = 0; n < cases.size(); ++n)
      for (const std::string &line : Statements(cases[n], n, road)) text += line + "\n";
    const std::string file = "road" + std::to_string(static_cast<int>(road)) + ".vsk";
    const std::string path = dir_.WriteFile(file, text).string();
    EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, path.c_str()));
    readOutput_ = Drain();
    readQuestions_ = gQuestions;
    gQuestions.clear();
  }

  std::string Ask(const std::string &expression) {
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, ("(" + expression + ")\n").c_str())) << expression;
    std::string out = Drain();
    const size_t end = out.find("\r\n");
    return end == std::string::npos ? out : out.substr(0, end);
  }

  // Every cell of the table as it is now, against the reference.
  void Check(const Case &c, size_t n, Road road) {
    const std::string table = Name(n, road) + "T";
    std::ostringstream shown;
    shown << table << " written";
    for (int w : c.written) shown << " " << w;
    shown << ", now";
    for (int w : c.now) shown << " " << w;
    // The first evaluation after a change fits the table to its indexes
    // and says so, asking about it by name; a table that kept its shape
    // says nothing. Needed within the file, it was first evaluated there.
    gQuestions.clear();
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, ("Value " + table + "\n").c_str())) << shown.str();
    const std::string value = Drain();
    const std::string first = road == Road::kFileNeededWithin ? readOutput_ : value;
    const bool changed = LengthChangeShows(c);
    EXPECT_EQ(AskedAbout(table, road == Road::kFileNeededWithin ? readQuestions_ : gQuestions), changed)
        << shown.str() << "\n" << first;
    for (const std::vector<int> &p : Positions(c.now)) {
      std::string expression = table;
      for (size_t l = 0; l < p.size(); ++l)
        expression = "Slice(" + expression + ", " + IndexName(n, road, l) + ", " + std::to_string(p[l]) + ")";
      EXPECT_EQ(Ask(expression), Expected(c, p)) << shown.str() << " at " << expression;
    }
  }

  test::TempDir dir_;
  std::string readOutput_;  // what the last file read wrote
  std::vector<std::string> readQuestions_;  // what it asked
};

TEST_F(TablesOverChangedIndexesTest, CellsKeepTheirRowAndColumnOnEveryRoad) {
  const std::vector<Case> cases = GeneratedCases();
  for (Road road : kRoads) {
    Run(road, cases);
    for (size_t n = 0; n < cases.size(); ++n) Check(cases[n], n, road);
  }
}

}  // namespace
}  // namespace vosk
