/*
** value_text.h - the definition text of a value.
**
** ValueToText captures what the printer writes for a value. The printer
** and the lexer belong to the expression language, a higher layer, so they
** are reached through the hooks below. Until the printer installs itself
** the default writes the scalar kinds that need no expression syntax (an
** Empty value, a number in the current number format, a text, an object
** name) and nothing for the others; the lexer hooks default to doing
** nothing.
*/
#ifndef VOSK_RUNTIME_VALUE_TEXT_H
#define VOSK_RUNTIME_VALUE_TEXT_H

#include <cstdint>
#include <string_view>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The print argument of a whole definition at top level (texts quoted). */
inline constexpr int32_t kTopLevelPrecedence = 102;

struct ValueTextServices {
  /* Writes the value as definition text on the current output channel; a
  ** negative precedence -w is a field width of w. */
  void (*printValue)(const Value &value, int32_t precedence);
  /* Saves the lexer state (resetting the scanner) and answers a token for
  ** the restore. */
  int32_t (*saveLexerState)();
  void (*restoreLexerState)(int32_t token);
};

ValueTextServices &CurrentValueTextServices();
/* Installs services (null members take the defaults); answers the previous set. */
ValueTextServices InstallValueTextServices(const ValueTextServices &services);

/* The printer's output for a copy of the value at the precedence, captured
** while the lexer state is saved. */
void ValueToText(Tex &out, const Value &value, int32_t precedence);
/* ValueToText, except that a number is written as the default number text
** with the digits a literal keeps, whatever number format is current: a
** message that names a value the engine looked for must name that value,
** not a rounded neighbour of it ("2022" for 2021.5 under a format without
** decimals). */
void IdentifyingValueText(Tex &out, const Value &value, int32_t precedence);
/* ValueToText at the top-level precedence with the object as the printed
** object; the printed object is 0 afterwards. */
void ObjectValueToText(Tex &out, const Value &value, ObjectId object);
/* True while ValueToText is capturing and its capture is the current
** output: what is printed becomes a text, not lines of a channel. */
bool PrintingIntoText();
/* Prints through the installed printer. */
void PrintValue(const Value &value, int32_t precedence);

/* While one lives, what is printed becomes the stored definition of an
** object, so every number must read back as itself. An infinity or a NaN
** has no literal (its own text, INF or NAN, reads back as a name), so the
** printer writes the division that gives it instead. Scopes nest. */
class StoredDefinitionScope {
 public:
  StoredDefinitionScope();
  ~StoredDefinitionScope();
  StoredDefinitionScope(const StoredDefinitionScope &) = delete;
  StoredDefinitionScope &operator=(const StoredDefinitionScope &) = delete;
};
bool PrintingStoredDefinition();
/* "(1/0)", "(-1/0)" or "(0/0)" for a number that is not finite; empty for
** a finite one. */
std::string_view NonFiniteNumberExpression(double x);

}  // namespace vosk

#endif  // VOSK_RUNTIME_VALUE_TEXT_H
