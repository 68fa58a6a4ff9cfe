// tables_inside_expressions_saved_test.cpp - a table written inside a
// larger definition keeps each cell in its row through a save, as a bare
// table does. Generated models hold tables over an outer and an inner
// index (ranges over a count, or lists redefined), bare and inside
// expressions; the indexes shrink or grow before the model is saved in the
// text and the XML format, and change again afterwards. Every cell is
// probed live and in each reopened model, before and after the change,
// against the cells the generator wrote: a position the table holds shows
// its cell through the expression, a position past its cells shows what
// the expression makes of Empty, and only cells past the end of an inner
// index that had shrunk at the save are lost (the save warns of them).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::Shown;

constexpr int kGeneratedModels = 30;

// The expressions a table is written inside; @ stands for the table. Each
// has its arithmetic for a cell, so the probes are checked in exact
// integers.
struct Wrapper {
  const char *text;
  long (*of)(long cell);
};
const Wrapper kWrappers[] = {
    {"@", [](long c) { return c; }},
    {"@ + 0", [](long c) { return c; }},
    {"10 * @", [](long c) { return 10 * c; }},
    {"(@ - 3) * 2", [](long c) { return (c - 3) * 2; }},
    {"Max([@, -1])", [](long c) { return c > -1 ? c : -1; }},
};

// The wrapper's text with the table's text in place of @.
std::string Wrapped(const Wrapper &w, const std::string &table) {
  std::string text = w.text;
  return text.replace(text.find('@'), 1, table);
}

// An index over a count variable (a range or a sequence), or a list that
// is written again with another length.
struct Axis {
  std::string name;
  bool list = false;
  int length = 0;
  std::string Definition() const {
    if (!list) return name + " := 1..N" + name;
    std::string text = name + " := [";
    for (int i = 1; i <= length; ++i) text += (i > 1 ? ", " : "") + std::to_string(100 + i);
    return text + "]";
  }
  std::vector<std::string> Resize(int n) {
    length = n;
    if (!list) return {"N" + name + " := " + std::to_string(n)};
    return {Definition()};
  }
  std::string Element(int i) const { return std::to_string(list ? 100 + i : i); }
};

struct Model {
  Axis outer{"K"}, inner{"J"};
  int rows = 0, columns = 0;                  // as the tables were written
  std::vector<std::vector<long>> cells;       // [row][column]
  std::vector<std::pair<std::string, const Wrapper *>> tables;
  std::vector<std::string> lines;
};

Model Generate(std::mt19937 &random) {
  std::uniform_int_distribution<int> pick(0, 1000);
  Model m;
  m.outer.list = pick(random) % 2;
  m.inner.list = pick(random) % 2;
  m.rows = m.outer.length = 1 + pick(random) % 4;
  m.columns = m.inner.length = 1 + pick(random) % 4;
  for (Axis *axis : {&m.outer, &m.inner}) {
    if (!axis->list) {
      m.lines.push_back("Variable N" + axis->name);
      m.lines.push_back("N" + axis->name + " := " + std::to_string(axis->length));
    }
    m.lines.push_back("Index " + axis->name);
    m.lines.push_back(axis->Definition());
  }
  m.cells.assign(static_cast<size_t>(m.rows), std::vector<long>(static_cast<size_t>(m.columns)));
  std::string list;
  for (int i = 0; i < m.rows; ++i)
    for (int j = 0; j < m.columns; ++j) {
      m.cells[i][j] = pick(random) % 200 - 50;
      list += (list.empty() ? "" : ", ") + std::to_string(m.cells[i][j]);
    }
  int n = 0;
  for (const Wrapper &w : kWrappers) {
    std::string name = "T";
    name += std::to_string(++n);
    m.lines.push_back("Variable " + name);
    m.lines.push_back(name + " := " + Wrapped(w, "Table(K, J)(" + list + ")"));
    m.tables.emplace_back(name, &w);
  }
  return m;
}

class TablesInsideExpressionsSavedTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    home_.WriteFile("empty.qel", "Model Trip\nClose Trip\n");
  }
  void Send(const std::string &line) { QuorvelEngine_SendCommand(handle_, line.c_str()); }
  // The last line a probe printed: its value, after any warning.
  std::string Value(const std::string &expression) {
    const std::string out = Printed(expression);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(at, end - at);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (!line.empty()) lines.push_back(line);
      at = end + 1;
    }
    return lines.empty() ? "" : lines.back();
  }
  // Every cell of every table against the generated cells, the indexes at
  // the lengths given; `kept` is how many columns of each row the model
  // still holds (all of them, or those a save kept).
  void ExpectCells(const Model &m, int kept, const std::string &label) {
    for (const auto &[name, wrapper] : m.tables) {
      const std::string padded = Value(Wrapped(*wrapper, "Empty"));
      for (int i = 1; i <= m.outer.length; ++i)
        for (int j = 1; j <= m.inner.length; ++j) {
          const bool held = i <= m.rows && j <= m.columns && j <= kept;
          const std::string want = held ? std::to_string(wrapper->of(m.cells[i - 1][j - 1])) : padded;
          const std::string probe = name + "[K = " + m.outer.Element(i) + ", J = " + m.inner.Element(j) + "]";
          ASSERT_EQ(Value(probe), want) << label << ": " << probe;
        }
    }
  }
};

TEST_F(TablesInsideExpressionsSavedTest, CellsStayInTheirRowsThroughSaves) {
  std::mt19937 random(119);
  for (int model = 0; model < kGeneratedModels && !HasFailure(); ++model) {
    Model m = Generate(random);
    std::uniform_int_distribution<int> length(0, 4);
    const int savedRows = 1 + length(random) % 4, savedColumns = 1 + length(random) % 4;
    const int laterRows = 1 + length(random) % 4, laterColumns = 1 + length(random) % 4;
    std::string label = "model " + std::to_string(model) + "\n";
    for (const std::string &line : m.lines) label += line + "\n";
    label += "saved at " + std::to_string(savedRows) + "x" + std::to_string(savedColumns) + ", then " +
             std::to_string(laterRows) + "x" + std::to_string(laterColumns);

    // Live: the indexes change, the model is saved, they change again.
    Open(Path("empty.qel"));
    for (const std::string &line : m.lines) Send(line);
    std::vector<std::string> toSaved = m.outer.Resize(savedRows);
    for (const std::string &line : m.inner.Resize(savedColumns)) toSaved.push_back(line);
    for (const std::string &line : toSaved) Send(line);
    Drain();
    ExpectCells(m, m.columns, label + "\nlive, as saved");
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.xml").c_str())) << Drain();
    const std::string said = Drain();
    const bool innerCut = savedColumns < m.columns;
    // The save tells of every table it holds without some of its cells.
    EXPECT_EQ(said.find("is written without its cells past the end of J") != std::string::npos, innerCut)
        << label << Shown(said);
    std::vector<std::string> toLater = m.outer.Resize(laterRows);
    for (const std::string &line : m.inner.Resize(laterColumns)) toLater.push_back(line);
    for (const std::string &line : toLater) Send(line);
    Drain();
    ExpectCells(m, m.columns, label + "\nlive, changed again");
    Close();

    // Reopened: the values shown at the save, and after the same change the
    // cells the file holds in their rows.
    for (const char *file : {"m.qel", "m.xml"}) {
      m.outer.Resize(savedRows);
      m.inner.Resize(savedColumns);
      Open(Path(file));
      ExpectCells(m, m.columns, label + "\nreopened from " + file);
      for (const std::string &line : toLater) Send(line);
      m.outer.Resize(laterRows);
      m.inner.Resize(laterColumns);
      Drain();
      ExpectCells(m, innerCut ? savedColumns : m.columns, label + "\nreopened from " + file + ", changed again");
      Close();
    }
  }
}

}  // namespace
}  // namespace vosk
