// statement_dispatcher.cpp - one statement: its first token decides.
#include "scripts/statement_dispatcher.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/command_channel.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/builtin_texts.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/dependency_lists.h"
#include "objects/identifier_lookup.h"
#include "objects/module_services.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_name_output.h"
#include "objects/object_prompt_hooks.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/definition_sources.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "scripts/channel_services.h"
#include "scripts/command_table.h"
#include "scripts/exact_text_form.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/object_statements.h"
#include "scripts/script_arguments.h"
#include "scripts/script_reading.h"
#include "scripts/statement_services.h"
#include "scripts/unresolved_links.h"

namespace vosk {

namespace {

constexpr int32_t kSysvarLookupReset = 31;
constexpr int32_t kAttributeLead = 38;       // optional reserved word before an attribute's object
constexpr int32_t kAttrButtonScript = 52;    // what a button runs
constexpr int32_t kAttrProbabilityTable = 35;
constexpr int32_t kAttrLinkTitle = 35;        // a linked module's diagram texts
constexpr int32_t kAttrLinkDescription = 36;
constexpr int32_t kShowMode = 14;
// Reserved words by number: the calls of built-ins, and the last value word.
constexpr int32_t kSelectIfWord = 56;
constexpr int32_t kValueOfWord = 61;
constexpr int32_t kLastValueWord = 17;
// The identifier that is passed over silently when it names nothing.
constexpr std::string_view kPassedOverName = "Xyexpr";

constexpr IoChannel kNoChannel = -1;
/* Text a statement read from a file left on its line: the next statement
** there. Set at the end of every statement, so a statement run inside
** another (a file it read, a script it evaluated) never leaves text for the
** outer one. */
struct TextLeftOnLine {
  IoChannel channel = kNoChannel;  // the input file channel; kNoChannel when none was left
  std::string text;                // from the first character of its first token
};
TextLeftOnLine gLeftOnLine;
/* How deep statements run inside statements (a file a statement reads, a
** script an expression evaluates), and the depth of the last statement
** that declared an object (a class word and its name): a statement run
** inside another tells nothing of the outer one. */
int gStatementDepth = 0;
int gDeclarationDepth = -1;

/* Whether the text begins an attribute line ("Title: First"): a word, then
** a colon that is no assignment. */
bool StartsAttributeLine(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '_')) ++i;
  if (i == 0 || std::isdigit(static_cast<unsigned char>(text[0])) != 0) return false;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i < text.size() && text[i] == ':' && (i + 1 == text.size() || text[i + 1] != '=');
}

void RunInputExpression() { TheStatementServices().evaluateInputExpression(); }

/* A statement that fails on its first word chose no object, so the
** attribute lines after it are read and discarded: applied, they would
** change the object an earlier statement chose (in a model file, a
** misspelt class word would let the next object's definition overwrite the
** object before it). The next statement that is not an attribute statement
** ends the skipping. */
void FailOnFirstWord() { SetSkipAttributeLines(true); }

// The answer to a first word that names nothing; false for the identifier
// that is passed over silently.
bool ReportNoSuchName(const NameText &typed) {
  if (typed.View() == kPassedOverName) return false;
  std::string text = LoadListString(kNameMeansNothing);
  SubstituteParameter(text, 6, NameTextDisplayForm(typed).View());
  ReportText(text, MessageClass::CommandError);
  return true;
}

bool AbortedOrQuiet() { return IsAborted() || HasErrorClass(MessageClass::QuietAbort); }

/* A statement that makes an object. When it ends in an abort before it made
** or chose its object (a declined name clash, an answer that is neither yes
** nor no), the object of the lines before is still the current one: the
** attribute lines that follow belong to the object that was not made and
** must not change that one. */
void ObjectCreationStatement(int32_t classCode) {
  const ObjectId before = CurrentObject();
  NewObject(classCode, EmptyNameText);
  gDeclarationDepth = gStatementDepth;
  if (AbortedOrQuiet() && CurrentObject() == before) FailOnFirstWord();
}

bool IsSettingToken(TokenKind kind) { return kind == kTokenColon || kind == kTokenAssign; }

void AcceptReservedWord(int32_t number) {
  TokenKind kind = NextToken();
  if (kind == kTokenIdentifier) {
    ObjectId word = TokenObjectId();
    if (ObjectClass(word) == kClassReservedWord && BuiltinNumber(word) == number) return;
  }
  UngetToken(CurrentTokenKind());
}

