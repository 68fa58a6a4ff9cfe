// prompt_hook_test.cpp - a host's prompt hook, installed through the C API,
// answers the questions of ASKMSGTEXT and ASKMSGNUMBER in a model.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr const char *kModel =
    "Version 3.1.0\n\n"
    "Model Asking\n\n"
    "Index I\nDefinition: ['x', 'y']\n\n"
    "Variable Name\nDefinition: AskMsgText('Your name?', 'Greeting', 0, 'nobody')\n\n"
    "Variable Count\nDefinition: AskMsgNumber('How many?', 'Stock', 3) * 2\n\n"
    "Variable Scaled\nDefinition: AskMsgNumber('Which?')\n\n"
    "Variable Computed\nDefinition: 1 + AskMsgNumber('Worked out?')\n\n"
    "Variable PerItem\nDefinition: AskMsgText('Item ' & I)\n\n"
    "Variable Declined\nDefinition: AskMsgText('decline')\n\n"
    "Variable Nonsense\nDefinition: AskMsgNumber('nonsense')\n\n"
    "Variable InLocal\nDefinition: Var y := 100 Do y + AskMsgNumber('With a local?')\n";

struct Question {
  std::string question, title, defaultText;
  int32_t maximum, mode, capacity;
  bool operator==(const Question &) const = default;
};

struct Host {
  std::vector<Question> asked;
};

// Answers by the question; "decline" gets no answer.
bool Answering(void *context, const char *question, const char *title, const char *defaultText, int32_t maximum,
               int32_t numberMode, char *answer, int32_t capacity) {
  static_cast<Host *>(context)->asked.push_back({question, title, defaultText, maximum, numberMode, capacity});
  const std::string q = question;
  std::string reply;
  if (q == "decline") return false;
  if (q == "Your name?") reply = "Ada";
  if (q == "How many?") reply = "21";
  if (q == "Which?") reply = "1.5K";  // a literal with its scale suffix
  if (q == "nonsense") reply = "3 +";
  if (q == "Worked out?") reply = "6 * 7";  // an expression: computed, not kept as text
  if (q == "With a local?") reply = "Var x := 1 Do x + 1";
  if (q.rfind("Item ", 0) == 0) reply = "got " + q.substr(5);
  std::strncpy(answer, reply.c_str(), static_cast<size_t>(capacity));
  return true;
}

// The answer the engine's next questions get (null: none), and the
// questions asked.
const char *gReply = nullptr;
std::vector<Question> gAsked;

bool AnswerWithReply(void *, const char *question, const char *title, const char *defaultText, int32_t maximum,
                     int32_t mode, char *answer, int32_t capacity) {
  gAsked.push_back({question, title, defaultText, maximum, mode, capacity});
  if (gReply == nullptr) return false;
  std::strncpy(answer, gReply, static_cast<size_t>(capacity));
  return true;
}

class PromptHookTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    const std::string path = home_.WriteFile("asking.qel", kModel).string();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
    Drain();
  }
  void TearDown() override {
    QuorvelEngine_SetPromptHook(nullptr, nullptr);
    test::HostApiTest::TearDown();
  }
  std::string ValueOf(const std::string &name) {
    const std::string command = "(" + name + ")";
    QuorvelEngine_SendCommand(handle_, command.c_str());
    std::string out;
    for (char c : Drain())
      if (c != '\r') out += c;
    return out;
  }
  Host host_;
};

TEST_F(PromptHookTest, AnswersBecomeTextsOrParsedNumbers) {
  QuorvelEngine_SetPromptHook(Answering, &host_);
  EXPECT_EQ(ValueOf("Name"), "Ada\n");
  EXPECT_EQ(ValueOf("Count"), "42\n");
  EXPECT_EQ(ValueOf("Scaled"), "1500\n");
  EXPECT_EQ(ValueOf("Computed"), "43\n");
  EXPECT_EQ(ValueOf("PerItem"), "   I                       x,       y\n                [   got x,   got y]\n\n");
  const std::vector<Question> expected = {
      {"Your name?", "Greeting", "nobody", 2048, 0, 2049},
      {"How many?", "Stock", "3", 2048, 1, 2049},
      {"Which?", "", "", 2048, 1, 2049},
      {"Worked out?", "", "", 2048, 1, 2049},
      {"Item x", "", "", 2048, 0, 2049},
      {"Item y", "", "", 2048, 0, 2049},
  };
  EXPECT_EQ(host_.asked, expected);
}

