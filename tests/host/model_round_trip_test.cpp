// model_round_trip_test.cpp - models built by scripts and host calls are
// saved, opened, saved again and opened again, in the text and the XML
// format: every attribute a host reads back and both saved files are the
// same each time, and a reopen tells no report the making did not. A seeded generator makes a few hundred small models over
// every class and attribute the files hold; a table of fixed cases holds
// the ones once lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;
using test::Shown;

constexpr int kGeneratedModels = 240;

// The attributes a host reads back from every object.
const char *const kAttributes[] = {"Title", "Units",     "Description", "Definition", "Domain",
                                   "Help",  "Statedata", "Notes",       "Check"};

// Each object's attributes as a host reads them, by object name.
using Snapshot = std::map<std::string, std::map<std::string, std::string>>;

// A file with what changes from one save to the next left out: the header
// comment with the date, the time of the save and the model's record of
// its own file.
std::string Comparable(const std::string &file) {
  static const std::regex kChanging(
      "(\\{ Written by [^}]*\\}|(Fileinfo|Links): [^\\r\\n]*|"
      "<(fileinfo|links)>[^<]*</(fileinfo|links)>|generated=\"[^\"]*\")");
  return std::regex_replace(file, kChanging, "");
}

// The reports the engine writes, each without its first line, which names
// its class and place ("at line 3 of FILE"), so that a report of a file read
// compares with the same report of a statement typed.
struct Reports {
  std::function<std::string()> takeOutput;
  std::vector<std::string> told;
};

void KeepReport(void *context, int32_t code) {
  auto *reports = static_cast<Reports *>(context);
  const std::string output = reports->takeOutput();
  if (code == 0) reports->told.push_back(output.substr(std::min(output.find('\n'), output.size())));
}

class ModelRoundTripTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    reports_.takeOutput = [this] { return Drain(); };
    QuorvelEngine_SetReportHook(KeepReport, &reports_);
  }
  void TearDown() override {
    QuorvelEngine_SetReportHook(nullptr, nullptr);
    HostApiTest::TearDown();
  }
  // The lines of the reports told since `from` that no report told before
  // it: a fault the making of a model reported may be told again by a
  // reopen, in other words around it.
  std::string NewReports(size_t from) const {
    auto lines = [&](size_t begin, size_t end) {
      std::vector<std::string> all;
      for (size_t i = begin; i < end; ++i) {
        std::istringstream report(reports_.told[i]);
        for (std::string line; std::getline(report, line);)
          if (!line.empty() && line != "\r") all.push_back(line);
      }
      return all;
    };
    const std::vector<std::string> earlier = lines(0, from);
    std::string fresh;
    for (const std::string &line : lines(from, reports_.told.size()))
      if (std::find(earlier.begin(), earlier.end(), line) == earlier.end()) fresh += line + "\n";
    return fresh;
  }
  std::string Attribute(const std::string &object, const char *attribute) { return AttributeText(object, attribute); }
  Snapshot Read(const std::vector<std::string> &objects) {
    Snapshot snapshot;
    for (const std::string &object : objects)
      for (const char *attribute : kAttributes) snapshot[object][attribute] = Attribute(object, attribute);
    Drain();
    return snapshot;
  }
  // An empty model of the format the file's extension names, opened.
  void OpenEmptyModel(const std::string &name) {
    if (name.ends_with(".xml"))
      home_.WriteFile(name, "<?xml version=\"1.0\"?>\n<qorx><model name=\"Trip\">\n</model></qorx>\n");
    else
      home_.WriteFile(name, "Model Trip\nClose Trip\n");
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(name).c_str())) << Drain();
    Drain();
  }
  void SaveCloseOpen(const std::string &path, bool saved = false) {
    if (!saved) {
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
    }
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
    Drain();
  }
  // Saves, reopens, saves again and reopens again; every attribute and
  // the two files must agree, and neither reopen tells a report the model's
  // making did not. `label` names the model in a failure; with `saved` the
  // script saved the first file itself (FirstFile).
  void ExpectRoundTrip(const std::string &label, const std::string &extension,
                       const std::vector<std::string> &objects, bool saved = false) {
    const Snapshot built = Read(objects);
    const size_t made = reports_.told.size();
    const std::string first = FirstFile(extension), second = Path("second" + extension);
    SaveCloseOpen(first, saved);
    const Snapshot reopened = Read(objects);
    SaveCloseOpen(second);
    const Snapshot again = Read(objects);
    EXPECT_EQ(NewReports(made), "") << label << "\n" << ReadWhole(first);
    for (const auto &[object, attributes] : built)
      for (const auto &[attribute, text] : attributes) {
        EXPECT_EQ(Shown(reopened.at(object).at(attribute)), Shown(text))
            << label << ": " << object << "." << attribute << " after a reopen";
        EXPECT_EQ(Shown(again.at(object).at(attribute)), Shown(text))
            << label << ": " << object << "." << attribute << " after a second reopen";
      }
    EXPECT_EQ(Comparable(ReadWhole(second)), Comparable(ReadWhole(first))) << label;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
  std::string FirstFile(const std::string &extension) const { return Path("first" + extension); }
  void Send(const std::string &script) {
    QuorvelEngine_SendCommand(handle_, script.c_str());
    Drain();
  }
  // Reads the script as a script file, as a user's file of statements is.
  void ReadScriptFile(const std::string &script) {
    home_.WriteFile("build.vsk", script);
    QuorvelEngine_ReadFile(handle_, Path("build.vsk").c_str());
    Drain();
  }
  Reports reports_;
};