/* A definition text read from a file is parsed when first needed: its file
** and line are noted, so that a fault found then names where it was read.
** One given elsewhere (typed, or a statement text) names no place, though
** a file gave the same text before. */
void NoteDefinitionRead(ObjectId object, const Tex &text) {
  PStr255 file;
  CurrentInputFileName(file);
  if (file.bytes[0] == 0 || ReadingStatementText()) {
    ForgetDefinitionSource(object);
    return;
  }
  const ChannelState &channels = Channels();
  NoteDefinitionSource(object, file.View(), channels.channels[channels.currentInput].physicalLine, text.View());
}

/* The text of an attribute line. A file that declared exact texts may hold
** it in the exact form; typed input never does, whatever it declared. An
** exact text that holds a NUL is refused (reported, naming the attribute n
** of the object called `name`): the answer is then empty and nothing may
** be set. */
std::optional<Tex> ReadAttributeText(int32_t n, std::string_view name) {
  const Tex text = ReadRestOfInput(0);
  if (!IsInputFileChannel(Channels().currentInput) || !ReadingExactTexts() || !HasExactQuotes(text.View())) return text;
  const std::string exact = UnquotedExactText(text.View());
  const std::string what = std::string(BuiltinObjectName(kClassAttribute, n).View()) + " " + std::string(name);
  if (RefuseNulInExactText(exact, what)) return std::nullopt;
  return TexFromChars(exact.data(), static_cast<int32_t>(exact.size()));
}

void SetAttributeFromStatement(ObjectId object, int32_t n) {
  if (SkipAttributeLines()) {
    ReadRestOfInput(0);
    return;
  }
  // The rename reads the new identifier from the statement itself.
  std::optional<Tex> text = Tex();
  if (n != kAttrIdentifier) text = ReadAttributeText(n, ObjectIdentifierText(object).View());
  if (!text) return;
  if (n == kAttrDefinitionText) NoteDefinitionRead(object, *text);
  SetObjectAttribute(&object, n, *text);
}

void ReportBadAttributeStatement(int32_t n, bool withMiddle) {
  std::string text = LoadListString(kBadAttributeStatementLead);
  if (withMiddle) text += LoadListString(kBadAttributeStatementMiddle);
  text += LoadListString(kBadAttributeStatementTail);
  text += BuiltinObjectName(kClassAttribute, n).View();
  ReportText(text, MessageClass::CommandError);
}

// A statement that starts with an object of a model class: its value, its
// definition or an expression.
void ObjectStatement(ObjectId object) {
  SelectObject(object);
  TokenKind kind = NextToken();
  if (kind == kTokenEnd) {
    if (ObjectClass(object) == kClassUserFunction) {
      if (!AbortedOrQuiet()) TheStatementServices().showObject(object, kShowMode, 1);
    } else {
      TheStatementServices().valueCommand(object);
    }
  } else if (IsSettingToken(kind)) {
    const Tex text = ReadRestOfInput(0);
    NoteDefinitionRead(object, text);
    SetTextAttribute(object, kAttrDefinitionText, text);
  } else {
    RunInputExpression();
  }
}

void ModuleStatement(ObjectId module) {
  seam::EnterModule(module, false);
  TokenKind kind = NextToken();
  if (kind == kTokenEnd) {
    if (!AbortedOrQuiet()) TheStatementServices().showObject(module, kShowMode, 1);
  } else if (IsSettingToken(kind)) {
    SetTextAttribute(module, kAttrDefinitionText, ReadRestOfInput(0));
  }
}

void ButtonStatement(ObjectId button) {
  SelectObject(button);
  TokenKind kind = NextToken();
  if (IsSettingToken(kind)) SetTextAttribute(button, kAttrButtonScript, ReadRestOfInput(0));
}

/* Reserved words that call a built-in function: SELECTIF, VALUEOF, and a
** value word that shares its name with a function (SAMPLE). */
bool CallsFunction(ObjectId word) {
  const int32_t number = BuiltinNumber(word);
  if (number == kSelectIfWord || number == kValueOfWord) return true;
  return number >= 0 && number <= kLastValueWord && FunctionSharingName(word) != 0;
}