TEST_F(PromptHookTest, NoAnswerOrABadNumberGivesEmpty) {
  QuorvelEngine_SetPromptHook(Answering, &host_);
  EXPECT_EQ(ValueOf("Declined"), "Empty\n");
  const std::string nonsense = ValueOf("Nonsense");
  EXPECT_NE(nonsense.find("Empty\n"), std::string::npos) << nonsense;
  // The answer's syntax error was shown, so the host hears of it.
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 5) << nonsense;
  // Without a hook the engine's own asks nobody and gives no answer.
  QuorvelEngine_SetPromptHook(nullptr, &host_);
  host_.asked.clear();
  EXPECT_EQ(ValueOf("Name"), "Empty\n");
  EXPECT_TRUE(host_.asked.empty());
}

// An answer that declares a local of its own is computed beside the locals
// of the definition that asked: its local reads its own value.
TEST_F(PromptHookTest, AnAnswerWithALocalBesideTheAskersLocals) {
  QuorvelEngine_SetPromptHook(Answering, &host_);
  EXPECT_EQ(ValueOf("InLocal"), "102\n");
}

// A hook that tries to end the engine before it answers.
struct Ending {
  void **handle;
  bool ended = true;
};

bool EndingTheEngine(void *context, const char *, const char *, const char *, int32_t, int32_t, char *answer,
                     int32_t capacity) {
  Ending *host = static_cast<Ending *>(context);
  host->ended = QuorvelEngine_Terminate(host->handle);
  std::strncpy(answer, "Ada", static_cast<size_t>(capacity));
  return true;
}

// The statement and the evaluation that asked are still running while the
// hook runs: the engine is not taken down under them.
TEST_F(PromptHookTest, TheEngineIsNotEndedFromTheHook) {
  Ending host{&handle_};
  QuorvelEngine_SetPromptHook(EndingTheEngine, &host);
  EXPECT_EQ(ValueOf("Name"), "Ada\n");
  EXPECT_FALSE(host.ended);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_EQ(ValueOf("PerItem"), "   I                       x,       y\n                [     Ada,     Ada]\n\n");
}

// A hook that reads another attribute through the engine before it gives
// a long answer.
bool ReadingFirst(void *context, const char *, const char *, const char *, int32_t, int32_t, char *answer,
                  int32_t capacity) {
  char definition[64];
  QuorvelEngine_GetAtt(*static_cast<void **>(context), "Count", "Definition", definition, sizeof definition);
  std::strncpy(answer, "abcdefghijklmnopqrstuvwxyz0123456789", static_cast<size_t>(capacity));
  return true;
}

// The value whose computation asked is handed out in pieces from its start
// to its end, once.
TEST_F(PromptHookTest, PiecesOfAValueWhoseHookReadAnotherAttribute) {
  QuorvelEngine_SetPromptHook(ReadingFirst, &handle_);
  char piece[16];
  std::string whole;
  int32_t n = 0;
  for (int calls = 0; calls < 10; ++calls) {
    n = QuorvelEngine_GetAtt(handle_, "Name", "Value", piece, sizeof piece);
    whole += piece;
    if (n != static_cast<int32_t>(sizeof piece)) break;
  }
  EXPECT_EQ(whole, "abcdefghijklmnopqrstuvwxyz0123456789");
}

// A hook that sends a command of its own before it answers.
bool SendingFirst(void *context, const char *, const char *, const char *, int32_t, int32_t, char *answer,
                  int32_t capacity) {
  QuorvelEngine_SendCommand(*static_cast<void **>(context), "(100)");
  std::strncpy(answer, "21", static_cast<size_t>(capacity));
  return true;
}

