// lists_naming_themselves_test.cpp - a Domain or Statedata that names its
// own object, or closes a ring of two or three such names, is a dependency
// cycle: it is told as a definition cycle is, the call answers with its
// class, and the host lives to run its next line. Fixed cases hold the
// forms once fatal; a seeded generator names every object of random models
// in Domain and Statedata and takes each model in by every road (typed, a
// script file, Read, a text and an XML model file, a module file added, a
// save reopened).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

constexpr int kGeneratedModels = 48;
constexpr const char *kCycle = "Cyclic dependency: ";
constexpr int32_t kSyntaxErrorCode = 5;

class ListsNamingThemselvesTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  static bool Holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
  // The next line runs and answers as it would in a fresh engine.
  void ExpectNextLineRuns(const std::string &label) {
    Drain();
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 1)")) << label;
    EXPECT_EQ(Drain(), "2\r\n") << label;
  }
  void CloseAnyModel() {
    QuorvelEngine_CloseModel(handle_);
    Drain();
  }
};

// The Domain or Statedata that closes a ring tells the cycle where it is
// given, by the path the names close from its object, as a syntax error
// (as a definition closing a cycle is), even when a name in the ring was
// typed before its object was made; the probe then meets the ring quietly,
// and the engine runs on.
TEST_F(ListsNamingThemselvesTest, ANameThatClosesACycleIsToldAndTheNextLineRuns) {
  const struct {
    const char *script;
    const char *probe;
    const char *path;
  } kCases[] = {
      {"Index I1\nI1 := [1, 2]\nStatedata: I1\n", "(I1)", "I1-I1"},
      {"Index I1\nI1 := [1, 2]\nDomain: I1\n", "(I1)", "I1-I1"},
      {"Index I1\nDomain: I1\nI1 := [1, 2]\n", "(Sum(I1, I1))", "I1-I1"},
      {"Variable V1\nStatedata: V1\nDefinition: Table(V1)(1, 5)\n", "(V1)", "V1-V1"},
      {"Index I1\nI1 := [1, 2]\nDomain: I2\nIndex I2\nI2 := [3, 4]\nDomain: I1\n", "(I1)", "I2-I1-I2"},
      {"Index I1\nI1 := [1]\nStatedata: I2\nIndex I2\nI2 := [2]\nDomain: I3\nIndex I3\nI3 := [3]\n"
       "Statedata: I1\n",
       "(I2)", "I3-I1-I2-I3"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
    QuorvelEngine_SendCommand(handle_, c.script);
    const int32_t code = QuorvelEngine_GetError(handle_);
    const std::string made = Drain();
    const size_t at = made.find(std::string(kCycle) + c.path);
    EXPECT_NE(at, std::string::npos) << made;
    EXPECT_EQ(made.find(kCycle, at + 1), std::string::npos) << "told twice: " << made;
    EXPECT_EQ(code, kSyntaxErrorCode);
    QuorvelEngine_SendCommand(handle_, c.probe);
    const std::string probed = Drain();
    EXPECT_FALSE(Holds(probed, kCycle)) << probed;
    ExpectNextLineRuns(c.script);
    CloseAnyModel();
  }
}

// Lists asked for, and so cached, before the ring closes: the name that
// closes it still tells the ring, and each member then shows its own
// elements, by whichever road the lines came and whichever was asked
// first. An index with a definition keeps its definition's elements
// whatever list its Domain names, also after that list changes.
TEST_F(ListsNamingThemselvesTest, ListsCachedBeforeTheRingClosesGiveWayToTheRing) {
  const std::string before = "Index I2\nI2 := [3, 4]\nIndex I1\nI1 := [1, 2]\nDomain: I2\n";
  const std::string closing = "Select I2\nStatedata: I1\n";
  const struct {
    const char *asked;
    const char *probe;
    const char *expected;
  } kCases[] = {
      {"(I1)\n", "(I1)", "   I1                      1,       2\r\n                [       1,       2]\r\n\r\n"},
      {"(I2)\n(I1)\n", "(I1)", "   I1                      1,       2\r\n                [       1,       2]\r\n\r\n"},
      {"(I1)\n(I2)\n", "(I2)", "   I2                      3,       4\r\n                [       3,       4]\r\n\r\n"},
  };
  for (const auto &c : kCases) {
    const std::string script = before + c.asked + closing;
    home_.WriteFile("ring.vsk", script);
    for (const std::string road : {"typed", "script file", "Read"}) {
      SCOPED_TRACE(road + ":\n" + script);
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
      Drain();
      if (road == "typed")
        QuorvelEngine_SendCommand(handle_, script.c_str());
      else if (road == "Read")
        QuorvelEngine_SendCommand(handle_, ("Read " + Path("ring.vsk")).c_str());
      else
        QuorvelEngine_ReadFile(handle_, Path("ring.vsk").c_str());
      const std::string made = Drain();
      EXPECT_TRUE(Holds(made, std::string(kCycle) + "I2-I1-I2")) << made;
      QuorvelEngine_SendCommand(handle_, c.probe);
      EXPECT_EQ(Drain(), c.expected);
      CloseAnyModel();
    }
  }
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  QuorvelEngine_SendCommand(handle_, (before + "(I1)\nI2 := [5, 6, 7]\n").c_str());
  Drain();
  QuorvelEngine_SendCommand(handle_, "(I1)");
  EXPECT_TRUE(Holds(Drain(), "I1                      1,       2\r\n")) << "I1 took I2's list";
}

// A model file of four lines, text and XML, opens with the cycle told and
// an answer that carries its class; a module file added alike.
TEST_F(ListsNamingThemselvesTest, AModelOrModuleFileWhoseIndexNamesItselfOpensAndTellsIt) {
  home_.WriteFile("self.qel", "Model Self\n\nIndex I1\nDefinition: [1, 2]\nDomain: I1\n\nClose Self\n");
  home_.WriteFile("self.xml",
                  "<?xml version=\"1.0\"?>\n<qorx><model name=\"Self\"><index name=\"I1\">"
                  "<definition>[1, 2]</definition><domain>I1</domain></index></model></qorx>\n");
  home_.WriteFile("part.qel", "Module Part\n\nIndex J1\nDefinition: [1, 2]\nStatedata: J1\n\nClose Part\n");
  for (const char *name : {"self.qel", "self.xml"}) {
    SCOPED_TRACE(name);
    QuorvelEngine_OpenModel(handle_, Path(name).c_str());
    QuorvelEngine_SendCommand(handle_, "(I1)");
    const std::string told = Drain();
    EXPECT_TRUE(Holds(told, std::string(kCycle) + "I1-I1")) << told;
    ExpectNextLineRuns(name);
    CloseAnyModel();
  }
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  QuorvelEngine_AddModule(handle_, Path("part.qel").c_str(), 0);
  QuorvelEngine_SendCommand(handle_, "(J1)");
  const std::string told = Drain();
  EXPECT_TRUE(Holds(told, std::string(kCycle) + "J1-J1")) << told;
  ExpectNextLineRuns("part.qel");
}

// A random model whose every object names, in its Domain, its Statedata or
// both, the next object of a ring of one, two or three, in lines of either
// order; the names of the other attribute fall on any object of the model.
struct GeneratedModel {
  std::vector<std::string> lines;  // the statements, one object's after another
  std::vector<std::string> xml;    // the same objects as XML elements
  std::vector<std::string> objects;
};

GeneratedModel Generate(std::mt19937 &random) {
  static const char *const kClasses[] = {"Index", "Variable", "Chance", "Decision", "Constant", "Objective"};
  static const char *const kDefinitions[] = {"[1, 2]", "1..3", "Table(Self)(1, 2)", "5", "Sequence(1, 3)",
                                             "['a', 'b']"};
  std::uniform_int_distribution<int> pick(0, 1000);
  auto choose = [&](const auto &table) { return std::string(table[pick(random) % std::size(table)]); };
  GeneratedModel model;
  const int count = 1 + pick(random) % 7;
  for (int i = 1; i <= count; ++i) model.objects.push_back("Ob" + std::to_string(i));
  // Rings over consecutive objects: each names the next, the last the first.
  std::vector<std::string> names(count);
  for (int start = 0; start < count;) {
    const int length = std::min(count - start, 1 + pick(random) % 3);
    for (int k = 0; k < length; ++k) names[start + k] = model.objects[start + (k + 1) % length];
    start += length;
  }
  for (int i = 0; i < count; ++i) {
    const std::string cls = choose(kClasses);
    const std::string definition = choose(kDefinitions);
    const std::string other = model.objects[pick(random) % count];
    const int roll = pick(random) % 4;
    std::string domain = roll != 1 ? names[i] : other;
    std::string statedata = roll == 0 ? other : roll == 3 ? "" : names[i];
    if (roll == 2 && pick(random) % 2) domain.clear();
    if (domain.empty() && statedata.empty()) statedata = names[i];
    std::string attributes;
    if (!domain.empty()) attributes += "Domain: " + domain + "\n";
    if (!statedata.empty()) attributes += "Statedata: " + statedata + "\n";
    const std::string definitionLine = "Definition: " + definition + "\n";
    const bool before = pick(random) % 2;
    model.lines.push_back(cls + " " + model.objects[i] + "\n" + (before ? attributes + definitionLine
                                                                          : definitionLine + attributes));
    std::string element = "<" + std::string(cls == "Index" ? "index" : "variable") + " name=\"" + model.objects[i] +
                          "\"><definition>" + definition + "</definition>";
    if (!domain.empty()) element += "<domain>" + domain + "</domain>";
    if (!statedata.empty()) element += "<statedata>" + statedata + "</statedata>";
    element += std::string("</") + (cls == "Index" ? "index" : "variable") + ">";
    model.xml.push_back(element);
  }
  return model;
}

std::string Joined(const std::vector<std::string> &parts, const std::string &between) {
  std::string all;
  for (const std::string &part : parts) all += part + between;
  return all;
}

// Every road gives every object of the model the same value and size, and
// tells a ring or not alike, whichever object's list was cached first.
TEST_F(ListsNamingThemselvesTest, GeneratedModelsNamingTheirObjectsInEveryRoadAgreeAndLeaveTheHostRunning) {
  std::mt19937 random(105);
  const char *const kRoads[] = {"typed", "script file", "Read", "text model", "XML model", "module added",
                                "text save reopened", "XML save reopened"};
  for (int i = 0; i < kGeneratedModels; ++i) {
    const GeneratedModel model = Generate(random);
    const std::string script = Joined(model.lines, "");
    home_.WriteFile("build.vsk", script);
    home_.WriteFile("model.qel", "Model Gen\n\n" + Joined(model.lines, "\n") + "Close Gen\n");
    home_.WriteFile("model.xml", "<?xml version=\"1.0\"?>\n<qorx><model name=\"Gen\">" + Joined(model.xml, "") +
                                     "</model></qorx>\n");
    home_.WriteFile("part.qel", "Module Part\n\n" + Joined(model.lines, "\n") + "Close Part\n");
    std::vector<std::string> typedAnswers;
    bool typedTold = false;
    for (const std::string road : kRoads) {
      const std::string label = "model " + std::to_string(i) + " by " + road + ":\n" + script;
      CloseAnyModel();
      if (road == "text model" || road == "XML model") {
        QuorvelEngine_OpenModel(handle_, Path(road == "text model" ? "model.qel" : "model.xml").c_str());
      } else {
        ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M")) << label << Drain();
        if (road == "script file")
          QuorvelEngine_ReadFile(handle_, Path("build.vsk").c_str());
        else if (road == "Read")
          QuorvelEngine_SendCommand(handle_, ("Read " + Path("build.vsk")).c_str());
        else if (road == "module added")
          QuorvelEngine_AddModule(handle_, Path("part.qel").c_str(), 0);
        else
          QuorvelEngine_SendCommand(handle_, script.c_str());
        if (road.ends_with("save reopened")) {
          const std::string saved = Path(road.starts_with("text") ? "saved.qel" : "saved.xml");
          QuorvelEngine_SaveModel(handle_, saved.c_str());
          Drain();
          CloseAnyModel();
          QuorvelEngine_OpenModel(handle_, saved.c_str());
        }
      }
      std::string everything = Drain();
      // Each probe's answer, or, where it failed, only that it failed: a
      // failed probe's messages (a definition of the wrong type, say) are
      // not what is compared here.
      std::vector<std::string> answers;
      for (const std::string &object : model.objects) {
        for (const std::string &probe : {"(" + object + ")", "(Size(" + object + "))"}) {
          QuorvelEngine_SendCommand(handle_, probe.c_str());
          const bool failed = QuorvelEngine_GetError(handle_) != 0;
          const std::string out = Drain();
          everything += out;
          answers.push_back(probe + (failed ? " failed" : " = " + out));
        }
      }
      const bool told = Holds(everything, kCycle);
      if (road == "typed") {
        typedAnswers = answers;
        typedTold = told;
      } else {
        for (size_t k = 0; k < answers.size() && k < typedAnswers.size(); ++k) {
          const bool eitherFailed = answers[k].ends_with(" failed") || typedAnswers[k].ends_with(" failed");
          if (!eitherFailed) {
            EXPECT_EQ(answers[k], typedAnswers[k]) << label;
          }
        }
        EXPECT_EQ(told, typedTold) << label << everything;
      }
      ExpectNextLineRuns(label);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace vosk