void ReservedWordStatement(ObjectId word) {
  if (CallsFunction(word)) {
    // The statement is an expression that begins with this call.
    UngetToken(kTokenEnd);
    RunInputExpression();
    return;
  }
  switch (BuiltinNumber(word)) {
    case 25:
    case 26:
    case 58:
      // The statement is an expression that begins with this word.
      UngetToken(kTokenEnd);
      RunInputExpression();
      break;
    case 45:
      ObjectArgumentOrCurrent(kClassButton);
      break;
    case 51:
    case 54:
    case 55:
      ObjectCreationStatement(kClassChance);
      break;
    case 52:
      ObjectCreationStatement(kClassObjective);
      break;
    case 53:
      AttributeStatement(kAttrProbabilityTable);
      break;
    case 57:
      ObjectCreationStatement(kClassModel);
      break;
    case 62:
      ObjectCreationStatement(kClassText);
      break;
    default:
      ReportText(LoadListString(kReservedWordCannotStart), MessageClass::SyntaxError);
      FailOnFirstWord();
      break;
  }
}

void IdentifierStatement(ObjectId object, bool skipBefore) {
  int32_t c = ObjectClass(object);
  if (!ClassInCategoryMask(c, kCategoryEveryClass) || c == kClassLocalName) {
    ReportObjectExpected(0);
    FailOnFirstWord();
    return;
  }
  switch (c) {
    case kClassClassObject:
      ObjectCreationStatement(ClassNumberOf(object));
      break;
    case kClassAttribute:
      SetSkipAttributeLines(skipBefore);
      AttributeStatement(AttributeNumberOf(object));
      break;
    case kClassCommandWord:
      RunCommand(CommandNumberOf(object));
      break;
    case kClassBuiltinFunction:
    case kClassPluginFunction:
      UngetToken(kTokenIdentifier);
      RunInputExpression();
      break;
    case kClassReservedWord:
      ReservedWordStatement(object);
      break;
    case kClassButton:
      ButtonStatement(object);
      break;
    case 28:
    case 29:
      break;
    default:
      if (ClassInCategory(c, kClassModule)) ModuleStatement(object);
      else ObjectStatement(object);
      break;
  }
}

/* A model file gives a linked module's link title and description on
** qualified lines after its include line. When the linked file was not
** found there is no module to name, but the module being read keeps the
** reference; the lines' texts are kept with it, so a save writes them back
** instead of dropping them. Only a file read does this: a line typed at
** the command input still names an object that does not exist. */
/* The attribute word of the mid value and the command that shows an
** object's value share their name, and the name index holds only the
** attribute word. The command's statement (the word and an object, or the
** word alone for the current object) is the one the word alone starts, so
** it runs the command; the forms that set the attribute (with ":" or ":=")
** stay attribute statements. The other words that share a name with a
** command name commands this engine does not offer: they show their
** attribute. */
void ShowAttributeOrValue(ObjectId object, int32_t n) {
  if (n == kAttrResult) TheStatementServices().valueCommand(object);
  else ShowAttributeValue(object, n);
}

bool KeepLinkTextStatement(int32_t n) {
  if (n != kAttrLinkTitle && n != kAttrLinkDescription) return false;
  if (!IsInputFileChannel(Channels().currentInput)) return false;
  NameText typed;
  TokenName(typed);
  if (!IsSettingToken(NextToken())) {
    (void)ReportNoSuchName(typed);
    return true;
  }
  const std::string name(typed.View());
  const std::optional<Tex> value = ReadAttributeText(n, name);
  if (!value) return true;
  if (KeepUnresolvedLinkText(CurrentModule(), name, n, *value)) return true;
  (void)ReportNoSuchName(typed);
  return true;
}

/* The first tokens the dispatch below acts on, the end of the input and a
** lookup's error among them. Any other token starts no statement. */
bool StartsStatement(TokenKind kind) {
  switch (kind) {
    case kTokenIdentifier:
    case kTokenUnknownName:
    case kTokenNumber:
    case kTokenEnd:
    case kTokenError:
    case kTokenPlus:
    case kTokenMinus:
    case kTokenLeftParen:
    case kTokenLeftBracket:
    case kTokenText:
    case kTokenQuotedText:
    case kTokenBang:
      return true;
    default:
      return false;
  }
}

}  // namespace