// The hook's command runs its own statement alone, at once; the statements
// after the one that asked, in the host's command or in a script file, run
// after it, in their order.
TEST_F(PromptHookTest, ACommandFromTheHookRunsOnlyItsOwnText) {
  QuorvelEngine_SetPromptHook(SendingFirst, &handle_);
  QuorvelEngine_SendCommand(handle_, "(Count)\n(1+1)\n(3+3)");
  std::string first;
  for (char c : Drain())
    if (c != '\r') first += c;
  EXPECT_EQ(first, "100\n42\n2\n6\n");

  const std::string path = home_.WriteFile("asks.vsk", "Value Name\n(1+1)\n(3+3)\n").string();
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  std::string out;
  for (char c : Drain())
    if (c != '\r') out += c;
  const size_t sent = out.find("100\n"), answer = out.find("21\n"), two = out.find("2\n", answer + 3),
               six = out.find("6\n"), closed = out.find("Closed");
  EXPECT_NE(closed, std::string::npos) << out;
  EXPECT_TRUE(sent < answer && answer < two && two < six && six < closed) << out;
}

// A hook that sends the command its context holds before it answers.
struct Commanding {
  void *handle;
  const char *command;
  bool answered = false;
};

bool SendingItsCommand(void *context, const char *, const char *, const char *, int32_t, int32_t, char *answer,
                       int32_t capacity) {
  Commanding *host = static_cast<Commanding *>(context);
  host->answered = QuorvelEngine_SendCommand(host->handle, host->command);
  std::strncpy(answer, "21", static_cast<size_t>(capacity));
  return true;
}

// The asking call's outcome is that of its own statements, whatever the
// hook's command met.
TEST_F(PromptHookTest, TheAskingCallKeepsItsOwnOutcome) {
  struct Case {
    const char *hookCommand;
    const char *hostCommand;
    bool hookAnswer, hostAnswer;
    int32_t code;
  };
  const Case cases[] = {
      {"(100)", "Nosuchname\nValue Count", true, false, 4},
      {"Nosuchname", "Value Count", false, true, 0},
  };
  for (const Case &c : cases) {
    QuorvelEngine_SendCommand(handle_, "Count := AskMsgNumber('How many?', 'Stock', 3) * 2");
    Drain();
    Commanding host{handle_, c.hookCommand};
    QuorvelEngine_SetPromptHook(SendingItsCommand, &host);
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, c.hostCommand), c.hostAnswer) << c.hostCommand;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.code) << c.hostCommand;
    EXPECT_EQ(host.answered, c.hookAnswer) << c.hookCommand;
    EXPECT_NE(Drain().find("42"), std::string::npos) << c.hostCommand;
  }
}

// A command the hook sends while a host reads a value in its object's
// number format prints its numbers in the default format, as it would
// outside the read.
TEST_F(PromptHookTest, AHookCommandAmidAFormattedReadPrintsInTheDefaultFormat) {
  QuorvelEngine_SendCommand(handle_, "NumberFormat of Count := 1,I,4,0,0,0");
  Drain();
  Commanding host{handle_, "(1/3)\n(2/3)"};
  QuorvelEngine_SetPromptHook(SendingItsCommand, &host);
  char value[64] = {};
  QuorvelEngine_GetAtt(handle_, "Count", "Value", value, sizeof value);
  EXPECT_STREQ(value, "42");
  std::string out;
  for (char c : Drain())
    if (c != '\r') out += c;
  EXPECT_EQ(out, "0.3333\n0.6667\n");
}

// A hook that tries to start the engine before it answers.
bool StartingTheEngine(void *context, const char *, const char *, const char *, int32_t, int32_t, char *answer,
                       int32_t capacity) {
  void *handle = nullptr;
  *static_cast<bool *>(context) = QuorvelEngine_Initialize(&handle);
  std::strncpy(answer, "7", static_cast<size_t>(capacity));
  return true;
}

// A start-up file that asks runs its question amid the engine's start: a
// start the hook asks for there is refused, and the first one goes on with
// the file it reads.
using StartupPromptTest = test::HostApiTest;