// A model made of random objects: nested modules, every class a script
// makes, definitions of each form, and texts with quotes, tildes, tabs,
// line breaks, blanks at either end and Windows-1252 characters.
struct GeneratedModel {
  std::string script;  // the statements that build it
  // Object, attribute and text, each set by a host call after the script.
  std::vector<std::tuple<std::string, std::string, std::string>> hostSets;
  std::vector<std::string> objects;
};

GeneratedModel Generate(std::mt19937 &random) {
  static const char *const kClasses[] = {"Variable", "Chance", "Decision", "Objective", "Constant", "Index", "Text"};
  static const char *const kDefinitions[] = {"1",         "2.5",        "Normal(0, 1)", "Uniform(0, 1)", "[1, 2, 3]",
                                             "1..4",      "'a text'",   "Sequence(0, 10, 1)", "Table(Ix)(1, 2)",
                                             "Ix * 2",    "-7",         "Table(Self)(1, 2)", "Table(Self)(1, 2, 3)"};
  static const char *const kDomains[] = {"[1, 2]", "Sequence(0, 10, 1)", "['x', 'y']", "'abc'",
                                         "1..3",   "[5]",                "Nosuch(3)", "'[1, 2, 3]'", "'on'"};
  static const char *const kStatedata[] = {"[3]", "[1, 2, 3]", "'s'", "'on'", "'[4, 5]'"};
  static const std::string kPieces[] = {"a",  "Bc", " ",  "'",  "\"", "~",  "\t", "\r", "\xE9", "\x80",
                                        "9",  "x y", "''", "\"\"", "{", "}",  ":",  "=",  "\xFF", "~\r"};
  std::uniform_int_distribution<int> count(2, 7), pick(0, 1000), pieces(1, 6);
  auto choose = [&](const auto &table) { return table[pick(random) % std::size(table)]; };
  auto text = [&] {
    std::string t;
    for (int n = pieces(random); n > 0; --n) t += choose(kPieces);
    return t;
  };
  GeneratedModel model;
  model.script = "Index Ix\nDefinition: ['a', 'b']\n";
  model.objects.push_back("Ix");
  std::vector<std::string> open;  // the modules open, innermost last
  int name = 0;
  for (int n = count(random) + count(random); n > 0; --n) {
    const int roll = pick(random) % 10;
    if (roll == 0 && open.size() < 3) {
      const std::string module = "Md" + std::to_string(++name);
      model.script += "Module " + module + "\n";
      if (pick(random) % 2) model.script += std::string("Domain: ") + choose(kDomains) + "\n";
      if (pick(random) % 2) model.script += std::string("Statedata: ") + choose(kStatedata) + "\n";
      model.objects.push_back(module);
      open.push_back(module);
      continue;
    }
    if (roll == 1 && !open.empty()) {
      model.script += "Close " + open.back() + "\n";
      open.pop_back();
      continue;
    }
    if (roll == 2) {
      const std::string function = "Fn" + std::to_string(++name);
      model.script += "Function " + function + "(x, y: Optional)\nDefinition: x + 1\n";
      if (pick(random) % 2) model.script += "Title: a function\n";
      model.objects.push_back(function);
      continue;
    }
    const std::string cls = choose(kClasses);
    const std::string object = "Ob" + std::to_string(++name);
    model.script += cls + " " + object + "\n";
    const std::string definition = cls != "Text" ? choose(kDefinitions) : "";
    // The Domain and Statedata before the definition or after it; the
    // definition as an attribute line or as an assignment.
    std::string domain, statedata;
    if (pick(random) % 3 == 0) domain = std::string("Domain: ") + choose(kDomains) + "\n";
    if (pick(random) % (cls == "Text" ? 2 : 4) == 0) statedata = std::string("Statedata: ") + choose(kStatedata) + "\n";
    const bool before = pick(random) % 3 == 0;
    if (before) model.script += domain + statedata;
    if (!definition.empty())
      model.script += (pick(random) % 2 ? "Definition: " : object + " := ") + definition + "\n";
    if (!before) model.script += domain + statedata;
    if (pick(random) % 3 == 0) model.script += "Help: some help\nNotes: a note\n";
    if (pick(random) % 4 == 0) model.script += "Units: $\n";
    if (cls != "Text" && cls != "Index" && pick(random) % 5 == 0) model.script += "Check: 1\n";
    model.objects.push_back(object);
    for (const char *attribute : {"Title", "Description", "Help", "Notes"})
      if (pick(random) % 3 == 0) model.hostSets.emplace_back(object, attribute, text());
  }
  for (; !open.empty(); open.pop_back()) model.script += "Close " + open.back() + "\n";
  return model;
}

