/*
** object_store_services.h - services of the expression language, the
** evaluator, the scripts and the later object-store layers that the
** attribute store, the dependency lists and the definition code call.
**
** Each service is one hook. The input, channel and time-step services
** default to the scripts' own; the others have a neutral default, so these layers work
** before their owners exist: parsing yields Empty and collects nothing,
** evaluation is the evaluator's own, a value is computed and stored by the
** object store's own computation,
** questions answer their default, the change upkeep is the store's own,
** balancing leaves a text as it is, system variables and option flags
** read 0. Each owner installs its hook once at engine
** start; tests install doubles and put the defaults back with
** ResetObjectStoreServices. Code calls the named functions below, never the
** table directly.
**
** The calls live in namespace vosk::seam: their owners define the same
** names in namespace vosk, and the engine installs those here at start.
*/
#ifndef VOSK_OBJECTS_OBJECT_STORE_SERVICES_H
#define VOSK_OBJECTS_OBJECT_STORE_SERVICES_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/oid_list.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Token kinds this layer names. */
inline constexpr int32_t kTokenEndOfStatement = 3;
inline constexpr int32_t kTokenOpenParenthesis = 22;

struct ObjectStoreServices {
  /* ---- parser ---- */
  /* Parses one expression from the current input into parsed, collecting
  ** the objects it refers to (first) and names in other roles (second). */
  void (*parseWithContext)(Value &parsed, OidList &first, OidList &second);
  void (*getParserOidLists)(OidList &first, OidList &second);
  void (*setParserOidLists)(const OidList &first, const OidList &second);
  /* Parses a function's parameter text into attributes 7 and 53. */
  void (*installDefinition)(ObjectId function, const Tex &text);
  /* Saves the whole lexer state (starting the scanner afresh when reset is
  ** set) and answers a token for the matching restore; restoring with keep
  ** set leaves the state the nested parse left. */
  int32_t (*saveLexerState)(bool reset);
  void (*restoreLexerState)(int32_t token, bool keep);
  void (*resetScanner)();
  /* Reads the current input again (at most maxTokens tokens) for its
  ** reading warnings alone and tells those past the first `met`. */
  void (*tellReadingWarningsOfRest)(int32_t maxTokens, int32_t met);
  void (*setIdentifierLookupMode)(int16_t mode);
  void (*setInputText)(const Tex &text);
  void (*setInputTextValue)(const Value &text);
  NameText (*tokenLookupName)();
  bool (*expectToken)(int32_t kind);
  void (*ungetToken)(int32_t kind);
  bool (*parsedDistributionCall)();
  void (*clearParsedDistributionCall)();
  void (*collectArrayObjectIds)(const Value &array, OidList &list);
  /* ---- evaluator and value computation ---- */
  void (*evaluateValue)(const Value &in, Value &result, int32_t mode);
  void (*computeObjectValue)(ObjectId object, Value &result, bool probabilistic);
  void (*storeComputedResult)(ObjectId object, const Value &value, bool probabilistic);
  void (*clearCallStack)();
  /* ---- scripts ---- */
  bool (*isInteractive)();
  void (*pushCommandChannels)();
  void (*popCommandChannels)();
  int32_t (*quietMode)();
  bool (*askYesNo)(const PStr255 &prompt, bool defaultYes);
  /* Asks with three prompt parts; the chosen answer's text goes to answer. */
  bool (*askYesNoParts)(const PStr255 &first, const PStr255 &defaultAnswer, const PStr255 &last,
                        PStr255 &answer);
  /* Whether the next question goes to the host, which shows it itself: a
  ** question built piece by piece is then handed over whole, not written. */
  bool (*questionsGoToHost)();
  /* Creates an object in the current module; may throw xDuplicateName. */
  void (*newObject)(int32_t classCode, const NameText &name);
  bool (*isTimeStepTuple)(const Value &value);
  void (*setCurrentTimeStep)(int32_t step);
  void (*openInputLineScope)();
  void (*closeInputLineScope)();
  /* ---- change upkeep, modules, system variables ---- */
  void (*markAttributeChanged)(ObjectId object, int32_t attribute);
  void (*afterAttributeChange)(ObjectId object, int32_t attribute, const Value &value);
  void (*enterModule)(ObjectId module, bool quiet);
  Tex (*balanceParentheses)(const Tex &text);
  double (*systemVariable)(int32_t number);
  bool (*optionFlag)(int32_t number);
  /* Applies a computed system-variable value; false when it is refused. */
  bool (*assignSystemVariable)(ObjectId object, double value);
  /* Replaces every reference to the word for the object itself by the object. */
  void (*replaceObjectReference)(Value &value, ObjectId object);
};

