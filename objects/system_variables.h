/*
** system_variables.h - the engine's numbered settings (0 to 91), each a
** class-7 object whose definition text sets a 32-bit value, and the option
** flags mirrored by system variable 6.
**
** Every defined number has a default, a maximum (negative: any value) and a
** current value. Values change only through SetSystemVariable, which runs
** the side effect of the number; a definition's computed value reaches it
** through AssignSystemVariable, which checks the value first. Saved models
** list the numbers that differ from their defaults.
**
** Services of later layers (the rechecks of the change upkeep, the XML
** writer, the Time index section of a save) are hooks with neutral
** defaults; their owners install them with InstallSystemVariableHooks.
*/
#ifndef VOSK_OBJECTS_SYSTEM_VARIABLES_H
#define VOSK_OBJECTS_SYSTEM_VARIABLES_H

#include <cstdint>
#include <string_view>

#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kSystemVariableCount = 92; /* numbers 0 to 91 */

inline constexpr int32_t kTimeSystemVariable = 0;
inline constexpr int32_t kSignificantDigitsVariable = 1;
/* The significant digits of a value stored as definition text. */
inline constexpr int32_t kStoredDefinitionDigits = 15;
inline constexpr int32_t kSampleSizeSystemVariable = 2;
inline constexpr int32_t kLineWidthVariable = 4;
inline constexpr int32_t kOptionWordVariable = 6;
inline constexpr int32_t kLookupModeVariable = 31;
inline constexpr int32_t kValueTextStyleVariable = 41;
inline constexpr int32_t kSeparatorStyleVariable = 50;
inline constexpr int32_t kStatisticsDefinitionVariable = 57;
inline constexpr int32_t kStatisticsSelectionVariable = 79;
inline constexpr int32_t kVersionVariable = 85;
// The Time index is system variable 0.
inline constexpr int32_t kTimeIndexVariable = 0;

/* Engine start: OptionFlags := bits 5 and 6. */
void InitOptionFlags();
void SetOptionFlag(int32_t bit, bool on);
bool TestOptionFlag(int32_t bit);
/* While set, a definition that names an unknown identifier offers to create
** it; the engine's own start-up model is read with it clear. */
inline constexpr int32_t kOfferUnknownNamesOption = 5;
/* The raw flag byte (tests and diagnostics). */
uint8_t OptionFlags();
/* Changes a bit by changing system variable 6: through its definition text,
** or directly while a resource error is pending. */
void SetOptionFlagViaSystemVariable(int32_t bit, bool on);

/* Engine start: defines every system variable (objects (7, n) with their
** default definitions) and the version variable 85. */
void BuildSystemVariableSets();
/* Stores default and maximum, creates the object (7, n) and, unless n holds
** a list, gives it the default as its definition text and value. */
void DefineSystemVariable(int32_t number, const NameText &name, int32_t defaultValue, int32_t maximum);
/* Upper-case name from catalogue text (1006, item). */
NameText SystemVariableName(int32_t item);
void DefineVersionVariable();
/* Engine start, once the built-ins exist: the sample index Run gets its
** elements, 1 to the sample size. Its definition names system variable 2,
** so the dependency upkeep follows every change of the size. */
void DefineSampleIndex();
/* Reads the digits after position+1 up to the next "." or length; leaves
** position on the "." (or the end). Answers 0 when nothing is left. */
int32_t ParseVersionNumber(const char *text, int16_t &position, int16_t length);

/* Current value of number n (0 to 91; others answer 0). */
int32_t GetSystemVariable(int32_t number);
int32_t SystemVariableDefault(int32_t number);
int32_t SystemVariableMaximum(int32_t number);
/* The object of number n: (7, n), Run for 38. */
ObjectId SystemVariableObject(int32_t number);
bool IsSystemVariableObject(ObjectId id);
/* True for the numbers whose value is a list (Time, Run and the like):
** their number is always -1 and their list is the object's value. */
bool HoldsListValue(int32_t number);

/* Stores the value (rounded, or truncated for numbers without a side
** effect; both clamped to the int32 range, NaN to its minimum) and runs the
** number's side effect. The object must be a defined system variable. */
void SetSystemVariable(ObjectId object, double &value);
/* SetSystemVariable on the object of number n; nothing for an undefined n. */
void SetSystemVariableNumber(int32_t number, double value);
/* Sets the definition text (attribute 14) of the object (7, n). */
void SetSystemVariableDefinition(int32_t number, const PStr255 &text);
/* Sets 41 and answers its previous value. */
int32_t ExchangeSystemVariable41(int32_t value);
/* Checks a computed value against the number's rules and sets it, or
** writes one output line saying why not (no error is recorded). */
bool AssignSystemVariable(ObjectId object, double value);
/* After a refused value: the definition text of a number variable becomes
** its held value again; a list variable (Time, 37, 38) keeps its text. */
void RestoreHeldDefinition(ObjectId object);
/* Writes every default back as a definition text (list variables, 85 and
** 91 apart), then reloads the start-up model and the pending definitions,
** keeping option bit 5 as it was. */
void ResetSystemVariablesToDefaults();
/* Writes the saved system variables and the Time index to the output. */
void SaveSystemVariables();
/* Whether a model's file holds the system variable: the Time index and the
** numbers SaveSystemVariables may write. A change of one is a change of the
** model's file, whatever module is current. */
bool ModelFileHoldsSystemVariable(ObjectId object);

/* Services of later layers. */
struct SystemVariableHooks {
  /* The change upkeep run again over all variable-like objects. */
  void (*recheckAllDefinitions)();
  void (*recheckAllResults)();
  /* True while the model being written is XML. */
  bool (*isWritingXml)();
  /* One <sysvar name=...><definition>value</definition></sysvar> element;
  ** the value comes as the text to write. */
  void (*writeXmlSystemVariable)(ObjectId object, std::string_view value);
  /* The Time index section of a save (text or XML). */
  void (*saveTimeIndexDefinition)(bool xml);
};
/* Installs hooks (null members keep the defaults); answers the previous set. */
SystemVariableHooks InstallSystemVariableHooks(const SystemVariableHooks &hooks);
void ResetSystemVariableHooks();

/* Empties the value tables and option flags (library load state). */
void ClearSystemVariables();

}  // namespace vosk

#endif  // VOSK_OBJECTS_SYSTEM_VARIABLES_H