TEST_F(ModelRoundTripTest, GeneratedModelsComeBackTheSameInBothFormats) {
  std::mt19937 random(91);
  for (int i = 0; i < kGeneratedModels; ++i) {
    const GeneratedModel model = Generate(random);
    const std::string extension = i % 2 == 0 ? ".qel" : ".xml";
    OpenEmptyModel("empty" + extension);
    // Every fourth text model is saved by its own script file, before the
    // file's read ends; host calls would come after that save.
    const bool saved = i % 8 == 6;
    const size_t before = reports_.told.size();
    if (i % 4 < 2)
      Send(model.script);
    else
      ReadScriptFile(saved ? model.script + "Save Model In " + FirstFile(extension) + "\n" : model.script);
    for (const auto &[object, attribute, text] : model.hostSets)
      if (!saved) QuorvelEngine_SetAtt(handle_, object.c_str(), attribute.c_str(), text.c_str());
    Drain();
    // A model whose making told reports the reopen may tell again.
    ExpectRoundTrip("model " + std::to_string(i) + extension + "\n" + model.script + NewReports(before), extension,
                    model.objects, saved);
    if (HasFailure()) return;
  }
}

// The cases once lost, each in both formats.
TEST_F(ModelRoundTripTest, CasesOnceLost) {
  const struct {
    const char *label;
    const char *script;
    std::vector<std::string> objects;
  } cases[] = {
      {"quotes of a module's and a text's domain",
       "Module Mm\nDomain: [1, 2]\nStatedata: [3]\nClose Mm\nText Tx\nDomain: [5]\n", {"Mm", "Tx"}},
      {"a variable whose definition is a distribution keeps its class", "Variable V\nDefinition: Normal(0, 1)\n",
       {"V"}},
      {"a domain of a call, an index's domain",
       "Index I\nDefinition: ['a', 'b']\nDomain: Sequence(0, 10, 1)\nVariable W\nDefinition: 3\n"
       "Domain: Sequence(0, 10, 1)\n",
       {"I", "W"}},
      {"a domain beside a definition that builds its own list",
       "Index J\nDefinition: 1..4\nDomain: Sequence(1, 4)\nIndex K\nDefinition: Sequence(1, 4)\nDomain: [7, 8]\n"
       "Index L\nDefinition: [1, 2, 3]\nDomain: ['x', 'y']\nVariable S\nDefinition: 1..3\nDomain: 1..3\n",
       {"J", "K", "L", "S"}},
      {"help and notes", "Variable H\nDefinition: 1\nHelp: some help\nNotes: a note\n", {"H"}},
      {"a quoted text or quoted list for a domain or statedata stays that text",
       "Variable Q\nDefinition: 1\nDomain: '[1, 2, 3]'\nText Tq\nDomain: 'on'\nStatedata: '[4, 5]'\n"
       "Variable Sq\nDefinition: 2\nStatedata: 'on'\n",
       {"Q", "Tq", "Sq"}},
      {"an index with a quoted statedata, a table with fewer cells than its own domain",
       "Index J\nJ := [1, 2]\nStatedata: 'on'\nVariable E\nDomain: [1, 2, 3]\nE := Table(Self)(1, 2)\n"
       "Index I\nI := [1, 2, 3]\nVariable T\nT := Table(I)(1, 2)\n",
       {"J", "E", "I", "T"}},
      {"an index's statedata beside a definition that builds its list",
       "Index K\nDefinition: 1..4\nStatedata: [4, 5]\nIndex L\nDefinition: [1, 2]\nDomain: 'on'\n"
       "Statedata: '[4, 5]'\n",
       {"K", "L"}},
      {"a domain that is a text, a domain and a statedata that name nothing",
       "Module Mt\nDomain: 'abc'\nClose Mt\nVariable F\nDefinition: 1\nDomain: Nosuch(3)\nText Ft\n"
       "Statedata: [Nosuch, 2]\nIndex Fi\nFi := [1, 2]\nStatedata: Nosuch\n",
       {"Mt", "F", "Ft", "Fi"}},
      {"a domain and a statedata naming objects made after them",
       "Variable G\nDefinition: 1\nDomain: Later(3)\nStatedata: Other\nFunction Later(n)\nDefinition: [n, n + 1]\n"
       "Variable Other\nOther := [4, 5]\n",
       {"G", "Later", "Other"}},
  };
  for (const std::string extension : {".qel", ".xml"}) {
    for (const auto &c : cases) {
      for (bool fromFile : {false, true}) {
        OpenEmptyModel("empty" + extension);
        if (fromFile)
          ReadScriptFile(c.script);
        else
          Send(c.script);
        ExpectRoundTrip(std::string(c.label) + (fromFile ? " (script file) " : " (commands) ") + extension, extension,
                        c.objects);
      }
    }
  }
}

