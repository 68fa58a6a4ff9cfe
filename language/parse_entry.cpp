/*
** parse_entry.cpp - ParseWithContext and the distribution flag.
*/
#include "language/parse_entry.h"

#include "language/lexer.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_store_services.h"
#include "runtime/error_state.h"
#include "scripts/io_channels.h"
#include "scripts/time_step.h"

namespace vosk {

namespace {

/* The classes a definition's first identifier may name. */
constexpr int32_t kDefinitionLookupCategory = 15;

/* Interactive input at depth 0 keeps its errors on a reset, so the host
** sees them, and so does an object's definition text on every road: a
** definition that does not parse is an install that failed, and a value
** read through it from a file must fail as it does typed, not go on with
** nothing. Everywhere else a reset clears them. */
void ResetScannerAfterParse(bool orFromChannel1) {
  const bool keep = (IsInteractive() && AdjustInteractiveDepth(0) == 0) || ParsingDefinitionText() ||
                    (orFromChannel1 && InputIsChannel1());
  if (keep) ResetScannerKeepingErrors();
  else ResetScanner();
}

/* What a definition's reading must leave as it found it, put back also
** when an exception passes: a definition installed while another is parsed
** (a pending one, reached through an index the outer text names) must not
** end the outer parse's count of primaries or its leave to write time
** offsets; and a definition is read outside every Time step, also when it
** is installed on first use while a dynamic variable computes a step, since
** the checks made while reading (a table's indexes and their element lists)
** concern the whole of Time, not the step. */
class OuterParseState {
 public:
  OuterParseState()
      : primaries_(TheParserState().primaryCount),
        offsetsAllowed_(TheParserState().timeOffsetsAllowed),
        step_(CurrentTimeStep()) {
    SetCurrentTimeStep(0);
  }
  ~OuterParseState() {
    TheParserState().primaryCount = primaries_;
    TheParserState().timeOffsetsAllowed = offsetsAllowed_;
    SetCurrentTimeStep(step_);
  }
  OuterParseState(const OuterParseState &) = delete;
  OuterParseState &operator=(const OuterParseState &) = delete;

 private:
  int16_t primaries_;
  bool offsetsAllowed_;
  int32_t step_;
};

/* Set by every ParseWithContext; see LastParseFailed. */
bool gLastParseFailed = false;

}  // namespace

bool LastParseFailed() { return gLastParseFailed; }

void ParseWithContext(Value &result, OidList &references, OidList &offsetReferences) {
  result.Clear();
  SetNextLookupMode(static_cast<int32_t>(GetCategoryMask(kDefinitionLookupCategory)));
  {
    OuterParseState outer;
    SetParserOidLists(references, offsetReferences);
    ParseExpression(result);
    GetParserOidLists(references, offsetReferences);
    SetParserOidLists(OidList(), OidList());
  }

  // Text after a whole expression fails the parse on every road: the reset
  // that follows may clear the report's class (read from a file), not the
  // failure.
  const bool endMissing = !IsAbortFlagSet() && !RequireToken(kTokenEnd);
  if (endMissing) ResetScannerAfterParse(false);
  gLastParseFailed = endMissing || IsAbortFlagSet() || HasErrorClass(MessageClass::SyntaxError) ||
                     HasErrorClass(MessageClass::ReadSyntaxError) || HasErrorClass(MessageClass::DeclarationError);
  if (gLastParseFailed) {
    result.Clear();
    if (!HasErrorClass(MessageClass::UnknownNameError)) ResetScannerAfterParse(true);
  }
}

bool ParsedDistributionCall() { return TheParserState().distributionCall; }
void ClearParsedDistributionCall() { TheParserState().distributionCall = false; }

void ConnectParseEntry() {
  ObjectStoreServices services = TheObjectStoreServices();
  services.parseWithContext = ParseWithContext;
  services.parsedDistributionCall = ParsedDistributionCall;
  services.clearParsedDistributionCall = ClearParsedDistributionCall;
  InstallObjectStoreServices(services);
}

}  // namespace vosk