void DispatchScriptStatement() {
  bool skipBefore = SkipAttributeLines();
  SetSkipAttributeLines(false);
  OnUserMessage();
  if (seam::SystemVariableValue(kSysvarLookupReset) == 1) SetIdentifierLookupMode(0);
  SetNextLookupMode(1);
  struct Depth {
    Depth() { gDeclarationDepth = -1; ++gStatementDepth; }
    ~Depth() { --gStatementDepth; }
  } depth;
  TokenKind first = NextToken();
  // A token that starts no statement (a stray ".", ",", "?" or ")") does
  // nothing, and the rest of its line is the next statement: were the line
  // dropped, the attribute lines after it would change the object above.
  // Where a prompt is answered the rest is refused as extra text instead.
  while (!StartsStatement(first) && PeekTokenKind() != kTokenEnd && AdjustInteractiveDepth(0) <= 0) {
    SetNextLookupMode(1);
    first = NextToken();
  }
  switch (first) {
    case kTokenIdentifier:
      IdentifierStatement(TokenObjectId(), skipBefore);
      break;
    case kTokenUnknownName: {
      NameText typed;
      TokenName(typed);
      // A word before a colon is a misspelt attribute word: the object the
      // lines before chose stays chosen, so its further attribute lines
      // still apply (or are still skipped when they were being skipped).
      const bool attributeLine = PeekTokenKind() == kTokenColon;
      if (ReportNoSuchName(typed)) {
        if (attributeLine) SetSkipAttributeLines(skipBefore);
        else FailOnFirstWord();
      }
      break;
    }
    case kTokenNumber:
    case kTokenPlus:
    case kTokenMinus:
    case kTokenLeftParen:
    case kTokenLeftBracket:
    case kTokenText:
    case kTokenQuotedText:
      SetIdentifierLookupMode(2);
      RunInputExpression();
      break;
    case kTokenBang: {
      // The whole comment, however long; an empty one ends the line only.
      Tex rest = ReadRestOfInput(0);
      if (!rest.IsEmpty()) WriteTextField(rest, 0, false, false);
      EndOutputLine();
      break;
    }
    case kTokenError:
      // A first word that names several objects (reported as ambiguous)
      // chose none either.
      if (CurrentTokenKind() == kTokenIdentifier) FailOnFirstWord();
      break;
    default:
      break;
  }
  gLeftOnLine = TextLeftOnLine{};
  const bool declaration = gDeclarationDepth == gStatementDepth;
  gDeclarationDepth = -1;
  if (IsAborted() || QuitFlag() || first == kTokenEnd || CurrentTokenKind() == kTokenEnd) return;
  // The next token is scanned but not looked up: text left after the
  // statement is either reported whole or read again as a statement of its
  // own, whose first word is looked up then.
  if (PeekTokenKind() == kTokenEnd) {
    (void)NextToken();
    return;
  }
  OnUserMessage();
  // A statement's own text (EvaluateScript's) is no line of the file being
  // read: what is left of it is extra text, as typed.
  const IoChannel input = Channels().currentInput;
  // In a file, what follows a declared name is the next statement only
  // where it is an attribute line of the object (a model file may write
  // "Variable X Definition: 3"); anything else there is extra text, as
  // typed, and none of it is run.
  const bool fileLine =
      IsInputFileChannel(input) && !ReadingStatementText() && AdjustInteractiveDepth(0) <= 0;
  std::string rest;
  if (fileLine) rest = LineFromTokenStart();
  if (fileLine && (!declaration || StartsAttributeLine(rest)))
    gLeftOnLine = TextLeftOnLine{input, std::move(rest)};
  else
    ReportText(LoadListString(kExtraTextAfterStatement), MessageClass::CommandError);
}

bool TakeTextLeftOnLine(IoChannel channel, std::string &text) {
  const bool left = gLeftOnLine.channel == channel && Channels().currentInput == channel;
  if (left) text = std::move(gLeftOnLine.text);
  gLeftOnLine = TextLeftOnLine{};
  return left;
}

void RegisterScriptCommands() {
  auto create = [](const NameText &name, int32_t id) {
    try {
      (void)CreateCommandObject(name, kClassCommandWord, id);
    } catch (const xDuplicateName &) {
    } catch (const xOidExists &) {
    } catch (const xNullOid &) {
    }
  };
  for (uint16_t item = 1; item != 0; ++item) {
    NameText name;
    int32_t id = 0;
    CatalogueNameAndCode(kCommandWordsList, item, name, id);
    if (name.Length() == 0) break;
    create(name, id);
  }
  // These two have no catalogue item: their names are fixed here.
  NameText name;
  name.Assign("RESETEVALTIMES");
  create(name, kResetEvalTimesCommand);
  name.Assign("RESYNCHALLWINDOWS");
  create(name, kResyncAllWindowsCommand);
}

void ResetScriptState() {
  ClearQuitFlag();
  (void)SetModuleInputFlag(false);
  SetSkipAttributeLines(false);
}