// What a host reads back before a save: a domain set by a script answers at
// once, help and notes as given; the saved files hold them and the class
// the script made (a distribution makes a chance variable, as typed).
TEST_F(ModelRoundTripTest, WhatTheScriptGaveReadsBackAtOnceAndIsSaved) {
  for (const std::string extension : {".qel", ".xml"}) {
    OpenEmptyModel("empty" + extension);
    ReadScriptFile("Variable V\nDefinition: Normal(0, 1)\nModule Mm\nDomain: [1, 2]\nClose Mm\n"
                   "Variable W\nDefinition: 3\nDomain: Sequence(0, 10, 1)\nHelp: some help\nNotes: a note\n");
    Send("Variable X\nDomain: ['x', 'y']\n");
    EXPECT_EQ(Attribute("Mm", "Domain"), "[1,2]") << extension;
    EXPECT_EQ(Attribute("W", "Domain"), "Sequence(0,10,1)") << extension;
    EXPECT_EQ(Attribute("X", "Domain"), "['x','y']") << extension;
    EXPECT_EQ(Attribute("W", "Help"), "some help") << extension;
    EXPECT_EQ(Attribute("W", "Notes"), "a note") << extension;
    const std::string path = Path("saved" + extension);
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
    const std::string file = ReadWhole(path);
    if (extension == ".qel") {
      EXPECT_NE(file.find("\r\nChance V\r\n"), std::string::npos) << file;
      EXPECT_NE(file.find("Help: some help\r\n"), std::string::npos) << file;
      EXPECT_NE(file.find("Notes: a note\r\n"), std::string::npos) << file;
    } else {
      EXPECT_NE(file.find("<chance name=\"V\">"), std::string::npos) << file;
      EXPECT_NE(file.find("<help>some help</help>"), std::string::npos) << file;
      EXPECT_NE(file.find("<notes>a note</notes>"), std::string::npos) << file;
      EXPECT_NE(file.find("Sequence(0,10,1)</domain>"), std::string::npos) << file;
    }
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A script file that saves before it ends writes what the engine holds
// then, as a save after the file does: a Domain or list the file gave is
// written as the value it reads as, not as a quoted text, so the saved
// model reopens with every attribute as it was.
TEST_F(ModelRoundTripTest, AScriptSavedMidwayWritesWhatASaveAfterItWrites) {
  const std::vector<std::string> objects = {"Tq", "Vq", "Lq", "Wq", "Fq", "Gq", "Jq", "Eq"};
  for (const std::string extension : {".qel", ".xml"}) {
    OpenEmptyModel("empty" + extension);
    const std::string midway = Path("midway" + extension), after = Path("after" + extension);
    ReadScriptFile("Text Tq\nDomain: Sequence(0, 10, 1)\nVariable Vq\nVq := 1\nDomain: Sequence(1, 3)\n"
                   "Variable Lq\nLq := 2\nDomain: [1, 2, 3]\nStatedata: [4, 5]\nVariable Wq\nWq := 3\n"
                   "Domain: 'x y'\nVariable Fq\nFq := 4\nDomain: Nosuch(3)\nFunction Gq(a, b: Optional)\n"
                   "Definition: a\nIndex Jq\nJq := 1..4\nStatedata: [4, 5]\nVariable Eq\nDomain: [1, 2, 3]\n"
                   "Eq := Table(Self)(1, 2)\nSave Model In " + midway + "\n");
    const Snapshot built = Read(objects);
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, after.c_str())) << Drain();
    // The script's save and the host's write the format their names say.
    EXPECT_EQ(Comparable(ReadWhole(midway)), Comparable(ReadWhole(after)));
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, midway.c_str())) << Drain();
    const Snapshot reopened = Read(objects);
    for (const auto &[object, attributes] : built)
      for (const auto &[attribute, text] : attributes)
        EXPECT_EQ(Shown(reopened.at(object).at(attribute)), Shown(text)) << extension << " " << object << "."
                                                                          << attribute;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// An index whose Domain or Statedata is a call, a range or a number keeps