/* The installed services; members are never null after Install or Reset. */
ObjectStoreServices &TheObjectStoreServices();
/* Installs services (null members take the defaults); answers the previous set. */
ObjectStoreServices InstallObjectStoreServices(const ObjectStoreServices &services);
void ResetObjectStoreServices();

namespace seam {

/* Parser. */
void ParseWithContext(Value &parsed, OidList &first, OidList &second);
void GetParserOidLists(OidList &first, OidList &second);
void SetParserOidLists(const OidList &first, const OidList &second);
void InstallDefinition(ObjectId function, const Tex &text);
void ResetScanner();
void TellReadingWarningsOfRest(int32_t maxTokens, int32_t met);
void SetIdentifierLookupMode(int16_t mode);
void SetInputText(const Tex &text);
void SetInputTextValue(const Value &text);
NameText TokenLookupName();
bool ExpectToken(int32_t kind);
void UngetToken(int32_t kind);
bool ParsedDistributionCall();
void ClearParsedDistributionCall();
void CollectArrayObjectIds(const Value &array, OidList &list);

/* Saves the lexer state while it lives; restores it at its end unless told
** to keep the state of the nested parse. */
class LexerState {
 public:
  explicit LexerState(bool reset);
  ~LexerState();
  LexerState(const LexerState &) = delete;
  LexerState &operator=(const LexerState &) = delete;
  void KeepNestedState() { keep_ = true; }

 private:
  int32_t token_;
  bool keep_ = false;
};

/* Clears the input line while it lives and restores the saved input after. */
class InputLineScope {
 public:
  InputLineScope();
  ~InputLineScope();
  InputLineScope(const InputLineScope &) = delete;
  InputLineScope &operator=(const InputLineScope &) = delete;
};

/* Evaluator and value computation. */
void EvaluateValue(const Value &in, Value &result, int32_t mode);
void ComputeObjectValue(ObjectId object, Value &result, bool probabilistic);
void StoreComputedResult(ObjectId object, const Value &value, bool probabilistic);
void ClearCallStack();

/* Scripts. */
bool IsInteractive();
void PushCommandChannels();
void PopCommandChannels();
int32_t QuietMode();
bool AskYesNo(const PStr255 &prompt, bool defaultYes);
bool AskYesNoParts(const PStr255 &first, const PStr255 &defaultAnswer, const PStr255 &last, PStr255 &answer);
bool QuestionsGoToHost();
/* AskYesNo between PushCommandChannels and PopCommandChannels. */
bool AskYesNoViaCommandChannels(const PStr255 &prompt, bool defaultYes);
void NewObject(int32_t classCode, const NameText &name);
bool IsTimeStepTuple(const Value &value);
void SetCurrentTimeStep(int32_t step);

/* Upkeep, modules, system variables. */
void MarkAttributeChanged(ObjectId object, int32_t attribute);
void AfterAttributeChange(ObjectId object, int32_t attribute, const Value &value);
void EnterModule(ObjectId module, bool quiet);
Tex BalanceParentheses(const Tex &text);
double SystemVariableValue(int32_t number);
bool OptionFlag(int32_t number);
bool AssignSystemVariable(ObjectId object, double value);
void ReplaceObjectReference(Value &value, ObjectId object);

}  // namespace seam
}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_STORE_SERVICES_H