void AttributeStatement(int32_t n) {
  AcceptReservedWord(kAttributeLead);
  TokenKind kind = NextToken();
  switch (kind) {
    case kTokenIdentifier: {
      ObjectId object = TokenObjectId();
      SelectObject(object);
      TokenKind next = NextToken();
      if (next == kTokenEnd) {
        ShowAttributeOrValue(object, n);
      } else if (!IsAborted()) {
        if (IsSettingToken(next)) SetAttributeFromStatement(object, n);
        else if (next != kTokenError) ReportBadAttributeStatement(n, false);
      }
      break;
    }
    case kTokenEnd: {
      ObjectId current = CurrentObject();
      if (current != 0) ShowAttributeOrValue(current, n);
      else ReportObjectExpected(0);
      break;
    }
    case kTokenColon:
    case kTokenAssign:
      SetAttributeFromStatement(CurrentObject(), n);
      break;
    case kTokenUnknownName:
      if (!KeepLinkTextStatement(n)) ReportNoSuchObject();
      break;
    case kTokenError:
      break;
    default:
      ReportBadAttributeStatement(n, true);
      break;
  }
}

void ShowAttributeValue(ObjectId object, int32_t n) {
  StatementServices &services = TheStatementServices();
  switch (n) {
    case kAttrResult:
    case kAttrProbResult:
      if (ObjectClass(object) == kClassUserFunction) {
        ReportText(LoadListString(kFunctionHasNoValue), MessageClass::EvaluationError);
        return;
      } else {
        Value value;
        seam::ComputeObjectValue(object, value, n == kAttrProbResult);
        services.printAttribute(object, n);
      }
      break;
    case kAttrClass:
      WriteClassName(object);
      break;
    case kAttrIdentifier:
      AppendObjectName(object, 0);
      break;
    case kAttrModuleRelations:
      (void)ModuleRelationList(object);
      services.printAttribute(object, n);
      break;
    default:
      services.printAttribute(object, n);
      break;
  }
  if (AttributeList(object) != nullptr) EndOutputLine();
}

namespace {

void ReadFileNameForChannel(int32_t mode, FileSpec &spec) {
  if (mode == 0 || mode == 1) ReadFileNameArgument(spec, PStr255{});
  else ReadFileNameArgumentPrompted(kFileNamePrompt.item, spec, PStr255{});
}

}  // namespace

void ConnectStatementDispatcher() {
  InstallStatementDispatcher(DispatchScriptStatement);
  ObjectStoreServices services = TheObjectStoreServices();
  services.askYesNo = AskYesNo;
  services.askYesNoParts = AskYesNoParts;
  services.questionsGoToHost = QuestionsGoToHost;
  services.newObject = NewObject;
  InstallObjectStoreServices(services);
  ObjectStoreHooks hooks = TheObjectStoreHooks();
  hooks.readNewObjectName = ReadRenameTarget;
  InstallObjectStoreHooks(hooks);
  InstallObjectPromptHooks({PromptForObjectDefault, PromptForObject, ReadYesNoArgument});
  ChannelServices &channels = InstalledChannelServices();
  channels.readFileName = ReadFileNameForChannel;
  channels.askYesNo = AskYesNo;

  // The object store's own module upkeep and printing.
  StatementServices statements = TheStatementServices();
  statements.newModuleStatement = [](ObjectId module, int32_t) { NewModuleStatement(module); };
  statements.moveObjectToModule = [](ObjectId object, ObjectId module) { (void)MoveObjectToModule(object, module); };
  statements.deleteObjectTree = DeleteObjectTree;
  statements.printAttribute = [](ObjectId object, int32_t n) { PrintAttribute(object, n, 0); };
  statements.sysvar63Object = Sysvar63Object;
  InstallStatementServices(statements);
  // The reading commands belong to the script reader.
  CommandHandlers handlers = TheCommandHandlers();
  handlers.version = [](const CommandCall &call) {
    std::string_view text = call.text.View();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    ApplyVersionText(text);
  };
  // A module file named by nothing is asked for, or reported, as a file to
  // read is.
  handlers.addModule = [](const CommandCall &call) {
    if (!call.text.IsEmpty()) {
      (void)AddModuleFromText(call.text);
      return;
    }
    FileSpec spec{};
    ReadFileNameArgument(spec, PStr255{});
    if (!IsAborted() && spec.path.Length() > 0) (void)AddModuleFromText(TexFromPStr255(spec.path));
  };
  InstallCommandHandlers(handlers);
  // Releasing a model and the module writer delete through the statements.
  ModuleServices modules = TheModuleServices();
  modules.deleteObjectAndReferences = DeleteObjectAndReferences;
  modules.deleteListedObject = DeleteListedObject;
  InstallModuleServices(modules);
}

bool ReportNoSuchObject() {
  NameText typed;
  TokenName(typed);
  return ReportNoSuchName(typed);
}

}  // namespace vosk