// its elements from its definition on every road (typed, a script file
// read by the host or by Read, the script saving the model itself), and
// the model reopens quietly in both formats with the attribute as given.
TEST_F(ModelRoundTripTest, AnIndexWithACallForItsDomainStaysAnIndex) {
  const struct {
    const char *index;      // the index's statements
    const char *table;      // the cells of a table over it
    const char *sum;        // Sum of the table over the index
    const char *attribute;  // the attribute given, as read back
    const char *given;
  } cases[] = {
      {"Index I\nDefinition: ['a', 'b']\nDomain: Sequence(0, 10, 1)\n", "(1, 2)", "3\r\n", "Domain",
       "Sequence(0,10,1)"},
      {"Index I\nI := [1, 2, 3]\nDomain: 1..3\n", "(4, 5, 6)", "15\r\n", "Domain", "(1..3)"},
      {"Index I\nI := [1, 2, 3]\nStatedata: 1..3\n", "(4, 5, 6)", "15\r\n", "Statedata", "(1..3)"},
      {"Index I\nDefinition: ['a', 'b']\nDomain: 2\n", "(1, 2)", "3\r\n", "Domain", "2"},
  };
  enum Road { kTyped, kReadFile, kReadStatement };
  for (const std::string extension : {".qel", ".xml"}) {
    for (const auto &c : cases) {
      for (const Road road : {kTyped, kReadFile, kReadStatement}) {
        const std::string label = extension + " road " + std::to_string(road) + "\n" + c.index;
        const std::string saved = Path("index" + extension);
        const std::string script =
            std::string(c.index) + "Variable T\nDefinition: Table(I)" + c.table + "\nSave Model In " + saved + "\n";
        OpenEmptyModel("empty" + extension);
        reports_.told.clear();
        if (road == kTyped) {
          Send(script);
        } else if (road == kReadFile) {
          ReadScriptFile(script);
        } else {
          home_.WriteFile("build.vsk", script);
          Send("Read " + Path("build.vsk") + "\n");
        }
        EXPECT_EQ(NewReports(0), "") << label;
        for (int pass = 0; pass < 2; ++pass) {
          QuorvelEngine_SendCommand(handle_, "(Sum(T, I))");
          EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << label << pass;
          EXPECT_EQ(Drain(), c.sum) << label << pass;
          EXPECT_EQ(Attribute("I", c.attribute), c.given) << label << pass;
          if (pass == 0) {
            ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(saved, true));
            EXPECT_EQ(NewReports(0), "") << label << "\n" << ReadWhole(saved);
          }
        }
        ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
        Drain();
      }
    }
  }
}

