/*
** object_store_services.cpp - the service table of the object store's
** definition layers and its neutral defaults.
*/
#include "objects/object_store_services.h"

#include <memory>
#include <vector>

#include "runtime/service_registry.h"
#include "runtime/parenthesis_balance.h"
#include "runtime/service_tables.h"

#include "evaluator/value_evaluation.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/object_moves.h"
#include "objects/object_value.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/output_capture.h"
#include "scripts/time_step.h"

namespace vosk {

namespace {

void NoParse(Value &parsed, OidList &first, OidList &second) {
  parsed.Clear();
  first.Release();
  second.Release();
}
void NoLists(OidList &first, OidList &second) {
  first.Release();
  second.Release();
}
void IgnoreLists(const OidList &, const OidList &) {}
void IgnoreDefinition(ObjectId, const Tex &) {}
int32_t NoLexerState(bool) { return 0; }
void NoLexerRestore(int32_t, bool) {}
void Nothing() {}
void NoWarningsOfRest(int32_t, int32_t) {}
void IgnoreMode(int16_t) {}
NameText NoToken() { return NameText(); }
bool NoTokenMatch(int32_t) { return false; }
void IgnoreToken(int32_t) {}
bool No() { return false; }
void CollectNothing(const Value &, OidList &) {}
/* The input, channel and time-step services are the scripts' own. */
int32_t ScriptsQuietMode() { return QuietMode(); }
/* A parse that borrows the line store in the middle of a capture gives the
** captured output back when its scope closes; while it lives, the text it
** set is the whole input (the channel's next line is not read). */
struct BorrowedInputLine {
  CaptureShelter shelter;
  InputLineScope line;
};
std::vector<std::unique_ptr<BorrowedInputLine>> gBorrowedLines;
void OpenInputLine() { gBorrowedLines.push_back(std::make_unique<BorrowedInputLine>()); }
void CloseInputLine() {
  if (!gBorrowedLines.empty()) gBorrowedLines.pop_back();
}
void ScriptsSetTimeStep(int32_t step) { (void)SetCurrentTimeStep(step); }
bool DefaultAnswer(const PStr255 &, bool defaultYes) { return defaultYes; }
bool DefaultPartsAnswer(const PStr255 &, const PStr255 &defaultAnswer, const PStr255 &, PStr255 &answer) {
  answer = defaultAnswer;
  return true;
}
void CreateNothing(int32_t, const NameText &) {}
/* Parentheses are balanced by the runtime, a lower layer: no stand-in. */
Tex Balanced(const Tex &text) {
  Tex balanced = text;
  BalanceParentheses(balanced);
  return balanced;
}
double Zero(int32_t) { return 0.0; }
bool FlagClear(int32_t) { return false; }
bool Accept(ObjectId, double) { return true; }
void ReplaceNothing(Value &, ObjectId) {}

constexpr ObjectStoreServices kDefaults = {
    .parseWithContext = NoParse,
    .getParserOidLists = NoLists,
    .setParserOidLists = IgnoreLists,
    .installDefinition = IgnoreDefinition,
    .saveLexerState = NoLexerState,
    .restoreLexerState = NoLexerRestore,
    .resetScanner = Nothing,
    .tellReadingWarningsOfRest = NoWarningsOfRest,
    .setIdentifierLookupMode = IgnoreMode,
    .setInputText = SetInputText,
    .setInputTextValue = SetInputTextValue,
    .tokenLookupName = NoToken,
    .expectToken = NoTokenMatch,
    .ungetToken = IgnoreToken,
    .parsedDistributionCall = No,
    .clearParsedDistributionCall = Nothing,
    .collectArrayObjectIds = CollectNothing,
    .evaluateValue = EvaluateValue,
    .computeObjectValue = ComputeObjectValue,
    .storeComputedResult = StoreComputedResult,
    .clearCallStack = Nothing,
    .isInteractive = IsInteractive,
    .pushCommandChannels = PushCommandChannels,
    .popCommandChannels = PopCommandChannels,
    .quietMode = ScriptsQuietMode,
    .askYesNo = DefaultAnswer,
    .askYesNoParts = DefaultPartsAnswer,
    .questionsGoToHost = No,
    .newObject = CreateNothing,
    .isTimeStepTuple = IsTimeStepTuple,
    .setCurrentTimeStep = ScriptsSetTimeStep,
    .openInputLineScope = OpenInputLine,
    .closeInputLineScope = CloseInputLine,
    .markAttributeChanged = MarkAttributeChanged,
    .afterAttributeChange = AfterAttributeChange,
    .enterModule = EnterModule,
    .balanceParentheses = Balanced,
    .systemVariable = Zero,
    .optionFlag = FlagClear,
    .assignSystemVariable = Accept,
    .replaceObjectReference = ReplaceNothing,
};

ObjectStoreServices gServices = kDefaults;

}  // namespace

ObjectStoreServices &TheObjectStoreServices() { return gServices; }

ObjectStoreServices InstallObjectStoreServices(const ObjectStoreServices &services) {
  const ObjectStoreServices previous = gServices;
  ObjectStoreServices s = services;
  const ObjectStoreServices &d = kDefaults;
  FillDefault(s.parseWithContext, d.parseWithContext);
  FillDefault(s.getParserOidLists, d.getParserOidLists);
  FillDefault(s.setParserOidLists, d.setParserOidLists);
  FillDefault(s.installDefinition, d.installDefinition);
  FillDefault(s.saveLexerState, d.saveLexerState);
  FillDefault(s.restoreLexerState, d.restoreLexerState);
  FillDefault(s.resetScanner, d.resetScanner);
  FillDefault(s.tellReadingWarningsOfRest, d.tellReadingWarningsOfRest);
  FillDefault(s.setIdentifierLookupMode, d.setIdentifierLookupMode);
  FillDefault(s.setInputText, d.setInputText);
  FillDefault(s.setInputTextValue, d.setInputTextValue);
  FillDefault(s.tokenLookupName, d.tokenLookupName);
  FillDefault(s.expectToken, d.expectToken);
  FillDefault(s.ungetToken, d.ungetToken);
  FillDefault(s.parsedDistributionCall, d.parsedDistributionCall);
  FillDefault(s.clearParsedDistributionCall, d.clearParsedDistributionCall);
  FillDefault(s.collectArrayObjectIds, d.collectArrayObjectIds);
  FillDefault(s.evaluateValue, d.evaluateValue);
  FillDefault(s.computeObjectValue, d.computeObjectValue);
  FillDefault(s.storeComputedResult, d.storeComputedResult);
  FillDefault(s.clearCallStack, d.clearCallStack);
  FillDefault(s.isInteractive, d.isInteractive);
  FillDefault(s.pushCommandChannels, d.pushCommandChannels);
  FillDefault(s.popCommandChannels, d.popCommandChannels);
  FillDefault(s.quietMode, d.quietMode);
  FillDefault(s.askYesNo, d.askYesNo);
  FillDefault(s.askYesNoParts, d.askYesNoParts);
  FillDefault(s.questionsGoToHost, d.questionsGoToHost);
  FillDefault(s.newObject, d.newObject);
  FillDefault(s.isTimeStepTuple, d.isTimeStepTuple);
  FillDefault(s.setCurrentTimeStep, d.setCurrentTimeStep);
  FillDefault(s.openInputLineScope, d.openInputLineScope);
  FillDefault(s.closeInputLineScope, d.closeInputLineScope);
  FillDefault(s.markAttributeChanged, d.markAttributeChanged);
  FillDefault(s.afterAttributeChange, d.afterAttributeChange);
  FillDefault(s.enterModule, d.enterModule);
  FillDefault(s.balanceParentheses, d.balanceParentheses);
  FillDefault(s.systemVariable, d.systemVariable);
  FillDefault(s.optionFlag, d.optionFlag);
  FillDefault(s.assignSystemVariable, d.assignSystemVariable);
  FillDefault(s.replaceObjectReference, d.replaceObjectReference);
  gServices = s;
  return previous;
}

void ResetObjectStoreServices() { gServices = kDefaults; }

namespace seam {

void ParseWithContext(Value &parsed, OidList &first, OidList &second) {
  gServices.parseWithContext(parsed, first, second);
}
void GetParserOidLists(OidList &first, OidList &second) { gServices.getParserOidLists(first, second); }
void SetParserOidLists(const OidList &first, const OidList &second) {
  gServices.setParserOidLists(first, second);
}
void InstallDefinition(ObjectId function, const Tex &text) { gServices.installDefinition(function, text); }
void ResetScanner() { gServices.resetScanner(); }
void TellReadingWarningsOfRest(int32_t maxTokens, int32_t met) { gServices.tellReadingWarningsOfRest(maxTokens, met); }
void SetIdentifierLookupMode(int16_t mode) { gServices.setIdentifierLookupMode(mode); }
void SetInputText(const Tex &text) { gServices.setInputText(text); }
void SetInputTextValue(const Value &text) { gServices.setInputTextValue(text); }
NameText TokenLookupName() { return gServices.tokenLookupName(); }
bool ExpectToken(int32_t kind) { return gServices.expectToken(kind); }
void UngetToken(int32_t kind) { gServices.ungetToken(kind); }
bool ParsedDistributionCall() { return gServices.parsedDistributionCall(); }
void ClearParsedDistributionCall() { gServices.clearParsedDistributionCall(); }
void CollectArrayObjectIds(const Value &array, OidList &list) { gServices.collectArrayObjectIds(array, list); }

LexerState::LexerState(bool reset) : token_(gServices.saveLexerState(reset)) {}
LexerState::~LexerState() { gServices.restoreLexerState(token_, keep_); }

InputLineScope::InputLineScope() { gServices.openInputLineScope(); }
InputLineScope::~InputLineScope() { gServices.closeInputLineScope(); }

void EvaluateValue(const Value &in, Value &result, int32_t mode) { gServices.evaluateValue(in, result, mode); }
void ComputeObjectValue(ObjectId object, Value &result, bool probabilistic) {
  gServices.computeObjectValue(object, result, probabilistic);
}
void StoreComputedResult(ObjectId object, const Value &value, bool probabilistic) {
  gServices.storeComputedResult(object, value, probabilistic);
}
void ClearCallStack() { gServices.clearCallStack(); }

bool IsInteractive() { return gServices.isInteractive(); }
void PushCommandChannels() { gServices.pushCommandChannels(); }
void PopCommandChannels() { gServices.popCommandChannels(); }
int32_t QuietMode() { return gServices.quietMode(); }
bool AskYesNo(const PStr255 &prompt, bool defaultYes) { return gServices.askYesNo(prompt, defaultYes); }
bool AskYesNoParts(const PStr255 &first, const PStr255 &defaultAnswer, const PStr255 &last, PStr255 &answer) {
  return gServices.askYesNoParts(first, defaultAnswer, last, answer);
}
bool QuestionsGoToHost() { return gServices.questionsGoToHost(); }
bool AskYesNoViaCommandChannels(const PStr255 &prompt, bool defaultYes) {
  PushCommandChannels();
  const bool yes = AskYesNo(prompt, defaultYes);
  PopCommandChannels();
  return yes;
}
void NewObject(int32_t classCode, const NameText &name) { gServices.newObject(classCode, name); }
bool IsTimeStepTuple(const Value &value) { return gServices.isTimeStepTuple(value); }
void SetCurrentTimeStep(int32_t step) { gServices.setCurrentTimeStep(step); }

void MarkAttributeChanged(ObjectId object, int32_t attribute) { gServices.markAttributeChanged(object, attribute); }
void AfterAttributeChange(ObjectId object, int32_t attribute, const Value &value) {
  gServices.afterAttributeChange(object, attribute, value);
}
void EnterModule(ObjectId module, bool quiet) { gServices.enterModule(module, quiet); }
Tex BalanceParentheses(const Tex &text) { return gServices.balanceParentheses(text); }
double SystemVariableValue(int32_t number) { return gServices.systemVariable(number); }
bool OptionFlag(int32_t number) { return gServices.optionFlag(number); }
bool AssignSystemVariable(ObjectId object, double value) { return gServices.assignSystemVariable(object, value); }
void ReplaceObjectReference(Value &value, ObjectId object) { gServices.replaceObjectReference(value, object); }

}  // namespace seam
}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ObjectStoreServices", &gServices, &kDefaults, sizeof(ObjectStoreServices),
    {
     VOSK_SERVICE_SLOT(ObjectStoreServices, parseWithContext),
     VOSK_SERVICE_SLOT(ObjectStoreServices, getParserOidLists),
     VOSK_SERVICE_SLOT(ObjectStoreServices, setParserOidLists),
     VOSK_SERVICE_SLOT(ObjectStoreServices, installDefinition),
     VOSK_SERVICE_SLOT(ObjectStoreServices, saveLexerState),
     VOSK_SERVICE_SLOT(ObjectStoreServices, restoreLexerState),
     VOSK_SERVICE_SLOT(ObjectStoreServices, resetScanner),
     VOSK_SERVICE_SLOT(ObjectStoreServices, tellReadingWarningsOfRest),
     VOSK_SERVICE_SLOT(ObjectStoreServices, setIdentifierLookupMode),
     VOSK_OWNED_SLOT(ObjectStoreServices, setInputText),
     VOSK_OWNED_SLOT(ObjectStoreServices, setInputTextValue),
     VOSK_SERVICE_SLOT(ObjectStoreServices, tokenLookupName),
     VOSK_SERVICE_SLOT(ObjectStoreServices, expectToken),
     VOSK_SERVICE_SLOT(ObjectStoreServices, ungetToken),
     VOSK_SERVICE_SLOT(ObjectStoreServices, parsedDistributionCall),
     VOSK_SERVICE_SLOT(ObjectStoreServices, clearParsedDistributionCall),
     VOSK_SERVICE_SLOT(ObjectStoreServices, collectArrayObjectIds),
     VOSK_OWNED_SLOT(ObjectStoreServices, evaluateValue),
     VOSK_OWNED_SLOT(ObjectStoreServices, computeObjectValue),
     VOSK_OWNED_SLOT(ObjectStoreServices, storeComputedResult),
     VOSK_SERVICE_SLOT(ObjectStoreServices, clearCallStack),
     VOSK_OWNED_SLOT(ObjectStoreServices, isInteractive),
     VOSK_OWNED_SLOT(ObjectStoreServices, pushCommandChannels),
     VOSK_OWNED_SLOT(ObjectStoreServices, popCommandChannels),
     VOSK_OWNED_SLOT(ObjectStoreServices, quietMode),
     VOSK_SERVICE_SLOT(ObjectStoreServices, askYesNo),
     VOSK_SERVICE_SLOT(ObjectStoreServices, askYesNoParts),
     VOSK_SERVICE_SLOT(ObjectStoreServices, questionsGoToHost),
     VOSK_SERVICE_SLOT(ObjectStoreServices, newObject),
     VOSK_OWNED_SLOT(ObjectStoreServices, isTimeStepTuple),
     VOSK_OWNED_SLOT(ObjectStoreServices, setCurrentTimeStep),
     VOSK_OWNED_SLOT(ObjectStoreServices, openInputLineScope),
     VOSK_OWNED_SLOT(ObjectStoreServices, closeInputLineScope),
     VOSK_OWNED_SLOT(ObjectStoreServices, markAttributeChanged),
     VOSK_OWNED_SLOT(ObjectStoreServices, afterAttributeChange),
     VOSK_OWNED_SLOT(ObjectStoreServices, enterModule),
     VOSK_OWNED_SLOT(ObjectStoreServices, balanceParentheses),
     VOSK_SERVICE_SLOT(ObjectStoreServices, systemVariable),
     VOSK_SERVICE_SLOT(ObjectStoreServices, optionFlag),
     VOSK_SERVICE_SLOT(ObjectStoreServices, assignSystemVariable),
     VOSK_SERVICE_SLOT(ObjectStoreServices, replaceObjectReference),
    });
}  // namespace
}  // namespace vosk
