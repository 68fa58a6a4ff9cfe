// cross_layer_connections.cpp - slots that a low layer calls and that no
// single higher layer's connector fills: the argument checks, value
// computation, index elements, object-id-list text, memory headroom,
// messages, the file specs and the rewriting of texts after a rename reach
// owners spread over several layers.
//
// Each slot gets the function that does the work; the small adapters below
// only reshape arguments. Connected once at engine start, after the
// layers' own connectors, so nothing here is replaced again by them.
#include "host/cross_layer_connections.h"

#include "evaluator/argument_evaluation.h"
#include "evaluator/binary_operators.h"
#include "evaluator/canonical_order.h"
#include "evaluator/expr_evaluation.h"
#include "evaluator/text_operators.h"
#include "functions/array/array_block_services.h"
#include "functions/array/dimensions.h"
#include "functions/array/numeric_checks.h"
#include "host/model_state.h"
#include "host/name_copying.h"
#include "host/report_hook.h"
#include "language/argument_checking.h"
#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/system_variables.h"
#include "objects/value_compute_services.h"
#include "runtime/host_hooks.h"
#include "runtime/memory_headroom.h"
#include "runtime/memory_reporting.h"
#include "runtime/message_services.h"
#include "runtime/object_names.h"
#include "runtime/oid_list_text.h"
#include "runtime/format_services.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "scripts/file_spec_services.h"
#include "scripts/io_channels.h"
#include "scripts/statement_services.h"

namespace vosk {

namespace {

constexpr int32_t kOpGreater = 15;          // p > c: out of ascending order
constexpr int32_t kOpLess = 20;             // p < c: out of descending order
constexpr int32_t kShownWarningsVariable = 83;
constexpr int32_t kGuardedSystemVariable = 62;

// --- argument checks and value computation ---------------------------------
void CanonicalizeInPlace(Value &value, int32_t) { CanonicalizeValue(value, value); }
void NormalizeInPlace(Value &value) { CanonicalizeValue(value, value); }
void IndexElements(ObjectId index, Value &out) { out = IndexValue(index); }
// An argument written A . K names the local index K of A's value: the
// index object itself, as an index or variable parameter must be given.
void DotOfEvaluatedLeft(const Value &left, const Value &right, Value &result) {
  EvalDotOperator(left, right, result, true);
}

// Two neighbouring slices are out of order when their comparison is not
// zero everywhere: the comparison works element by element over the
// dimensions the slices still carry.
bool OutOfOrderByComparison(const Value &p, const Value &c, bool ascending) {
  Value compared;
  EvaluateBinaryOperator(ascending ? kOpGreater : kOpLess, p, c, compared);
  return !AllNearlyEqual(compared, 0.0);
}

bool IndexDefinitionTest(ObjectId index, const Value &definition) {
  Value copy = definition;
  bool ok = true;
  EvalOverTimeInDynamicLoop(index, copy, ok);
  return ok;
}

// --- object-id lists read from a statement ----------------------------------
ObjectId NextListedObject() {
  const TokenKind kind = NextToken();
  if (kind == kTokenIdentifier) return TokenObjectId();
  UngetToken(kind);
  return 0;
}
void UngetCurrentToken() { UngetToken(CurrentTokenKind()); }
void SkipOneComma() {
  const TokenKind kind = NextToken();
  if (kind != kTokenComma) UngetToken(kind);
}
void WriteListText(const char *text) { WriteString(text); }
bool ListChannelOpen(int32_t channel) { return IsChannelOpen(static_cast<IoChannel>(channel)); }

// --- messages ---------------------------------------------------------------
bool HostAskedForBreak() {
  bool requested = false;
  PollUserBreak(requested);
  return requested;
}
int32_t ShownWarningsVariable() { return GetSystemVariable(kShownWarningsVariable); }
std::string EngineDirectory() { return EngineCurrentDirectory(); }
ObjectId GuardedSystemVariableObject() { return SystemVariableObject(kGuardedSystemVariable); }
// The truth words of the boolean number style are the names of the words
// that stand for 1 and 0 in expressions. Here those are the reserved words
// True and False; system variables 76 and 77 carry the names the Mark
// command reads, which are no truth words.
constexpr int32_t kReservedWordCategory = 8;
constexpr int32_t kReservedWordTrue = 18;
constexpr int32_t kReservedWordFalse = 19;
void TruthWordOfReservedWords(bool truth, PStr255 &out) {
  out = BuiltinObjectName(kReservedWordCategory, truth ? kReservedWordTrue : kReservedWordFalse);
}

bool StoredResultBeingParsed() { return ParsingStoredResult() != 0; }

}  // namespace

void ConnectCrossLayerServices() {
  ArgumentCheckServices &checks = TheArgumentCheckServices();
  checks.canonicalizeValue = CanonicalizeInPlace;
  checks.isSelfIndexedList = TestSelfIndexedList;
  checks.indexValue = IndexElements;
  checks.evalDotOperator = DotOfEvaluatedLeft;
  checks.outOfOrder = OutOfOrderByComparison;
  // A number coerced to text is written as the text operators write it: in
  // the number format of the object being computed.
  checks.formatNumberForText = FormatNumberForText;

  ValueComputeServices &compute = TheValueComputeServices();
  compute.normalizeResult = NormalizeInPlace;
  compute.isIndexDefinition = IndexDefinitionTest;

  IndexElementHooks elements = InstallIndexElementHooks({});
  elements.resultAsOwnList = ResultAsOwnList;
  (void)InstallIndexElementHooks(elements);

  OidListTextServices listText = CurrentOidListTextServices();
  listText.currentChannel = CurrentOutputChannel;
  listText.writeText = WriteListText;
  listText.readObjectArgument = NextListedObject;
  listText.ungetToken = UngetCurrentToken;
  listText.skipComma = SkipOneComma;
  listText.isChannelOpen = ListChannelOpen;
  listText.getAttribute = GetAttribute;
  (void)InstallOidListTextServices(listText);

  CurrentFormatServices().truthWord = TruthWordOfReservedWords;

  MessageServices &messages = InstalledMessageServices();
  messages.warningsVariable = ShownWarningsVariable;
  messages.onMessageStart = OnMessageStart;
  messages.reportBoundary = TellHostOfReport;
  messages.onResourceErrorChanged = OnResourceErrorChanged;
  messages.userBreakRequested = HostAskedForBreak;
  messages.currentDirectory = EngineDirectory;

  MemoryHeadroom &headroom = EngineMemoryHeadroom();
  HeadroomServices memory = headroom.Services();
  memory.setOptionFlag = SetOptionFlagViaSystemVariable;
  memory.onMemoryWarning = OnMemoryWarning;
  memory.onUserMessage = OnUserMessage;
  headroom.SetServices(memory);

  InstalledFileSpecServices().setModelFilePath = SetModelFilePath;

  StatementServices statements = TheStatementServices();
  statements.sysvar62Object = GuardedSystemVariableObject;
  (void)InstallStatementServices(statements);

  ArrayBlockServices blocks = BlockServices();
  blocks.isParsingStoredResult = StoredResultBeingParsed;
  (void)InstallArrayBlockServices(blocks);

  InstalledHostHookServices().copyName = CopyNameIntoTexts;
}

}  // namespace vosk