// An index whose definition builds its own list keeps its elements from
// it and the Domain given beside it, on every road: typed, read from a
// script file, computed, saved and reopened.
TEST_F(ModelRoundTripTest, AnIndexThatBuildsItsListKeepsTheDomainGiven) {
  const std::string script = "Index J\nDefinition: 1..4\nDomain: [7, 8]\n";
  for (const std::string extension : {".qel", ".xml"}) {
    for (bool fromFile : {false, true}) {
      const std::string label = extension + (fromFile ? " script file" : " commands");
      OpenEmptyModel("empty" + extension);
      if (fromFile)
        ReadScriptFile(script);
      else
        Send(script);
      EXPECT_EQ(Attribute("J", "Domain"), "[7,8]") << label;
      for (int pass = 0; pass < 3; ++pass) {
        QuorvelEngine_SendCommand(handle_, "(Sum(J, J))");
        EXPECT_EQ(Drain(), "10\r\n") << label << pass;
        EXPECT_EQ(Attribute("J", "Domain"), "[7,8]") << label << pass;
        if (pass == 2) break;
        ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(Path("built" + std::to_string(pass) + extension)));
        EXPECT_EQ(Attribute("J", "Domain"), "[7,8]") << label << pass << " at once";
      }
      QuorvelEngine_SetAtt(handle_, "J", "Domain", "");
      const std::string path = Path("cleared" + extension);
      ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(path));
      EXPECT_EQ(Attribute("J", "Domain"), "") << label;
      EXPECT_EQ(ReadWhole(path).find("omain"), std::string::npos) << label;
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      Drain();
    }
  }
}

// A model file without help and notes, as every earlier file is, reads as
// it did.
TEST_F(ModelRoundTripTest, FilesWithoutHelpAndNotesReadAsBefore) {
  home_.WriteFile("old.qel", "Model Old\nVariable A\nTitle: t\nDefinition: 1\nClose Old\n");
  home_.WriteFile("old.xml",
                  "<?xml version=\"1.0\"?>\n<qorx><model name=\"Old\"><variable name=\"A\"><title>t</title>"
                  "<definition>1</definition></variable></model></qorx>\n");
  for (const char *name : {"old.qel", "old.xml"}) {
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(name).c_str())) << Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << name << Drain();
    EXPECT_EQ(Attribute("A", "Help"), "") << name;
    EXPECT_EQ(Attribute("A", "Notes"), "") << name;
    EXPECT_EQ(Attribute("A", "Title"), "t") << name;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A linked module's description with a line break, after the diagram
// attributes are set and the model saved, closed and opened again in the
// same engine.
TEST_F(ModelRoundTripTest, LinkedModuleDescriptionKeepsItsLineBreak) {
  for (const std::string extension : {".qel", ".xml"}) {
    home_.WriteFile("lib.qel", "Linkmodule Lib\r\nDescription: d1~\r\nd2\r\n\r\nVariable Q\r\nDefinition: 1\r\n\r\n"
                               "Close Lib\r\n");
    OpenEmptyModel("base" + extension);
    ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("lib.qel").c_str(), 0)) << Drain();
    Drain();
    EXPECT_EQ(Shown(Attribute("Lib", "Description")), "d1\\x0Dd2");
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Lib", "Nodelocation", "1,2,3,4")) << Drain();
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Lib", "Nodeinfo", "1,1,1,1")) << Drain();
    ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(Path("base" + extension)));
    EXPECT_EQ(Shown(Attribute("Lib", "Description")), "d1\\x0Dd2") << extension;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
