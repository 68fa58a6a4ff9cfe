// script_arguments.cpp - argument readers, prompts and yes/no questions.
#include "scripts/script_arguments.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "evaluator/prompt_builtins.h"
#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/identifier_lookup.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_name_output.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/renamed_definition_faults.h"
#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/file_specs.h"
#include "scripts/input_line_store.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/statement_services.h"

namespace vosk {

namespace {

bool gSkipAttributeLines = false;

constexpr int32_t kYesWord = 39;
constexpr int32_t kNoWord = 40;
constexpr int32_t kSysvarLookupReset = 31;
constexpr int32_t kMessageNewObjectNamed = 41140;  // "%1%" the name the new object gets
constexpr int32_t kMessageNoNameGiven = 41182;  // "%1%" the class, "%2%" the name taken
constexpr int32_t kMessageNoAnswer = 41183;     // "%1%" what no one gave
constexpr int32_t kMessageNotANewName = 41261;  // "%1%" the class, "%2%" what stood where the name goes
constexpr int32_t kMessageRenamedAside = 41262;  // "%1%" the name the existing object takes

// A statement typed in a host's command text (no one answers a prompt).
bool HostCommandInput() {
  return Channels().currentInput == kCommandInputChannel || Channels().currentInput == kSecondCommandInputChannel;
}

// The host's command text holds no more lines: none waits in the stream,
// and none was read ahead into the channel's buffer.
bool CommandTextSpent() {
  return !CommandInputPending() && !FileBufferHasUnread(Channels().channels[Channels().currentInput].fileRef);
}

void WriteText(std::string_view text) { WriteString(PStrFrom(text)); }

void ReportCatalogue(CatalogueItem item, MessageClass c) { ReportText(LoadListString(item), c); }

// After a question or a name, the persistent lookup mode goes back to 0
// when system variable 31 asks for it.
void RestoreLookupModeBySysvar31() {
  if (seam::SystemVariableValue(kSysvarLookupReset) == 1) SetIdentifierLookupMode(0);
}

NameText WordName(int32_t reservedWord) {
  return ObjectName(BuiltinOid(kClassReservedWord, reservedWord));
}

bool SameWord(const NameText &a, const NameText &b) {
  std::string_view x = a.View(), y = b.View();
  size_t blank = x.find(' ');
  if (blank != std::string_view::npos) x = x.substr(0, blank);
  blank = y.find(' ');
  if (blank != std::string_view::npos) y = y.substr(0, blank);
  return !x.empty() && x == y;
}

uint32_t LookupMaskOf(int32_t category) {
  if (category == kClassModule) return GetCategoryMask(kCategoryModules);
  if (category == kClassVariable) return GetCategoryMask(kCategoryVariables);
  return 1u << category;
}

bool InStartModule(ObjectId object) { return IsStartModule(TopModule(object)); }

// The question of a clash ("Name in use: a"), asked through the command
// channels or inline (interactive: the host's hook; else read from the
// input). The default is yes.
bool AskAboutClash(bool viaCommandChannels, const NameText &name) {
  const PStr255 prompt = PStrFrom(LoadListString(kNameClashLead) + std::string(name.LowerTail().View()));
  if (viaCommandChannels) return seam::AskYesNoViaCommandChannels(prompt, true);
  return IsInteractive() ? AskYesNoHook(prompt, true) : ReadYesNoAnswer(prompt, true);
}

}  // namespace

bool SkipAttributeLines() { return gSkipAttributeLines; }
void SetSkipAttributeLines(bool skip) { gSkipAttributeLines = skip; }

void WriteCatalogueText(CatalogueItem item) { WriteText(LoadListString(item)); }

ObjectId ReadObjectArgument(int32_t category, ObjectId defaultObject) {
  SetNextLookupMode(static_cast<int32_t>(LookupMaskOf(category)));
  TokenKind kind = NextToken();
  if (kind == kTokenIdentifier) {
    ObjectId object = TokenObjectId();
    if (category == 0 || ClassInCategory(ObjectClass(object), category)) return object;
    ReportObjectExpected(category);
    return 0;
  }
  if (kind == kTokenEnd) {
    SetNextLookupMode(1);
    // The statement stays ended for what its command reads next (a second
    // argument, a new identifier, an optional text): a read past this end
    // would take the next line, in a file the next statement.
    UngetToken(kTokenEnd);
    return defaultObject;
  }
  if (kind == kTokenError) return 0;
  ReportObjectExpected(category);
  return 0;
}

ObjectId ObjectArgumentOrCurrent(int32_t category) {
  ObjectId object = ReadObjectArgument(category, 0);
  if (object == 0 && !IsAborted()) {
    object = category == kClassModule ? CurrentModule() : CurrentObject();
    // What is missing is said within the report, not among the results.
    if (object == 0) {
      ReportTextAfterLine(LoadListString(kNoCurrentObject), LoadListString(kSelectAnObjectFirst),
                          MessageClass::CommandError);
    } else if (category != 0 && !ClassInCategory(ObjectClass(object), category)) {
      std::string line = LoadListString(kCurrentObjectWrongClass);
      line += BuiltinObjectName(kClassClassObject, category).View();
      ReportTextAfterLine(line, LoadListString(kSelectObjectOfClass), MessageClass::CommandError);
      object = 0;
    }
  }
  SelectObject(object);
  return object;
}

namespace {

/* What the host said when asked for a missing argument. */
enum class HostAnswer { kNotAsked, kGiven, kNone };

/* A host that answers the engine's questions is asked for a missing
** argument itself (a new object's name, the object a command works on, a
** new identifier): written into the output, the prompt would stand among
** the results with no line end, and the answer would be read from the
** command text, which holds none. An answer becomes the input the argument
** is read from; an empty one is none. Not asked while the command text
** holds more (the answer is read from it, as before) or when no host
** answers. The offered text is shown as ShowPrompt shows it. */
/* An answer of blanks alone names nothing: it is no answer, as an empty
** one is (a file or an object named by blanks could not be named again). */
bool NoAnswerIn(const std::string &answer) {
  return std::all_of(answer.begin(), answer.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

HostAnswer AskHostForArgument(std::string_view question, const NameText &offered) {
  // A host with no asker has no one to answer either: reading on would
  // meet the end of its command text, which refuses the statement without
  // a word. It gives no answer, as an asker that answers nothing does.
  if (HostCommandInput() && IsInteractive() && !HostAskerInstalled() && CommandTextSpent()) return HostAnswer::kNone;
  if (!QuestionsGoToHost()) return HostAnswer::kNotAsked;
  std::string answer;
  if (!AskHostText(question, std::string(offered.LowerTail().View()), answer) || NoAnswerIn(answer))
    return HostAnswer::kNone;
  ResetScanner();
  SetInputChars(answer);
  return HostAnswer::kGiven;
}

// A host that installed an asker answers the engine's questions itself:
// the question is put to it instead of being written to the output.
bool PutToHostAsker(const PStr255 &prompt, bool defaultYes, bool &yes, bool *answered = nullptr) {
  const std::string_view text = prompt.View();
  if (!AskHostYesNo(text.data(), static_cast<int32_t>(text.size()), defaultYes, yes, answered)) return false;
  UngetToken(kTokenEnd);
  return true;
}

}  // namespace

void ReportNoAnswer(std::string_view question) {
  // The question is named as what was missing ("No object to move was
  // given"), not written as it was put: the output holds no prompt.
  std::string missing(question);
  if (!missing.empty()) missing.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(missing.front())));
  ReportMessage1(kMessageNoAnswer, missing.c_str(), MessageClass::CommandError);
}

bool QuestionsGoToHost() { return !CommandInputPending() && IsInteractive() && HostAskerInstalled(); }

// A prompt is never written into the output, which holds results only: a
// host that shows questions is asked through its hook (above), and one that
// does not gets none. The answer is still read from the input that follows.
void ShowPrompt(const NameText &defaultName) {
  (void)defaultName;
  ResetScanner();
}

ObjectId PromptForObject(int32_t classCode, const PStr255 &prompt, ObjectId defaultObject) {
  ObjectId object = ReadObjectArgument(classCode, 0);
  if (object != 0) return object;
  // No object in a file, and no one to ask: the statement says what it
  // lacks (a name that did not read, or one of the wrong class, was
  // reported as it was read).
  if (!IsInteractive()) {
    if (!IsAborted()) ReportNoAnswer(prompt.View());
    return 0;
  }
  const NameText offered = defaultObject != 0 ? ObjectName(defaultObject) : EmptyNameText;
  // A host that answers questions is asked once, and its answer read as the
  // object (one that names none is reported). With no answer the command
  // does what it does in a script file: it gets no object.
  switch (AskHostForArgument(prompt.View(), offered)) {
    case HostAnswer::kGiven:
      return ReadObjectArgument(classCode, defaultObject);
    case HostAnswer::kNone:
      ReportNoAnswer(prompt.View());
      return 0;
    case HostAnswer::kNotAsked:
      break;
  }
  do {
    ShowPrompt(offered);
    object = ReadObjectArgument(classCode, defaultObject);
  } while (object == 0 && !HasErrorClass(MessageClass::QuietAbort));
  return object;
}

ObjectId PromptForObjectDefault(int32_t classCode, const PStr255 &prompt) {
  ObjectId current = CurrentObject();
  if (current != 0 && classCode != 0 && ObjectClass(current) != classCode) current = 0;
  return PromptForObject(classCode, prompt, current);
}

bool AskYesNo(const PStr255 &prompt, bool defaultYes) {
  if (CommandInputPending() || !IsInteractive()) return ReadYesNoAnswer(prompt, defaultYes);
  bool yes = defaultYes;
  if (PutToHostAsker(prompt, defaultYes, yes)) return yes;
  yes = AskYesNoHook(prompt, defaultYes);
  UngetToken(kTokenEnd);
  return yes;
}

bool AskYesNoDefaultYes(const PStr255 &prompt) {
  if (CommandInputPending() || !IsInteractive()) return ReadYesNoAnswer(prompt, true);
  bool yes = true;
  if (PutToHostAsker(prompt, true, yes)) return yes;
  yes = AskYesNoDefaultYesHook(prompt);
  UngetToken(kTokenEnd);
  return yes;
}

bool AskYesNoParts(const PStr255 &first, const PStr255 &second, const PStr255 &third,
                   PStr255 &answer) {
  answer = PStr255{};
  if (CommandInputPending() || !IsInteractive()) return ReadYesNoAnswer(first, true);
  bool yes = true;
  bool answered = false;
  if (PutToHostAsker(first, true, yes, &answered)) {
    // A host answers yes or no: its yes takes the answer offered. A host
    // that gave no answer (no one there to ask) hands back none, so a
    // caller that acts only on the offered answer does nothing.
    if (yes && answered) answer = second;
    return yes;
  }
  yes = AskYesNoPartsHook(first, second, third, answer);
  UngetToken(kTokenEnd);
  return yes;
}

bool ReadYesNoAnswer(const PStr255 &prompt, bool defaultYes) {
  // An XML model file holds no answers, and its channel belongs to the XML
  // reader: a question that would read from it takes its default (one asked
  // through the command channels still reads the command input).
  if (InputIsXml() != 0 && Channels().currentInput >= kFirstInputFileChannel) return defaultYes;
  SetIdentifierLookupMode(2);
  bool answer = defaultYes;
  bool offered = false;
  for (;;) {
    TokenKind kind = NextToken();
    if (HasErrorClass(MessageClass::QuietAbort)) break;
    if (kind == kTokenIdentifier || kind == kTokenUnknownName) {
      NameText word;
      TokenLookupName(word);
      if (SameWord(word, WordName(kYesWord))) {
        answer = true;
        break;
      }
      if (SameWord(word, WordName(kNoWord))) {
        answer = false;
        break;
      }
    } else if (kind == kTokenEnd) {
      if (offered || !IsInteractive()) break;
      // A host that answers questions is asked instead of the output.
      if (QuestionsGoToHost() && PutToHostAsker(prompt, defaultYes, answer)) break;
      offered = true;
      ShowPrompt(WordName(defaultYes ? kYesWord : kNoWord));
      continue;
    }
    if (!IsInteractive() || QuestionsGoToHost()) {
      // The word that is no answer is reported as a file's is; a host that
      // answers questions is then asked the question, once.
      ReportCatalogue(kAnswerYesOrNo, MessageClass::EvaluationError);
      if (IsInteractive()) (void)PutToHostAsker(prompt, defaultYes, answer);
      break;
    }
    ShowPrompt(WordName(defaultYes ? kYesWord : kNoWord));
  }
  RestoreLookupModeBySysvar31();
  return answer;
}

bool ReadYesNoArgument(const PStr255 &prompt, bool defaultYes) {
  TokenKind kind;
  NextToken(kind);
  const bool written = kind != kTokenEnd;
  UngetToken(kind == kTokenUnknownName ? kTokenIdentifier : kind);
  return written ? ReadYesNoAnswer(prompt, defaultYes) : AskYesNo(prompt, defaultYes);
}

namespace {

// A host that answers the engine's questions is asked for the file name
// itself, the prompt never written into the output, where it would stand
// as a result. True when the host was asked: the file record then holds its
// answer, or the default it held when none came.
bool AskedHostForFileName(const std::string &prompt, FileSpec &spec) {
  if (!QuestionsGoToHost()) return false;
  std::string answer;
  if (AskHostText(prompt, std::string(spec.path.View()), answer) && !NoAnswerIn(answer))
    MakeFileSpec(spec, PStrFrom(answer), 0, 0);
  return true;
}

// No file name in the statement, none answered and no default: the
// statement does nothing, and says what it lacked, on every road (a file,
// a host's text with or without an asker, a terminal given no answer), as
// a statement that lacks its object does. A quiet stop would end a file's
// statement, or fail a host's call, without a word.
void RequireFileName(const FileSpec &spec) {
  if (spec.path.bytes[0] == 0 && !IsAborted()) ReportNoAnswer(LoadListString(kFileNamePrompt));
}

}  // namespace

void ReadFileNameArgument(FileSpec &spec, const PStr255 &shown) {
  Tex rest = ReadRestOfInput(0);
  if (!rest.IsEmpty()) {
    MakeFileSpec(spec, rest.ToPStr255(), 0, 0);
    return;
  }
  (void)shown;
  if (!AskedHostForFileName(LoadListString(kFileNamePrompt), spec)) AskFileSpecOnlyHook(spec);
  RequireFileName(spec);
}

void ReadFileNameArgumentPrompted(uint16_t promptItem, FileSpec &spec, const PStr255 &shown) {
  Tex rest = ReadRestOfInput(0);
  if (!rest.IsEmpty()) {
    MakeFileSpec(spec, rest.ToPStr255(), 0, 0);
    return;
  }
  const std::string prompt = LoadListString(kPromptTexts, promptItem);
  if (!AskedHostForFileName(prompt, spec)) AskFileSpecHook(PStrFrom(prompt), spec, shown);
  RequireFileName(spec);
}


namespace {

/* The characters that come next on the raw line, from the scanner's current
** one, read without moving the input: a character the lexer gave back comes
** before the rest of the line. */
class RawLineAhead {
 public:
  RawLineAhead()
      : reader_(AbsoluteLinePosition(LineStore().blockIndex, LineStore().position) + 1),
        given_(LineReader().pushback),
        current_(Scanner().currentChar) {}
  int16_t Current() const { return current_; }
  int16_t Next() {
    current_ = given_ != 0 ? given_ : reader_.Next();
    given_ = 0;
    return current_;
  }

