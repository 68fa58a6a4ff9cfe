/*
** value_text.cpp - values captured as definition text.
*/
#include "runtime/value_text.h"

#include <cmath>

#include "runtime/service_registry.h"

#include "runtime/catalogue_addresses.h"
#include "runtime/number_format.h"
#include "runtime/number_literal.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/service_tables.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Print arguments above 100 quote texts and leave a width of a - 102. */
constexpr int32_t kQuotedArgumentBase = 100;
// An argument of 102, the top-level precedence, gives quoted text at width 0; 112 gives quoted
// text at width 10.
constexpr int32_t kQuotedWidthOffset = 102;

// The precedence carries three things at once: above 100 it asks for quotes, and otherwise it is
// used as the width unchanged, so -8 reaches the text case as a width of -8.
void PrintScalar(const Value &value, int32_t precedence) {
  const bool quoted = precedence > kQuotedArgumentBase;
  const int32_t width = quoted ? precedence - kQuotedWidthOffset : precedence;
  switch (value.kind) {
    case kEmpty:
      WriteString(LoadListString(kEmptyValueText));
      break;
    case kNumber: {
      // Only an open StoredDefinitionScope turns an infinity or a NaN into a division. Otherwise
      // the view is empty and the number goes through the current format like a finite one.
      const std::string_view expression =
          PrintingStoredDefinition() ? NonFiniteNumberExpression(value.payload.number) : std::string_view();
      if (!expression.empty()) {
        WriteString(expression);
        break;
      }
      PStr255 text;
      FormatWithCurrentNumberFormat(value.payload.number, text);
      WriteString(text.View());
      break;
    }
    // The sign flips here: a precedence of -8 becomes a field argument of 8.
    case kText:
      (void)WriteTextField(Tex::Borrow(static_cast<TexRep *>(value.Pointer())), -width, quoted, true);
      break;
    case kObjectId:
    case kObjectIdAlt:
      // Only kObjectId is padded; a kObjectIdAlt name gets width 0 whatever the precedence.
      WritePaddedName(CurrentObjectNameServices().objectName(value.Id()),
                      static_cast<int16_t>(value.kind == kObjectId ? width : 0));
      break;
    default:
      break;
  }
}

int32_t NoLexerSave() { return 0; }
void NoLexerRestore(int32_t) {}

constexpr ValueTextServices kDefaults = {PrintScalar, NoLexerSave, NoLexerRestore};
ValueTextServices gServices = kDefaults;

/* The channel ValueToText captures, -1 outside a capture. */
int gTextChannel = -1;
/* Open StoredDefinitionScopes. */
int gStoredDefinitionDepth = 0;

/* Saves the lexer state for its lifetime. */
class SavedLexer {
 public:
  // Constructor and destructor each look up gServices when they run, so the services must not be
  // exchanged while a SavedLexer lives: the token would go to another set's restore.
  SavedLexer() : token_(gServices.saveLexerState()) {}
  ~SavedLexer() { gServices.restoreLexerState(token_); }
  SavedLexer(const SavedLexer &) = delete;
  SavedLexer &operator=(const SavedLexer &) = delete;

 private:
  int32_t token_;
};

}  // namespace

ValueTextServices &CurrentValueTextServices() { return gServices; }

// The null slots are filled in a local copy before it becomes current, so PrintValue and
// SavedLexer can call through the table without a test. Save and restore belong together: giving
// only a restore hook would hand it the default token 0.
ValueTextServices InstallValueTextServices(const ValueTextServices &services) {
  const ValueTextServices previous = gServices;
  ValueTextServices s = services;
  FillDefault(s.printValue, kDefaults.printValue);
  FillDefault(s.saveLexerState, kDefaults.saveLexerState);
  FillDefault(s.restoreLexerState, kDefaults.restoreLexerState);
  gServices = s;
  return previous;
}

void PrintValue(const Value &value, int32_t precedence) { gServices.printValue(value, precedence); }

void ValueToText(Tex &out, const Value &value, int32_t precedence) {
  // The copy keeps the value alive (and a boxed value unchanged) whatever
  // the printing does to the original's holders.
  const Value copy = value;
  SavedLexer lexer;
  Tex captured;
  {
    OutputCapture capture(captured);
    // Captures nest: when printing calls ValueToText again, the inner call puts the outer channel
    // number back. A destructor does it, so an exception from the printer cannot leave a stale
    // channel behind.
    const int kept = gTextChannel;
    gTextChannel = CurrentOutputChannel();
    struct Restore {
      int kept;
      ~Restore() { gTextChannel = kept; }
    } restore{kept};
    PrintValue(copy, precedence);
  }
  // Assigned last, so out keeps its old text if the printing throws.
  out = captured;
}

void IdentifyingValueText(Tex &out, const Value &value, int32_t precedence) {
  if (value.kind != kNumber) {
    ValueToText(out, value, precedence);
    return;
  }
  // The precedence plays no part for a number: neither width nor quoting is applied.
  PStr255 text;
  NumberToText(value.payload.number, kLiteralDigits, false, text);
  out = TexFromChars(text.Chars(), text.Length());
}

// The first test keeps the idle mark -1 from ever matching a channel. A further capture opened
// during the printing makes the answer false while it is the current output.
bool PrintingIntoText() { return gTextChannel >= 0 && CurrentOutputChannel() == gTextChannel; }

// A count, not a flag: when the inner of two scopes ends it goes from 2 to 1 and the outer one
// still holds.
StoredDefinitionScope::StoredDefinitionScope() { ++gStoredDefinitionDepth; }

StoredDefinitionScope::~StoredDefinitionScope() { --gStoredDefinitionDepth; }

bool PrintingStoredDefinition() { return gStoredDefinitionDepth > 0; }

// The views point at string literals, so they stay valid for any caller. The brackets keep the
// division a single operand inside a larger expression.
std::string_view NonFiniteNumberExpression(double x) {
  if (std::isnan(x)) return "(0/0)";
  if (std::isinf(x)) return x > 0 ? "(1/0)" : "(-1/0)";
  return {};
}

// The scope must live across the call, because the printer runs inside ValueToText.
void ObjectValueToText(Tex &out, const Value &value, ObjectId object) {
  PrintedObjectScope printed(object);
  ValueToText(out, value, kTopLevelPrecedence);
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ValueTextServices", &gServices, &kDefaults, sizeof(ValueTextServices),
    {
     VOSK_SERVICE_SLOT(ValueTextServices, printValue),
     VOSK_SERVICE_SLOT(ValueTextServices, saveLexerState),
     VOSK_SERVICE_SLOT(ValueTextServices, restoreLexerState),
    });
}  // namespace
}  // namespace vosk