TEST_F(StartupPromptTest, NoStartBeginsFromAHookAskedByAStartupFile) {
  ShipHome();
  home_.WriteFile("startup.vsk", "Variable Asked\nAsked := AskMsgNumber('Start?')\n(Asked)\nVariable Later\n");
  bool started = true;
  QuorvelEngine_SetPromptHook(StartingTheEngine, &started);
  const bool result = QuorvelEngine_Initialize(&handle_);
  QuorvelEngine_SetPromptHook(nullptr, nullptr);
  ASSERT_TRUE(result);
  EXPECT_FALSE(started);
  const std::string out = Drain();
  EXPECT_EQ(out.find("Internal error"), std::string::npos) << out;
  EXPECT_NE(out.find("7\r\n"), std::string::npos) << out;
  char title[16] = {};
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "Later", "Title", title, sizeof title), 0);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << "Later was made";
}

// The engine's own yes/no question after an error in a script file goes to
// the hook (mode 2, the default offered) instead of into the output; the
// answer decides whether the file is read on, and a hook that gives none
// leaves the default (go on).
TEST_F(PromptHookTest, YesNoQuestionsOfAFileGoToTheHook) {
  struct Case {
    const char *answer;  // null: no answer
    bool readOn;
  };
  const std::string path = home_.WriteFile("stops.vsk", "(Sum(1, 2))\n(40 + 2)\n").string();
  for (const Case &c : {Case{"No", false}, Case{"yes", true}, Case{nullptr, true}}) {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "no answer");
    gReply = c.answer;
    gAsked.clear();
    QuorvelEngine_SetPromptHook(AnswerWithReply, nullptr);
    QuorvelEngine_ReadFile(handle_, path.c_str());
    const std::string out = Drain();
    ASSERT_EQ(gAsked.size(), 1u) << out;
    EXPECT_EQ(gAsked[0].question, "Go on reading " + path);
    EXPECT_EQ(gAsked[0].mode, 2);
    EXPECT_EQ(gAsked[0].defaultText, "Yes");
    EXPECT_EQ(out.find("Go on reading"), std::string::npos) << out;
    EXPECT_EQ(out.find("42") != std::string::npos, c.readOn) << out;
  }
  // Without a hook nobody is asked: the output, which holds results only,
  // gets no question, and the file is read on.
  QuorvelEngine_SetPromptHook(nullptr, nullptr);
  QuorvelEngine_ReadFile(handle_, path.c_str());
  const std::string out = Drain();
  EXPECT_EQ(out.find("Go on reading"), std::string::npos) << out;
  EXPECT_NE(out.find("42"), std::string::npos) << out;
}

// The offer to create an unknown name goes to the hook whole, not into the
// output; a yes, or no answer at all, takes the offer: the variable is made
// and the definition parsed again. A no makes nothing.
TEST_F(PromptHookTest, TheOfferToCreateAnUnknownNameGoesToTheHook) {
  struct Case {
    const char *answer;  // null: no answer
    bool created;
  };
  // No answer (a host with no one to ask) makes nothing: the name stays
  // unknown, as a typing mistake should.
  for (const Case &c : {Case{"No", false}, Case{"Yes", true}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "no answer");
    gReply = c.answer;
    gAsked.clear();
    QuorvelEngine_SetPromptHook(AnswerWithReply, nullptr);
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable Uses"));
    QuorvelEngine_SendCommand(handle_, "Uses := Yeer + 1");
    const std::string out = Drain();
    ASSERT_EQ(gAsked.size(), 1u) << out;
    EXPECT_EQ(gAsked[0].question,
              "Rename in the Definition of Uses: no object named Yeer exists; create the Variable Yeer");
    EXPECT_EQ(gAsked[0].mode, 2);
    EXPECT_EQ(gAsked[0].defaultText, "Yes");
    EXPECT_EQ(out.find("no object named"), std::string::npos) << out;
    QuorvelEngine_SetPromptHook(nullptr, nullptr);
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, "Yeer := 4"), c.created);
    if (c.created) {
      EXPECT_EQ(ValueOf("Uses"), "5\n");
    }
    QuorvelEngine_SendCommand(handle_, "Delete Uses");
    QuorvelEngine_SendCommand(handle_, "Delete Yeer");
    Drain();
  }
}

