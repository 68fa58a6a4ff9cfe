// utility_commands.cpp - the remaining script commands.
#include "scripts/utility_commands.h"

#include <cerrno>
#include <string>
#include <vector>

#include "host/engine_startup.h"
#include "host/model_state.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_name_output.h"
#include "objects/object_queries.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "platform/process_launch.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/system_names.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value_text.h"
#include "scripts/script_arguments.h"
#include "scripts/statement_services.h"

namespace vosk {

namespace {

// Carries out script statements that end the session, print text, mark variables, move an object,
// start a program or pass arguments to a host hook. Each handler pulls its arguments from the
// shared token stream, so the order of reads is the order of the statement, and a token that does
// not fit is either reported or put back for the next reader. Arguments are gathered first and
// acted on afterwards. Text that is printed or launched goes through the small helpers at the top,
// which turn quoted texts and object values into strings and limit their length.
constexpr int32_t kConfirmQuitVariable = 33;
constexpr int32_t kQuitSaveQuestion = 20;  // item of the model texts
constexpr int32_t kFirstBannerMessage = 2209;
constexpr int32_t kLastBannerMessage = 2218;
constexpr size_t kLineLimit = 254;
constexpr int32_t kMarkVariable = 76;
constexpr int32_t kUnmarkVariable = 77;
constexpr int32_t kMarkWord = 49;
constexpr int32_t kMarkAttribute = 33;
constexpr int32_t kEchoLength = 256;  // 255 characters and the line end
constexpr int32_t kSendFlagWord = 47;
constexpr int32_t kNoSourceWord = 48;
constexpr int32_t kDestinationWord = 43;
constexpr int32_t kButtonScriptAttribute = 52;
constexpr int32_t kDefinitionTextArgument = 102;
constexpr int32_t kCategoryValued = 10;

// An identifier that names no object carries id 0 and is refused here, so callers may use
// TokenObjectId() straight after a true result.
bool IsObjectToken(TokenKind kind) { return kind == kTokenIdentifier && TokenObjectId() != 0; }

// A text in single or in double quotes: the commands read either as a quoted
// text argument.
bool IsQuotedText(TokenKind kind) { return kind == kTokenText || kind == kTokenQuotedText; }

Tex ComputedText(ObjectId object) {
  Value value;
  ComputeObjectValue(object, value, false);
  Tex text;
  ValueToText(text, value, kDefinitionTextArgument);
  return text;
}

// Counts bytes: a text of 300 keeps its first 254, and one of 254 or fewer comes back unchanged.
std::string CutToLine(std::string text) {
  if (text.size() > kLineLimit) text.resize(kLineLimit);
  return text;
}

// A quoted text, or an identifier whose computed value is a text.
bool ReadProgramText(std::string &program) {
  const TokenKind kind = NextToken();
  if (IsQuotedText(kind)) {
    Tex text;
    TokenTextValue(text);
    program = std::string(text.View());
    return true;
  }
  // On a false return the token stays consumed and program is left as it was, so the caller can
  // only report and give up.
  if (!IsObjectToken(kind)) return false;
  Value value;
  ComputeObjectValue(TokenObjectId(), value, false);
  if (value.kind != kText) return false;
  program = std::string(ValueAsText(value).View());
  return true;
}

// Unlike the program name, the argument may have a value of any kind: it is printed as output
// would be and the printed form is taken. A token that is neither a quoted text nor an object
// gives an empty argument.
std::string ReadLaunchArgument() {
  const TokenKind kind = NextToken();
  if (IsQuotedText(kind)) {
    Tex text;
    TokenTextValue(text);
    return std::string(text.View());
  }
  if (!IsObjectToken(kind)) return {};
  const ObjectId object = TokenObjectId();
  Value value;
  ComputeObjectValue(object, value, false);
  Tex printed;
  {
    // The capture lives in its own block so that it has ended before printed is read below.
    OutputCapture capture(printed);
    PrintValue(value, kDefinitionTextArgument);
  }
  return std::string(printed.View());
}

const char *LaunchFailureText(const LaunchFailure &failure) {
  switch (failure.error) {
    case ENOENT:
    case ENOTDIR:
      return "File or path not found";
    case ENOEXEC:
      return "The specified file is not executable";
    case ENOMEM:
    case E2BIG:
      return "Not enough memory is available to execute the process";
    case EACCES:
      // EACCES covers two cases, and the flag set during the search or start decides which wording
      // the user sees.
      if (failure.notExecutableFile) return "The specified file is not executable";
      return "Locking or Sharing Violation";
    case EPERM:
    case ETXTBSY:
      return "Locking or Sharing Violation";
    case EMFILE:
    case ENFILE:
      return "Too many files open";
    default:
      return "Could not launch application";
  }
}

}  // namespace

// True means the quit was refused and already reported, so the caller must stop without asking
// anything.
bool RefuseQuitInModelFile() {
  if (!ReadingModelFile()) return false;
  ReportText(LoadMessage(kMessageQuitInModelFile), MessageClass::CommandError);
  return true;
}

bool RunQuitCommand(SessionEnd cause) {
  if (RefuseQuitInModelFile()) return false;
  // Just one question is put: a plain confirmation when the system variable is 1, otherwise the
  // question about saving the model.
  const bool yes = GetSystemVariable(kConfirmQuitVariable) == 1 ? ConfirmProceed() : AskToSaveModel(kQuitSaveQuestion);
  // The flag is set from either answer, so a no stores false. The hook and the engine state below
  // are touched only after a yes.
  SetQuitFlag(yes, cause);
  if (yes) {
    // The plug-ins hear of it through the same hook as a closed model.
    TheStartupHooks().notifyModelClosing();
    TheStatementServices().setEngineState(0);
  }
  // Reached after a yes or a no, but not after a refusal, whose reported error therefore stays
  // standing.
  ClearErrorState();
  return yes;
}

void QuitCommandHandler(const CommandCall &) { (void)RunQuitCommand(); }

void BannerCommand(const CommandCall &) {
  EndOutputLine();
  for (int32_t id = kFirstBannerMessage; id <= kLastBannerMessage; ++id) {
    const std::string line = CutToLine(LoadMessage(id));
    // Message ids without a text to show, empty or holding just "0", are skipped so that they
    // leave no blank line in the banner.
    if (line.empty() || line == "0") continue;
    WriteString(line);
    EndOutputLine();
  }
}

void MarkVariablesCommand(const CommandCall &) {
  const TokenKind first = NextToken();
  const ObjectId sysvar = IsObjectToken(first) ? TokenObjectId() : 0;
  // Anything but a system variable gives number 0, which matches neither accepted variable, so all
  // wrong first tokens meet the same report.
  const int32_t number = ObjectClass(sysvar) == kClassSystemVariable ? SystemVariableNumberOf(sysvar) : 0;
  if (number != kMarkVariable && number != kUnmarkVariable) {
    ReportText(LoadListString(kMarkExpectsSystemVariable), MessageClass::SyntaxError);
    return;
  }
  Tex mark;
  // For the unmark variable the text stays empty, and the loop below then overwrites the attribute
  // with that empty text; marking and unmarking share one path.
  if (number == kMarkVariable) mark = TexFromPStr255(BuiltinObjectName(kClassReservedWord, kMarkWord));
  while (!IsAborted()) {
    const TokenKind kind = NextToken();
    if (kind == kTokenEnd) break;
    if (!IsObjectToken(kind)) {
      ReportText(LoadListString(kMarkExpectsIdentifier), MessageClass::SyntaxError);
      // A faulty item does not end the statement: the items after it are still handled unless the
      // abort state is set.
      continue;
    }
    const ObjectId object = TokenObjectId();
    if (ClassInCategory(ObjectClass(object), kClassVariable)) {
      SetTextAttribute(object, kMarkAttribute, mark);
    } else {
      // This message is built in pieces because the object's name stands inside it; ReportLead
      // opens it and EndMessage must close it.
      ReportLead(MessageClass::SyntaxError);
      AppendObjectName(object, 0);
      WriteString(LoadListString(kMarkExpectsVariable));
      EndOutputLine();
      EndMessage();
    }
  }
}

void MoveCommand(const CommandCall &) {
  // Scanning restarts at the beginning of the statement, so the command word has to be read past
  // before the arguments.
  RewindScanner();
  (void)NextToken();  // the command word
  std::vector<ObjectId> objects;
  TokenKind kind = NextToken();
  for (; kind != kTokenEnd && kind != kTokenError && !IsAborted(); kind = NextToken()) {
    if (!IsObjectToken(kind)) {
      ReportText(LoadListString(kMoveNoSuchObject), MessageClass::CommandError);
    } else if (!ClassInCategoryMask(ObjectClass(TokenObjectId()), kCategoryModelObjects)) {
      ReportText(LoadListString(kObjectCannotBeMoved), MessageClass::CommandError);
    } else {
      objects.push_back(TokenObjectId());
    }
  }
  // The prompt's first read must meet this statement's end, not the next
  // line: in a file that line is the next statement.
  if (kind == kTokenEnd) UngetToken(kTokenEnd);
  // Checked before the prompt, so a statement that was aborted while its arguments were read
  // neither asks nor moves.
  if (IsAborted()) return;
  if (objects.empty()) {
    const PStr255 prompt = PStrFrom(LoadListString(kMoveObjectPrompt));
    for (;;) {
      const ObjectId selected = CurrentObject();
      // The open model and the current module are not offered as the default answer. The selection
      // is cleared first, and CurrentObject() is read afresh for the prompt.
      if (selected != 0 && (selected == TheStatementServices().openModelId() || selected == CurrentModule()))
        ClearCurrentObject();
      const ObjectId object = PromptForObject(0, prompt, CurrentObject());
      if (object == 0) return;
      if (ClassInCategoryMask(ObjectClass(object), kCategoryModelObjects)) {
        objects.push_back(object);
        break;
      }
      // A host that answers questions was asked once: its answer is refused
      // as a typed one is, rather than asked for again without end.
      if (QuestionsGoToHost()) {
        ReportText(LoadListString(kObjectCannotBeMoved), MessageClass::CommandError);
        return;
      }
      WriteString(LoadListString(kObjectCannotBeMoved));
      EndOutputLine();
    }
  }
  // With two objects A and B, A moves into B; with A alone it moves into the current module.
  // Further objects are checked by the loop above but play no part in the move.
  const ObjectId target = objects.size() > 1 ? objects[1] : CurrentModule();
  (void)MoveObjectToModule(objects[0], target);
}

void EchoTextCommand(const CommandCall &) {
  std::string text(ReadRestOfInput(kEchoLength).View());
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  // Trailing blanks are already gone, so a line of spaces and tabs prints nothing and the host is
  // not called.
  if (text.empty()) return;
  EndOutputLine();
  WriteString(LoadListString(kEchoTextLead));
  WriteString(text);
  EndOutputLine();
  // The host receives the trimmed text without the lead that was printed before it.
  OnScriptLinesWritten(text.c_str());
}

void SendTextCommand(const CommandCall &) {
  (void)AcceptKeyword(kSendFlagWord);
  Tex text;
  ObjectId source = 0;
  // The word for no source takes the place of the source argument, so no token is read for one.
  // Otherwise a token that is neither text nor object is put back, to be read as part of the
  // destination.
  if (!AcceptKeyword(kNoSourceWord)) {
    const TokenKind kind = NextToken();
    if (IsQuotedText(kind)) TokenTextValue(text);
    else if (IsObjectToken(kind)) source = TokenObjectId();
    else UngetToken(kind);
  }
  // The destination is the raw rest of the line, its first word included
  // when that is not the optional word.
  (void)TakeReservedWordBeforeText({kDestinationWord});
  const Tex destination = ReadRestOfInput(0);
  const int32_t c = ObjectClass(source);
  if (source != 0 && c == kClassButton) {
    // The button test comes first, so a button gives its script text and its value is not
    // computed.
    text = GetTextAttribute(source, kButtonScriptAttribute);
  } else if (source != 0 && ClassInCategoryMask(c, kCategoryValued)) {
    text = ComputedText(source);
    UngetToken(kTokenEnd);
  }
  if (IsAborted()) return;
  // This engine has no receiver for texts: a named destination is accepted
  // and the text released.
  if (destination.IsEmpty()) ReportText(LoadListString(kSendTextNoDestination), MessageClass::CommandError);
}

// Reads the program, then the argument, and only then looks for the file. Failures of the search
// and of the start share one record and end in the same report.
void LaunchCommand(const CommandCall &) {
  std::string program;
  if (!ReadProgramText(program)) {
    ReportText("Argument to Launch is not a string", MessageClass::CommandError);
    return;
  }
  const std::string argument = CutToLine(ReadLaunchArgument());
  program = CutToLine(program);
  // An empty program text ends the command silently, with nothing started and nothing reported.
  if (program.empty()) return;

  // A name with a directory part is taken from the engine's own current
  // directory; a bare name is looked up along PATH only, so it must reach
  // the search as typed (the OS form of a path would make it absolute).
  std::string name = program;
  // Only the copy used for the search gets forward slashes: tools\run becomes tools/run and goes
  // through OsPath, while run goes through SystemFileName. SplitLaunchArguments still receives the
  // program text as it was given.
  for (char &c : name)
    if (c == '\\') c = '/';
  name = name.find('/') != std::string::npos ? OsPath(name) : SystemFileName(name);
  std::string path;
  LaunchFailure failure;
  // The start is tried only when the search succeeded, so failure describes whichever step went
  // wrong.
  if (FindProgramFile(name, path, failure) &&
      StartDetachedProgram(path, SplitLaunchArguments(program, argument), OsPath(EngineCurrentDirectory()), failure))
    return;
  ReportText(LaunchFailureText(failure), MessageClass::EvaluationError);
}

void HookCommand45(const CommandCall &) {
  struct Arguments {
    ObjectId first = 0;
    ObjectId second = 0;
    Tex texts[2];
  } arguments;
  // The two objects must be read in this order, ahead of the texts, since each call takes its
  // argument from the same token stream.
  arguments.first = ObjectArgumentOrCurrent(kClassVariable);
  arguments.second = ObjectArgumentOrCurrent(kClassVariable);
  for (Tex &text : arguments.texts) {
    const TokenKind kind = NextToken();
    if (!IsQuotedText(kind)) {
      UngetToken(kind);
      // The texts are optional: the first token that is not a quoted text goes back to the stream,
      // and the remaining entries stay empty.
      break;
    }
    TokenTextValue(text);
  }
  // The hook gets the address of a local structure, which is valid only until this handler
  // returns.
  ScriptCommandHook45(&arguments);
}

void HookCommand50(const CommandCall &call) {
  struct Arguments {
    ObjectId object = 0;
    Tex text;
    int32_t command = 0;
  } arguments;
  arguments.object = ObjectArgumentOrCurrent(kClassVariable);
  // Without an object the command ends here, before the text is read and without calling the hook.
  if (arguments.object == 0) return;
  // The command's id travels with the arguments, so the hook can tell which command called it.
  arguments.command = call.id;
  const TokenKind kind = NextToken();
  if (IsQuotedText(kind)) TokenTextValue(arguments.text);
  else UngetToken(kind);
  // The hook runs only if the statement ends after the optional text; the end token consumed by
  // this check is then put back for the next reader.
  if (ExpectToken(kTokenEnd)) {
    ScriptCommandHook50(&arguments);
    UngetToken(kTokenEnd);
  }
}

}  // namespace vosk