 private:
  LineStoreReader reader_;
  int16_t given_;
  int16_t current_;
};

std::string_view TrimmedName(const NameText &name) {
  std::string_view v = name.View();
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

/* The next word of the statement in lookup form (upper case), found without
** moving the input or running the lexer: a pushed-back identifier, else the
** letters, digits and "_" that come next on the raw line. Empty when
** something else comes next. */
std::string PeekNextWord() {
  const ScannerState &scanner = Scanner();
  if (scanner.pushback.count > 0) {
    const PushbackToken &top = scanner.pushback.entries[scanner.pushback.count - 1];
    if (top.kind != kTokenIdentifier && top.kind != kTokenUnknownName) return {};
    return std::string(TrimmedName(top.lookupName));
  }
  RawLineAhead ahead;
  int16_t c = ahead.Current();
  while (c == ' ' || c == '\t') c = ahead.Next();
  std::string word;
  while ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
    word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    c = ahead.Next();
  }
  return word;
}

bool CannotBeginIdentifier(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && !std::isalpha(u) && c != '_' && c != '{';  // a comment is no name
}

/* What is left of the statement's line after the last token, blanks at
** either end dropped, read without moving the input. */
std::string PeekRestOfLine() {
  RawLineAhead ahead;
  std::string rest;
  for (int16_t c = ahead.Current(); c != 0 && c != '\r' && c != '\n' && rest.size() < static_cast<size_t>(kPStrMaxLength);
       c = ahead.Next())
    rest += static_cast<char>(c);
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void ReadParameterText(Tex &out) {
  if (Scanner().currentChar == '(') {
    out = ReadRestOfInput(0);
    return;
  }
  // Files written before functions without parameters were saved with none
  // hold an empty text ('' or "") there: it is the empty parameter text,
  // not a statement of its own.
  const std::string rest = PeekRestOfLine();
  if (rest == "''" || rest == "\"\"") (void)ReadRestOfInput(0);
}

int32_t TakeReservedWordBeforeText(std::initializer_list<int32_t> words) {
  // Only a word spelt out in full is taken, and nothing else is scanned: a
  // file name or a destination is no token (a short name would be read as
  // an ambiguous abbreviation, a name starting with a digit as a bad number).
  const std::string next = PeekNextWord();
  if (next.empty()) return -1;
  for (int32_t n : words) {
    if (TrimmedName(WordName(n)) != next) continue;
    ScannerState &scanner = Scanner();
    const int16_t mode = scanner.lookupMode;
    scanner.lookupMode = kLookupExact;
    SetNextLookupMode(1 << kClassReservedWord);
    (void)NextToken();
    scanner.lookupMode = mode;
    return n;
  }
  return -1;
}

void ReadNewObjectName(NameText &out, Tex &parameters, const PStr255 &prompt, int32_t classCode,
                       const NameText &defaultName) {
  SetIdentifierLookupMode(2);
  parameters = Tex();
  bool offered = false;
  bool askedHost = false;
  bool offeredTaken = false;
  for (;;) {
    out = defaultName;
    bool found = false;
    ObjectId existing = 0;
    bool replaceable = false;
    const std::string written = PeekRestOfLine();
    TokenKind kind = NextToken();
    // A text, a number or a symbol where the name goes is no name: the
    // statement is refused, quoting it as written, as a word that does not
    // read is (no object is made under the offered name, and no other name
    // is asked for in its place). One that did not read was reported as it
    // was read, and goes on as a read error does.
    if (kind != kTokenUnknownName && kind != kTokenIdentifier && kind != kTokenEnd && kind != kTokenError &&
        !IsAborted()) {
      (void)ReadRestOfInput(0);
      ReportNotANewName(classCode, written);
      break;
    }
    if (kind == kTokenUnknownName) {
      TokenLookupName(out);
      found = true;
    } else if (kind == kTokenIdentifier) {
      existing = TokenObjectId();
      TokenLookupName(out);
      replaceable = CanReplaceObject(existing, classCode);
    } else if (kind == kTokenEnd && offered) {
      found = true;
    }
    if (classCode == kClassUserFunction && parameters.IsEmpty()) ReadParameterText(parameters);
    if (HasErrorClass(MessageClass::QuietAbort) || found) break;
    if (defaultName.Length() > 0) offered = true;
    // A name in use typed in a host's command text: no one is there to
    // answer a prompt for another name, and the lines that follow are
    // statements, not answers. The clash is resolved as in a file, so the
    // object gets the name the user typed.
    // A name that did not read was reported: the statement is refused, as
    // in a file, and no other name is asked for (read from the input that
    // follows, it would take the next statement, or meet the end of the
    // host's text with a second report).
    if (kind != kTokenError && IsInteractive() && !(existing != 0 && HostCommandInput()) && !askedHost) {
      // A host that answers questions is asked once: after its answer is
      // read, or when it gave none, the name is settled as in a file (the
      // default name when the statement gave none, nothing made after a
      // read error), so a host that answers no name is not asked for ever.
      std::string question(prompt.View());
      if (question.empty()) {
        question = LoadListString(kNewObjectNamePrompt);
        question += BuiltinObjectName(kClassClassObject, classCode).View();
      }
      const HostAnswer asked = AskHostForArgument(question, defaultName);
      // Another name is asked for: the clash is told now, as it is not
      // settled below.
      if (existing != 0 && !replaceable && asked != HostAnswer::kNone && !InStartModule(existing))
        WarnCannotReplace(existing, classCode);
      if (asked == HostAnswer::kNotAsked) {
        ShowPrompt(defaultName);
        continue;
      }
      askedHost = true;
      if (asked == HostAnswer::kGiven) continue;
    }
    // No name in the statement and none answered (in a file none is asked
    // for): the offered name is taken, and said, since the user gave none.
    offeredTaken = kind == kTokenEnd && out.Length() > 0;
    ResolveNameClash(existing, replaceable, out, classCode);
    if (offeredTaken && !IsAborted())
      ReportMessage2(kMessageNoNameGiven, std::string(BuiltinObjectName(kClassClassObject, classCode).View()).c_str(),
                     std::string(NameTextDisplayForm(out).View()).c_str(), MessageClass::Warning);
    break;
  }
  RestoreLookupModeBySysvar31();
}

void ReportNotANewName(int32_t classCode, std::string_view written) {
  ReportMessage2(kMessageNotANewName, std::string(BuiltinObjectName(kClassClassObject, classCode).View()).c_str(),
                 std::string(written).c_str(), MessageClass::CommandError);
}

Tex ReadRenameTarget(const PStr255 &prompt) {
  /* The new identifier is read as a new name is: looked up exactly, so a
  ** short name that begins other names is not taken as an abbreviation. */
  SetIdentifierLookupMode(2);
  struct LookupModeRestore {
    ~LookupModeRestore() { RestoreLookupModeBySysvar31(); }
  } restore;
  for (bool asked = false;; asked = true) {
    const std::string written = PeekRestOfLine();
    // What cannot begin an identifier (a digit, a quote, a symbol) is not
    // scanned: as written, it goes to the rename, which refuses it by
    // name, rather than a number or a text scanned from it, or a read
    // error about a literal where a name was wanted.
    if (!written.empty() && CannotBeginIdentifier(written.front())) {
      (void)ReadRestOfInput(0);
      return TexFromCString(written.c_str());
    }
    TokenKind kind = NextToken();
    if (kind == kTokenIdentifier || kind == kTokenUnknownName) {
      NameText typed;
      TokenName(typed);
      // A new name is one word. Anything after it on the line is part of the
      // name the user gave, which is then no identifier: the whole, as
      // written, goes to the rename, which refuses it, instead of the first
      // word being taken and the rest dropped.
      if (PeekTokenKind() != kTokenEnd) {
        (void)NextToken();
        (void)ReadRestOfInput(0);
        return TexFromCString(written.c_str());
      }
      return TexFromCString(std::string(typed.View()).c_str());
    }
    // A number, a text or a symbol is no identifier either: as written, it
    // goes to the rename, which refuses it by name. (A word that did not
    // read was reported as it was read.)
    if (kind != kTokenEnd && kind != kTokenError && !written.empty()) {
      (void)ReadRestOfInput(0);
      return TexFromCString(written.c_str());
    }
    if (kind != kTokenEnd || asked || !IsInteractive() || HasErrorClass(MessageClass::QuietAbort))
      return Tex();
    // A host that answers questions is asked instead; with no answer the
    // object keeps its name, as in a script file (the rename says so).
    const HostAnswer answer = AskHostForArgument(prompt.View(), EmptyNameText);
    if (answer == HostAnswer::kNone) return Tex();
    if (answer == HostAnswer::kNotAsked) ShowPrompt(EmptyNameText);
  }
}

bool CanReplaceObject(ObjectId existing, int32_t) {
  if (InStartModule(existing)) return false;
  const int32_t c = ObjectClass(existing);
  return c == kClassBuiltinFunction || c == kClassPluginFunction;
}

namespace {

// "A new Variable A cannot replace the Variable A of the same name": taken
// before the clash is settled, while the existing object has its name.
std::string CannotReplaceText(ObjectId existing, int32_t incomingClass) {
  std::string text = LoadListString(kCannotReplaceLead);
  if (incomingClass != 0) {
    text += BuiltinObjectName(kClassClassObject, incomingClass).View();
    text += ' ';
  }
  text += NameTextDisplayForm(ObjectName(existing)).View();
  text += LoadListString(kCannotReplaceMiddle);
  text += ObjectClassAndName(existing).View();
  text += LoadListString(kCannotReplaceTail);
  return text;
}

}  // namespace

void WarnCannotReplace(ObjectId existing, int32_t incomingClass) {
  ReportText(CannotReplaceText(existing, incomingClass), MessageClass::Warning);
}

void ResolveNameClash(ObjectId existing, bool keep, NameText &name, int32_t incomingClass) {
  if (IsAborted() || existing == 0) return;
  if (InStartModule(existing)) {
    name = ObjectName(existing);
    NameText unique = name;
    MakeUniqueName(unique);
    RenameObjectAside(existing, TexFromCString(std::string(unique.View()).c_str()));
    return;
  }
  const bool modelObject = ClassInCategoryMask(ObjectClass(existing), kCategoryModelObjects);
  // The new object cannot take over the existing one: a warning says so.
  // For a model object, which is renamed out of the way (its users follow
  // it), the same warning says that too, once it is done. For an object of
  // another kind it comes first, as the question that follows reads its
  // answer from the input.
  const std::string warning = keep ? std::string() : CannotReplaceText(existing, incomingClass);
  if (!keep && !modelObject) {
    ReportLead(MessageClass::Warning);
    WriteText(warning);
    EndOutputLine();
    EndMessage();
  }
  ClearErrorState();
  name = ObjectName(existing);
  if (keep) return;
  NameText unique = name;
  MakeUniqueName(unique);
  if (modelObject) {
    // A host that shows questions gets this one whole; the output gets none
    // of it, and without such a host the answer is read from the command
    // input. A text is renamed without one. Declined, nothing is changed,
    // and the attribute lines that follow are skipped.
    if (ObjectClass(existing) != kClassText && !AskAboutClash(true, name)) {
      ReportText(warning, MessageClass::Warning);
      gSkipAttributeLines = true;
      if (!IsAborted()) ReportCatalogue(kExistingObjectKept, MessageClass::CommandError);
      return;
    }
    RenameObjectAside(existing, TexFromCString(std::string(unique.View()).c_str()));
    std::string renamed = LoadMessage(kMessageRenamedAside);
    ReplacePlaceholder(renamed, "%1%", NameTextDisplayForm(unique).View());
    ReportText(warning + renamed, MessageClass::Warning);
    TellStandingFaultUnderNewName(existing);
    return;
  }
  // An object of another kind keeps its name; the new one takes the
  // variant, which is said: the name would show nowhere else.
  name = unique;
  if (!AskAboutClash(false, ObjectName(existing))) {
    if (!IsAborted()) ReportCatalogue(kExistingObjectKept, MessageClass::CommandError);
    return;
  }
  if (!IsAbortFlagSet()) {
    std::string text = LoadMessage(kMessageNewObjectNamed);
    ReplacePlaceholder(text, "%1%", NameTextDisplayForm(unique).View());
    ReportLead(MessageClass::Warning);
    WriteText(text);
    EndOutputLine();
    EndMessage();
  }
}

void WriteLine(const PStr255 &text) {
  WriteString(text);
  EndOutputLine();
  OnLineWritten(text);
}

}  // namespace vosk