// A statement that makes an object and gives no name for it (none, or one
// that does not read) asks the hook for the name, with the name offered as
// the default, instead of writing its prompt into the output and reading
// the answer past the end of the command. The answer names the object; one
// that does not read is reported and makes nothing, without asking again.
// No answer settles the name as a file does: the default name when the
// statement gave none (a warning names it), nothing after a read error.
TEST_F(PromptHookTest, TheNameForANewObjectIsAskedOfTheHook) {
  struct Case {
    const char *statement;
    const char *answer;  // null: no answer
    const char *made;    // the object made, null: none
    bool succeeds;       // the call's answer
  } cases[] = {
      {"Variable", "Named", "Named", true},
      {"Variable 1A", "Mended", "Mended", false},  // the read error stays reported
      {"Variable 1A", "9x", nullptr, false},
      {"Variable", nullptr, "Object1", true},
      {"Variable 1A", nullptr, nullptr, false},
      {"Variable 1A", "", nullptr, false},
  };
  QuorvelEngine_SetPromptHook(AnswerWithReply, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " / " + (c.answer != nullptr ? c.answer : "no answer"));
    gReply = c.answer;
    gAsked.clear();
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, c.statement), c.succeeds);
    const std::string out = Drain();
    ASSERT_EQ(gAsked.size(), 1u) << out;
    EXPECT_EQ(gAsked[0].question, "Name for the new Variable");
    EXPECT_EQ(gAsked[0].defaultText, "Object1");
    EXPECT_EQ(gAsked[0].mode, 0);
    EXPECT_EQ(out.find("Name for the new"), std::string::npos) << out;
    for (const char *name : {"Named", "Mended", "Object1"}) {
      const bool made = c.made != nullptr && std::string(c.made) == name;
      const std::string shown = ValueOf("Identifier of " + std::string(name));
      EXPECT_EQ(shown == std::string(name) + "\n", made) << name << "\n" << shown;
      if (made) QuorvelEngine_SendCommand(handle_, ("Delete " + std::string(name)).c_str());
      Drain();
    }
  }
}

// An answer of blanks alone names nothing: each statement that asks for a
// name takes it as no answer, as it takes an empty one. No file is named by
// the blanks, and a new object takes the offered name and says so.
TEST_F(PromptHookTest, AnAnswerOfBlanksIsNoAnswer) {
  struct Case {
    const char *statement;
    int32_t error;
    bool succeeds;
    const char *said;  // a line the output holds
  } cases[] = {
      {"Variable", 2, true, "No name was given for the new Variable: it is named Object1."},
      {"Writeobjects", 4, false, "No file name was given, and the statement did nothing."},
      {"Read", 4, false, "No file name was given, and the statement did nothing."},
      {"Rename Name", 4, false, "No new identifier was given for Variable Name, which keeps its name."},
      // A model with no file of its own yet asks where to save it: with no
      // answer it is saved under the name offered, the model's.
      {"Save", 0, true, "Writing Fresh"},
  };
  const std::string blanks = "   ";
  gReply = blanks.c_str();
  // Relative names are the home folder's while the test runs.
  struct InHome {
    explicit InHome(const std::filesystem::path &home) { std::filesystem::current_path(home); }
    ~InHome() { std::filesystem::current_path(before); }
    std::filesystem::path before = std::filesystem::current_path();
  } inHome(home_.path());
  QuorvelEngine_SetPromptHook(AnswerWithReply, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    if (std::string(c.statement) == "Save") {
      EXPECT_EQ(ValueOf("Identifier Of Object1"), "Object1\n");
      EXPECT_EQ(ValueOf("Identifier Of Name"), "Name\n");
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Fresh"));
      Drain();
    }
    gAsked.clear();
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, c.statement), c.succeeds);
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.error);
    const std::string out = Drain();
    EXPECT_EQ(gAsked.size(), 1u) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(Path(blanks))) << out;
    EXPECT_FALSE(std::filesystem::exists(blanks)) << out;
  }
  EXPECT_TRUE(std::filesystem::exists(Path("Fresh")));
  gReply = nullptr;
}

// Answers by the question from gReplies; a question it has no answer for
// gets none.
std::map<std::string, std::string> gReplies;

bool AnswerByQuestion(void *, const char *question, const char *title, const char *defaultText, int32_t maximum,
                      int32_t mode, char *answer, int32_t capacity) {
  gAsked.push_back({question, title, defaultText, maximum, mode, capacity});
  const auto reply = gReplies.find(question);
  if (reply == gReplies.end()) return false;
  std::strncpy(answer, reply->second.c_str(), static_cast<size_t>(capacity));
  return true;
}

// The hook's question for a missing argument: a text question (mode 0)
// with the default offered.
Question TextQuestion(const char *question, const char *offered = "") { return {question, "", offered, 2048, 0, 2049}; }

// A statement that lacks an argument asks the hook for it instead of
// writing its prompt into the output and reading the answer past the end
// of the command: Rename's new identifier, the object Move moves, and the
// attribute, class and yes/no answer of Editlink. Each question is asked
// once and its answer read as the argument; with no answer the statement
// does what it does in a script file (nothing, and says what it lacked),
// and no prompt is written.
TEST_F(PromptHookTest, AMissingArgumentIsAskedOfTheHook) {
  struct Case {
    const char *name;
    std::vector<const char *> setup;
    const char *statement;
    std::map<std::string, std::string> replies;
    std::vector<Question> asked;
    bool succeeds;
    const char *check;  // a value then shown
    const char *shows;
  } cases[] = {
      {"rename", {"Variable Old", "Old := 1"}, "Rename Old", {{"Variable Old new identifier", "Fresh"}},
       {TextQuestion("Variable Old new identifier")}, true, "Identifier of Fresh", "Fresh\n"},
      {"rename, no answer", {"Variable Old", "Old := 1"}, "Rename Old", {},
       {TextQuestion("Variable Old new identifier")}, false, "Identifier of Old", "Old\n"},
      {"rename to no identifier", {"Variable Old", "Old := 1"}, "Rename Old",
       {{"Variable Old new identifier", "9x"}}, {TextQuestion("Variable Old new identifier")}, false,
       "Identifier of Old", "Old\n"},
      {"move", {"Module Sub", "Close Sub", "Variable Y", "Open Sub"}, "Move", {{"Object to move", "Y"}},
       {TextQuestion("Object to move")}, true, "Contents of Sub", "[Y       ]\n"},
      {"move, no answer", {"Module Sub", "Close Sub", "Variable Y", "Open Sub"}, "Move", {},
       {TextQuestion("Object to move")}, false, "Contents of Sub", "Empty\n"},
      // An answer that cannot move is refused as a typed one is, and not
      // asked again.
      {"move what cannot move", {"Module Sub", "Close Sub", "Variable Y", "Open Sub"}, "Move",
       {{"Object to move", "Libraries"}}, {TextQuestion("Object to move")}, false, "Contents of Sub", "Empty\n"},
      {"editlink, no answer", {}, "Editlink", {}, {TextQuestion("Attribute")}, false,
       "Askforclasses Of Description", "Empty\n"},
      {"editlink",
       {},
       "Editlink",
       {{"Attribute", "Description"}, {"Class", "Variable"}, {"Ask for this attribute", "Yes"}},
       {TextQuestion("Attribute"), TextQuestion("Class", "Variable"), {"Ask for this attribute", "", "Yes", 63, 2, 64}},
       true,
       "Askforclasses Of Description",
       "[Variable]\n"},
      // A word that is no yes or no is reported as in a file, and the
      // question put to the hook.
      {"editlink, no yes or no", {}, "Editlink Description, Variable, Maybe", {{"Ask for this attribute", "No"}},
       {{"Ask for this attribute", "", "Yes", 63, 2, 64}}, false, "Askforclasses Of Description", "Empty\n"},
  };
  QuorvelEngine_SetPromptHook(AnswerByQuestion, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Asking"));
    for (const char *line : c.setup) ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, line)) << line;
    Drain();
    gReplies = c.replies;
    gAsked.clear();
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, c.statement), c.succeeds);
    const std::string out = Drain();
    EXPECT_EQ(gAsked, c.asked) << out;
    for (const Question &q : c.asked) EXPECT_EQ(out.find(q.question), std::string::npos) << out;
    EXPECT_EQ(ValueOf(c.check), c.shows);
  }
  gReplies.clear();
  // The attribute is asked for no class again, as before the test.
  QuorvelEngine_SendCommand(handle_, "Editlink Description, Variable, No");
}

}  // namespace
}  // namespace vosk
