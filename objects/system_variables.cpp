/*
** system_variables.cpp - the table of system variables, their values, side
** effects, value checks, reset to defaults, saving and the option flags.
*/
#include "objects/system_variables.h"
#include "objects/attribute_upkeep.h"
#include "runtime/service_registry.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/dependency_lists.h"
#include "objects/object_map.h"
#include "objects/model_xml_hooks.h"
#include "objects/object_name_output.h"
#include "objects/attribute_output.h"
#include "objects/value_text_attribute.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/memory_headroom.h"
#include "runtime/numbered_messages.h"
#include "runtime/number_literal.h"
#include "runtime/numeric_kernel.h"
#include "runtime/output_sink.h"
#include "runtime/sampler_seed.h"
#include "runtime/service_tables.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "runtime/system_services.h"
#include "runtime/tex.h"
#include "runtime/uniform_random.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* What setting a number does besides storing its value. Numbers marked
** kTruncate keep the value truncated toward zero; every other effect keeps
** it rounded half away from zero. */
enum class Effect : uint8_t {
  kTruncate,
  kRounded,
  kRefreshResults,
  kOptionWord,
  kLookupMode,
  kMemoryHook,
  kRecheckDefinitions,
  kRecheckResults,
  kRandomSeed,
  kHostToggle,
  kUniformGenerator,
  kComposeStatistics,
};

/* Set membership flags. */
enum : uint8_t {
  kNonInteger = 1,     /* a computed value that is not whole is accepted */
  kList = 2,           /* the value is a list; no default definition */
  kSavedIfChanged = 4, /* saved when the value differs from the default */
  kAlwaysSaved = 8,    /* always saved */
};

inline constexpr int32_t kNoMaximum = -1;
/* Marks the default of 34, computed at engine start from the memory status. */
inline constexpr int32_t kPageFileInUse = std::numeric_limits<int32_t>::min();
/* The option bit that silences the notes of files read (the file layer's
** quiet-files bit). */
inline constexpr int32_t kQuietFilesOption = 4;

struct Row {
  int16_t number;
  uint16_t nameItem; /* item of list 1006; 0 for a fixed name */
  const char *fixedName;
  int32_t defaultValue;
  int32_t maximum;
  Effect effect;
  uint8_t sets;
};

using E = Effect;
constexpr uint8_t NI = kNonInteger, LS = kList, SC = kSavedIfChanged, AS = kAlwaysSaved;

/* Every defined number, ascending. 14, 87, 88 and 91 are never defined;
** 85 (the version) is defined last by DefineVersionVariable. */
constexpr Row kRows[] = {
    {0, 7, nullptr, -1, kNoMaximum, E::kTruncate, LS},
    {1, 28, nullptr, 4, 20, E::kTruncate, SC},
    {2, 8, nullptr, 100, 99999999, E::kRefreshResults, SC},
    {3, 9, nullptr, 25, 49999999, E::kTruncate, SC},
    {4, 34, nullptr, 80, 125, E::kRounded, 0},
    {5, 35, nullptr, 24, 1000, E::kTruncate, 0},
    {6, 10, nullptr, 2, 63, E::kOptionWord, SC},
    {7, 36, nullptr, 4, 5, E::kTruncate, 0},
    {8, 37, nullptr, 45, 360, E::kTruncate, 0},
    {9, 38, nullptr, 45, 360, E::kTruncate, 0},
    {10, 39, nullptr, 0, kNoMaximum, E::kTruncate, 0},
    {11, 40, nullptr, 70, 100, E::kTruncate, 0},
    {12, 41, nullptr, 1, 6, E::kTruncate, 0},
    {13, 42, nullptr, 4, 12, E::kTruncate, 0},
    {15, 43, nullptr, 1, 2, E::kTruncate, 0},
    {16, 44, nullptr, 1, 4, E::kTruncate, 0},
    {17, 45, nullptr, 1, 3, E::kTruncate, 0},
    {18, 46, nullptr, 6, 100, E::kTruncate, 0},
    {19, 33, nullptr, 1, 2, E::kTruncate, SC},
    {20, 47, nullptr, 0, 3, E::kTruncate, 0},
    {21, 48, nullptr, 1, 1, E::kTruncate, 0},
    {22, 49, nullptr, 10, kNoMaximum, E::kTruncate, 0},
    {23, 50, nullptr, 60, kNoMaximum, E::kTruncate, 0},
    {24, 51, nullptr, 1, 11, E::kTruncate, 0},
    {25, 54, nullptr, 0, kNoMaximum, E::kTruncate, NI},
    {26, 55, nullptr, 1, kNoMaximum, E::kTruncate, NI},
    {27, 56, nullptr, 0, kNoMaximum, E::kTruncate, NI},
    {28, 57, nullptr, 1, kNoMaximum, E::kTruncate, NI},
    {29, 52, nullptr, 0, kNoMaximum, E::kTruncate, NI},
    {30, 53, nullptr, 1, kNoMaximum, E::kTruncate, NI},
    {31, 11, nullptr, 1, 1, E::kLookupMode, SC},
    {32, 12, nullptr, 0, 2, E::kRefreshResults, SC},
    {33, 1, nullptr, 0, 3, E::kRounded, 0},
    {34, 2, nullptr, kPageFileInUse, kNoMaximum, E::kMemoryHook, 0},
    {35, 58, nullptr, 1, 3, E::kTruncate, 0},
    {36, 30, nullptr, 1, 1, E::kTruncate, SC},
    {37, 13, nullptr, -1, kNoMaximum, E::kTruncate, LS},
    {38, 14, nullptr, -1, kNoMaximum, E::kTruncate, LS},
    {39, 15, nullptr, 1, 1, E::kRecheckDefinitions, AS},
    {40, 16, nullptr, 1, 1, E::kRecheckResults, AS},
    {41, 31, nullptr, 0, 5, E::kTruncate, 0},
    {42, 3, nullptr, 0, 1, E::kTruncate, 0},
    {43, 29, nullptr, 8, 36, E::kTruncate, SC},
    {44, 59, nullptr, 360, 8000, E::kTruncate, 0},
    {45, 60, nullptr, 240, 8000, E::kTruncate, 0},
    {46, 61, nullptr, 0, 100, E::kTruncate, 0},
    {47, 62, nullptr, 0, 100, E::kTruncate, 0},
    {48, 63, nullptr, 2, 20, E::kTruncate, SC},
    {49, 17, nullptr, 99, kNoMaximum, E::kRandomSeed, NI | SC}, /* the seed rounds a fraction */
    {50, 32, nullptr, 1, 2, E::kTruncate, SC},
    {51, 64, nullptr, 1, 1, E::kTruncate, SC},
    {52, 65, nullptr, 0, 1, E::kTruncate, SC},
    {53, 4, nullptr, 2, kNoMaximum, E::kHostToggle, AS},
    {54, 5, nullptr, 0, kNoMaximum, E::kTruncate, AS},
    {55, 6, nullptr, 0, 1, E::kTruncate, 0},
    /* 56 and 57 list the fractiles and statistics that FractileTable and
    ** StatisticsTable lay out; no definition names them, so a change drops
    ** every kept result. */
    {56, 18, nullptr, -1, kNoMaximum, E::kRefreshResults, LS},
    {57, 19, nullptr, -1, kNoMaximum, E::kRefreshResults, LS},
    {58, 20, nullptr, 10, 1000, E::kTruncate, SC},
    {59, 21, nullptr, 0, 1, E::kTruncate, SC},
    {60, 22, nullptr, 5, 1000, E::kTruncate, SC},
    {61, 23, nullptr, 1, 1, E::kTruncate, SC},
    {62, 24, nullptr, -1, kNoMaximum, E::kTruncate, NI},
    {63, 25, nullptr, 0, kNoMaximum, E::kTruncate, NI},
    {64, 26, nullptr, -1, kNoMaximum, E::kTruncate, NI},
    {65, 27, nullptr, -1, kNoMaximum, E::kTruncate, NI},
    {66, 66, nullptr, 1, 2, E::kTruncate, SC},
    {67, 67, nullptr, 20, 20, E::kTruncate, SC},
    {68, 68, nullptr, 0, 1, E::kTruncate, SC},
    {69, 69, nullptr, 1, 3, E::kTruncate, SC},
    {70, 70, nullptr, 0, 2, E::kUniformGenerator, SC},
    {71, 71, nullptr, 1, 1, E::kTruncate, SC},
    {72, 72, nullptr, 0, 1, E::kTruncate, SC},
    {73, 73, nullptr, 0, 1, E::kTruncate, 0},
    {74, 74, nullptr, 0, 1, E::kTruncate, 0},
    {75, 75, nullptr, 0, 1, E::kTruncate, 0},
    {76, 76, nullptr, 1, 1, E::kTruncate, 0},
    {77, 77, nullptr, 0, 0, E::kTruncate, 0},
    {78, 78, nullptr, 0, 1, E::kTruncate, 0},
    {79, 79, nullptr, 0, kNoMaximum, E::kComposeStatistics, LS},
    {80, 80, nullptr, 0, kNoMaximum, E::kTruncate, NI | SC},
    {81, 81, nullptr, 1, 1, E::kTruncate, SC},
    {82, 82, nullptr, 0, 1, E::kTruncate, SC},
    {83, 83, nullptr, 1, 1, E::kTruncate, SC},
    {84, 84, nullptr, -1, kNoMaximum, E::kTruncate, NI},
    {85, 85, nullptr, 0, 0, E::kTruncate, NI}, /* defined by DefineVersionVariable */
    {86, 86, nullptr, 0, 1, E::kTruncate, SC},
    {89, 0, "SYS_TRELK_DRIVER__", 2, 2, E::kTruncate, NI},
    {90, 0, "RECTANGULARIZE_INTER", 1, 1, E::kTruncate, SC},
};

/* Engine-wide tables, zero at library load. */
struct Tables {
  std::array<int32_t, kSystemVariableCount> defaults{};
  std::array<int32_t, kSystemVariableCount> maxima{};
  std::array<int32_t, kSystemVariableCount> values{};
  /* The value as last set, fraction included: what a save writes for the
  ** numbers that take a value that is not whole. */
  std::array<double, kSystemVariableCount> exact{};
  uint8_t optionFlags = 0;
};
Tables gTables;

const Row *RowOf(int32_t number) {
  for (const Row &row : kRows)
    if (row.number == number) return &row;
  return nullptr;
}
bool InSet(int32_t number, uint8_t set) {
  const Row *row = RowOf(number);
  return row != nullptr && (row->sets & set) != 0;
}
bool ValidNumber(int32_t number) { return number >= 0 && number < kSystemVariableCount; }

/* Weight of each option bit in system variable 6; bit 2 is not mirrored. */
constexpr int32_t kOptionWeights[7] = {16, 1, 0, 4, 8, 2, 32};

void RebuildOptionFlags(int32_t v) {
  gTables.optionFlags = 0;
  /* Values outside 0..63 keep only their low six bits' worth: the greedy
  ** walk below then always ends with v at 0. */
  v = v < 0 ? 0 : v % 64;
  static constexpr int32_t kOrder[6] = {6, 0, 4, 3, 5, 1}; /* weights 32 down to 1 */
  for (int32_t bit : kOrder) {
    if (v == 0) break;
    const int32_t w = kOptionWeights[bit];
    if (v / w != 0) {
      gTables.optionFlags = static_cast<uint8_t>(gTables.optionFlags | (1u << bit));
      v -= w;
    }
  }
}

int32_t ClampToInt32(double x) {
  if (std::isnan(x)) return std::numeric_limits<int32_t>::min();
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}
int32_t RoundedInt32(double x) {
  const int64_t r = RoundToLong(x);
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

Tex IntegerText(int32_t value) {
  PStr255 text;
  LongToPStr(value, text);
  return TexFromPStr255(text);
}

void WriteCatalogue(CatalogueItem item) { WriteString(LoadListString(item)); }

/* The statistics chosen by the switches of 79 become the definition of 57. */
void ComposeSystemVariable57() {
  Value selection;
  seam::ComputeObjectValue(SystemVariableObject(kStatisticsSelectionVariable), selection, false);
  if (selection.kind != kArray || ValueAsArray(selection) == nullptr) return;
  std::string text;
  const int32_t n = ArrayLength(selection);
  // Switch i names statistic i (1 minimum ... 8 kurtosis); further
  // elements name nothing.
  static constexpr CatalogueItem kStatistics[] = {kStatisticName1, kStatisticName2, kStatisticName3,
                                                  kStatisticName4, kStatisticName5, kStatisticName6,
                                                  kStatisticName7, kStatisticName8};
  constexpr int32_t kSwitches = static_cast<int32_t>(sizeof kStatistics / sizeof kStatistics[0]);
  bool chosen = false;
  for (int32_t i = 1; i <= n && i <= kSwitches; ++i) {
    const Value *e = ArrayValueElement(selection, i);
    if (e == nullptr || e->kind != kNumber) continue;
    /* NaN chooses nothing, as it selects no statistic of the table. */
    const double flag = ValueAsNumber(*e);
    if (flag == 0.0 || std::isnan(flag)) continue;
    text += LoadListString(chosen ? kStatisticsListSeparator : kStatisticsListOpen);
    text += LoadListString(kStatistics[i - 1]);
    chosen = true;
  }
  if (!chosen) return;
  text += LoadListString(kStatisticsListClose);
  SetTextAttribute(SystemVariableObject(kStatisticsDefinitionVariable), kAttrDefinitionText,
                   TexFromChars(text.data(), static_cast<int32_t>(text.size())));
}

/* The value a save writes: for the numbers that take a fraction the value
** as set, an infinity or NaN included (the stored whole number would
** change it across a save and a read), else the stored value. */
double SavedValue(int32_t n) { return InSet(n, kNonInteger) ? gTables.exact[n] : gTables.values[n]; }

/* The value as text that reads back as itself: whole numbers in full (four
** significant digits would change large ones), fractions with 15
** significant digits, the most a number literal takes without a warning;
** one fewer where the literal counts a zero after the point among them.
** A number that is not finite has no literal: the division that gives it. */
std::string SavedValueText(double value) {
  if (const std::string_view division = NonFiniteNumberExpression(value); !division.empty())
    return std::string(division);
  if (value == std::trunc(value) && std::fabs(value) <= 2147483647.0) {
    PStr255 digits;
    LongToPStr(static_cast<int32_t>(value), digits);
    return std::string(digits.View());
  }
  char text[32];
  auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::general, kLiteralDigits);
  const int32_t excess = LiteralDigitCount(std::string_view(text, printed.ptr - text)) - kLiteralDigits;
  if (excess > 0)
    printed = std::to_chars(text, text + sizeof text, value, std::chars_format::general, kLiteralDigits - excess);
  return std::string(text, printed.ptr);
}

/* ---- hooks ---- */
bool NotXml() { return false; }
void NoXmlElement(ObjectId, std::string_view) {}
/* The Time index's section of a model file. Time is a system object, so
** the writers' walk over the modules never reaches it: without this its
** definition would be lost on every save. XML writes the object's element;
** text writes its definition and its title, units and description as
** statements, which read back as any object's do. */
void WriteTimeAttributeLine(ObjectId time, int32_t n) {
  if (AttributeAsText(time, n).Length() == 0) return;
  AppendBuiltinName(kClassAttribute, n, 0);
  WriteString(" ");
  AppendObjectName(time, 0);
  WriteString(": ");
  PrintAttribute(time, n, 0);
  EndOutputLine();
}

/* Time's Domain or Statedata (n is 32 or 64) as given, as the XML element
** keeps it, its numbers with every digit a literal keeps. */
void WriteTimeListLine(ObjectId time, int32_t n) {
  const int32_t given = AttributeReadAs(time, n);
  const Value v = GetAttributeCopy(time, given);
  if (v.kind == kEmpty || (v.kind == kText && TexOfValue(v).IsEmpty())) return;
  AppendBuiltinName(kClassAttribute, n, 0);
  WriteString(" ");
  AppendObjectName(time, 0);
  WriteString(": ");
  Tex text;
  {
    StoredValuePrinting inFull;
    OutputCapture capture(text);
    PrintAttributeForFile(time, given);
  }
  WriteTextField(text, 0, false, true);
  EndOutputLine();
}

void SaveTimeIndexDefinition(bool xml) {
  const ObjectId time = TimeIndexOid();
  if (time == 0) return;
  if (xml) {
    // Only a writer that is really open can take the element.
    if (TheModelXmlHooks().isWritingXml()) TheModelXmlHooks().writeObject(time, 1);
    return;
  }
  /* The text decides, as for every object a model file holds: a definition
  ** typed into a file being read is installed only once the read ends, and
  ** a save the same file makes before then must still write it. */
  if (!GetTextAttribute(time, kAttrDefinitionText).IsEmpty()) {
    EndOutputLine();
    WriteCatalogue(kTimeDefinitionHeading);
    EndOutputLine();
    AppendObjectName(time, 0);
    WriteCatalogue(kSysvarValueJoin);
    PrintAttribute(time, kAttrDefinitionText, 0);
    EndOutputLine();
    for (int32_t n : {kAttrTitle, kAttrUnits, kAttrDescription}) WriteTimeAttributeLine(time, n);
    for (int32_t n : {kAttrStoredResultText, kAttrElementList}) WriteTimeListLine(time, n);
  }
  EndOutputLine();
}

const SystemVariableHooks kDefaultHooks = {
    /* The change upkeep belongs to this layer: its own rechecks. */
    .recheckAllDefinitions = RecheckAllDefinitions,
    .recheckAllResults = RecheckAllResults,
    .isWritingXml = NotXml,
    .writeXmlSystemVariable = NoXmlElement,
    .saveTimeIndexDefinition = SaveTimeIndexDefinition,
};
SystemVariableHooks gHooks = kDefaultHooks;

/* True when the object's value is an array over the object itself. */
bool IsSelfIndexedList(ObjectId object) {
  Value value;
  seam::ComputeObjectValue(object, value, false);
  return value.kind == kArray && ValueAsArray(value) != nullptr && ArrayKind(value) == kByIndex &&
         ArrayIndexOid(value) == object;
}

}  // namespace

SystemVariableHooks InstallSystemVariableHooks(const SystemVariableHooks &hooks) {
  const SystemVariableHooks previous = gHooks;
  gHooks = hooks;
  FillDefault(gHooks.recheckAllDefinitions, kDefaultHooks.recheckAllDefinitions);
  FillDefault(gHooks.recheckAllResults, kDefaultHooks.recheckAllResults);
  FillDefault(gHooks.isWritingXml, kDefaultHooks.isWritingXml);
  FillDefault(gHooks.writeXmlSystemVariable, kDefaultHooks.writeXmlSystemVariable);
  FillDefault(gHooks.saveTimeIndexDefinition, kDefaultHooks.saveTimeIndexDefinition);
  return previous;
}
void ResetSystemVariableHooks() { gHooks = kDefaultHooks; }

void ClearSystemVariables() { gTables = Tables{}; }

/* ---- option flags ---- */

void InitOptionFlags() { gTables.optionFlags = (1u << 5) | (1u << 6); }
void SetOptionFlag(int32_t bit, bool on) {
  if (bit < 0 || bit > 7) return;
  if (on)
    gTables.optionFlags = static_cast<uint8_t>(gTables.optionFlags | (1u << bit));
  else
    gTables.optionFlags = static_cast<uint8_t>(gTables.optionFlags & ~(1u << bit));
}
bool TestOptionFlag(int32_t bit) { return bit >= 0 && bit <= 7 && (gTables.optionFlags & (1u << bit)) != 0; }
uint8_t OptionFlags() { return gTables.optionFlags; }

void SetOptionFlagViaSystemVariable(int32_t bit, bool on) {
  int32_t value = gTables.values[kOptionWordVariable];
  const int32_t weight = bit >= 0 && bit <= 6 ? kOptionWeights[bit] : 0;
  const bool set = TestOptionFlag(bit);
  if (set && !on) value -= weight;
  if (!set && on) value += weight;
  if (HasErrorClass(MessageClass::ResourceError)) {
    /* A definition change would run the evaluator while memory is short. */
    gTables.values[kOptionWordVariable] = value;
    SetOptionFlag(bit, on);
    return;
  }
  PStr255 text;
  LongToPStr(value, text);
  SetSystemVariableDefinition(kOptionWordVariable, text);
}

/* ---- definition ---- */

NameText SystemVariableName(int32_t item) {
  return NameTextFromPStr255(PStrFrom(LoadListString(kSystemVariableNamesList, static_cast<uint16_t>(item))));
}

void DefineSystemVariable(int32_t number, const NameText &name, int32_t defaultValue, int32_t maximum) {
  if (!ValidNumber(number)) return;
  gTables.defaults[number] = defaultValue;
  gTables.maxima[number] = maximum;
  const ObjectId id = CreateSystemVariableObject(name, kClassSystemVariable, number);
  if (id == 0 || InSet(number, kList)) return;
  SetTextAttribute(id, kAttrDefinitionText, IntegerText(defaultValue));
  /* The text's value is the default: store it now, so the engine runs on
  ** its defaults even before the change upkeep applies definitions. */
  double value = defaultValue;
  SetSystemVariable(id, value);
}

void BuildSystemVariableSets() {
  for (const Row &row : kRows) {
    if (row.number == kVersionVariable) continue;
    int32_t defaultValue = row.defaultValue;
    if (defaultValue == kPageFileInUse) {
      int64_t total = 0, used = 0, available = 0, usedAgain = 0;
      QueryMemoryStatus(total, used, available, usedAgain);
      const int64_t inUse = total - available;
      defaultValue = inUse > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                 : static_cast<int32_t>(inUse < 0 ? 0 : inUse);
    }
    NameText name;
    if (row.fixedName != nullptr)
      name.Assign(row.fixedName);
    else
      name = SystemVariableName(row.nameItem);
    DefineSystemVariable(row.number, name, defaultValue, row.maximum);
  }
  DefineVersionVariable();
  SetSysvar63Object(SystemVariableObject(63));
}

void DefineSampleIndex() {
  const ObjectId run = SystemVariableObject(kRunSystemVariable);
  const Row *size = RowOf(kSampleSizeSystemVariable);
  if (run == 0 || size == nullptr) return;
  /* The name as the catalogue spells it: the text is what users see as
  ** Run's definition. */
  std::string text = "1..";
  text += LoadListString(kSystemVariableNamesList, size->nameItem);
  SetTextAttribute(run, kAttrDefinitionText, TexFromCString(text.c_str()));
}

int32_t ParseVersionNumber(const char *text, int16_t &position, int16_t length) {
  int32_t value = 0;
  int16_t p = static_cast<int16_t>(position + 1);
  if (p >= length) {
    position = length;
    return 0;
  }
  while (p < length && text[p] != '.' && text[p] != '\0') {
    if (text[p] >= '0' && text[p] <= '9' && value < 100000000) value = value * 10 + (text[p] - '0');
    ++p;
  }
  position = p;
  return value;
}

void DefineVersionVariable() {
  const std::string version = VersionText();
  int32_t major = 0, minor = 0, release = 0;
  if (!version.empty()) {
    const int16_t length = static_cast<int16_t>(version.size() > 255 ? 255 : version.size());
    int16_t position = -1;
    major = ParseVersionNumber(version.c_str(), position, length);
    minor = ParseVersionNumber(version.c_str(), position, length);
    release = ParseVersionNumber(version.c_str(), position, length);
  }
  const int32_t number = 10000 * major + 100 * minor + release;
  DefineSystemVariable(kVersionVariable, SystemVariableName(kVersionVariable), number, number);
  const ObjectId id = SystemVariableObject(kVersionVariable);
  if (id == 0) return;
  SetTextAttribute(id, kAttrDescription, TexFromCString("The version of Quorvel currently running."));
  SetTextAttribute(id, kAttrTitle, TexFromCString("QuorvelVersion"));
  Value versionValue;
  versionValue.SetNumber(number);
  SetAttribute(id, kAttrDefinition, versionValue);
  static constexpr int32_t kAttrNumberFormat = 63;
  SetTextAttribute(id, kAttrNumberFormat, TexFromCString("1,l,4,2,0,0"));
}

/* ---- values ---- */

int32_t GetSystemVariable(int32_t number) { return ValidNumber(number) ? gTables.values[number] : 0; }
int32_t SystemVariableDefault(int32_t number) { return ValidNumber(number) ? gTables.defaults[number] : 0; }
int32_t SystemVariableMaximum(int32_t number) { return ValidNumber(number) ? gTables.maxima[number] : 0; }

ObjectId SystemVariableObject(int32_t number) {
  if (!ValidNumber(number)) return 0;
  const ObjectId id = BuiltinOid(kClassSystemVariable, number);
  return TheObjectMap().IsUsed(id) ? id : 0;
}

bool HoldsListValue(int32_t number) { return InSet(number, kList); }

bool IsSystemVariableObject(ObjectId id) { return ObjectClass(id) == kClassSystemVariable; }

void SetSystemVariable(ObjectId object, double &value) {
  const int32_t n = SystemVariableNumberOf(object);
  if (!ValidNumber(n)) return;
  const int32_t rounded = RoundedInt32(value);
  gTables.values[n] = rounded;
  gTables.exact[n] = value;
  const Row *row = RowOf(n);
  switch (row != nullptr ? row->effect : Effect::kTruncate) {
    case Effect::kRefreshResults: RefreshVariableResults(); break;
    case Effect::kRounded: break;
    case Effect::kOptionWord: RebuildOptionFlags(rounded); break;
    case Effect::kLookupMode: seam::SetIdentifierLookupMode(rounded == 0 ? 2 : 0); break;
    case Effect::kMemoryHook: OnSystemVariableNumber(rounded); break;
    case Effect::kRecheckDefinitions: gHooks.recheckAllDefinitions(); break;
    case Effect::kRecheckResults: gHooks.recheckAllResults(); break;
    case Effect::kRandomSeed:
      RefreshVariableResults();
      SetRandomSeed(value);
      break;
    case Effect::kHostToggle: OnSystemVariableToggled(rounded == 0, rounded == 1); break;
    case Effect::kUniformGenerator:
      RefreshVariableResults();
      SelectUniformGenerator(value);
      break;
    case Effect::kComposeStatistics:
      /* The selection drives every statistics table, which no definition
      ** names: results computed under the old one are dropped. */
      ComposeSystemVariable57();
      RefreshVariableResults();
      break;
    case Effect::kTruncate: gTables.values[n] = ClampToInt32(std::trunc(value)); break;
  }
}

void SetSystemVariableNumber(int32_t number, double value) {
  const ObjectId id = SystemVariableObject(number);
  if (id != 0) SetSystemVariable(id, value);
}

void SetSystemVariableDefinition(int32_t number, const PStr255 &text) {
  const ObjectId id = SystemVariableObject(number);
  if (id != 0) SetTextAttribute(id, kAttrDefinitionText, TexFromPStr255(text));
}

int32_t ExchangeSystemVariable41(int32_t value) {
  const int32_t previous = gTables.values[kValueTextStyleVariable];
  SetSystemVariableNumber(kValueTextStyleVariable, value);
  return previous;
}

bool AssignSystemVariable(ObjectId object, double value) {
  const int32_t n = SystemVariableNumberOf(object);
  if (!ValidNumber(n)) return false;
  if (InSet(n, kList)) {
    const bool list = IsSelfIndexedList(object);
    if (!list) {
      WriteCatalogue(kSysvarCheckLead);
      AppendObjectName(object, 0);
      WriteCatalogue(kSysvarCheckMiddle);
      WriteCatalogue(kSysvarNotSelfList);
      EndOutputLine();
    }
    double none = -1.0;
    SetSystemVariable(object, none);
    return list;
  }
  const bool nonInteger = InSet(n, kNonInteger);
  bool accept = n == 63 || n == 80 || n == kVersionVariable;
  if (!accept) {
    const bool whole = !std::isnan(value) && std::fabs(value) <= 2147483000.0 && NearlyEqual(value, RoundHalfAway(value));
    const int32_t maximum = gTables.maxima[n];
    if (whole || nonInteger) accept = maximum < 0 || (value >= 0.0 && value <= maximum);
  }
  if (accept) {
    SetSystemVariable(object, value);
    return true;
  }
  WriteCatalogue(kSysvarCheckLead);
  AppendObjectName(object, 0);
  WriteCatalogue(kSysvarCheckMiddle);
  if (!nonInteger) WriteCatalogue(kSysvarRejectInteger);
  WriteCatalogue(kSysvarRejectRange);
  if (gTables.maxima[n] < 0) {
    WriteCatalogue(kSysvarRejectNoMaximum);
  } else {
    PStr255 digits;
    LongToPStr(gTables.maxima[n], digits);
    WriteString(digits.View());
    WriteCatalogue(kSysvarRejectTail);
  }
  EndOutputLine();
  return false;
}

void RestoreHeldDefinition(ObjectId object) {
  const int32_t n = SystemVariableNumberOf(object);
  if (!ValidNumber(n) || InSet(n, kList)) return;
  /* The held value as set: a fraction that the number takes stays whole. */
  const std::string text = SavedValueText(SavedValue(n));
  SetTextAttribute(object, kAttrDefinitionText, TexFromChars(text.data(), static_cast<int32_t>(text.size())));
}

/* The Time index belongs to the model that defined it: it is saved with
** that model, so a definition (and the texts saved with it) kept past the
** model's close would become part of the next model, which would compute
** its dynamic variables over it and write it into its own file. The index
** goes back to no definition, as at engine start; a start-up file that
** defines it does so again when it is read after the reset. */
namespace {
void ForgetTimeIndexDefinition() {
  const ObjectId time = SystemVariableObject(kTimeIndexVariable);
  if (time == 0) return;
  // No model is left to ask about an index without a definition.
  const bool confirmations = ConfirmationsEnabled();
  SetConfirmationsEnabled(false);
  for (int32_t n : {kAttrDefinitionText, kAttrTitle, kAttrUnits, kAttrDescription})
    if (!GetTextAttribute(time, n).IsEmpty()) SetTextAttribute(time, n, Tex());
  SetConfirmationsEnabled(confirmations);
}
}  // namespace

void ResetSystemVariablesToDefaults() {
  for (int32_t n = 0; n < kSystemVariableCount; ++n) {
    if (InSet(n, kList) || n == kVersionVariable || n == 91) continue;
    const ObjectId id = SystemVariableObject(n);
    if (id != 0) SetTextAttribute(id, kAttrDefinitionText, IntegerText(gTables.defaults[n]));
  }
  ForgetTimeIndexDefinition();
  const bool bit5 = TestOptionFlag(kOfferUnknownNamesOption);
  SetOptionFlag(kOfferUnknownNamesOption, false);
  // The reload is the engine's own business: no notes of the file it reads.
  const bool quietFiles = TestOptionFlag(kQuietFilesOption);
  SetOptionFlag(kQuietFilesOption, true);
  LoadStartupModel();
  SetOptionFlag(kQuietFilesOption, quietFiles);
  ReinstallPendingDefinitions(false);
  SetOptionFlag(kOfferUnknownNamesOption, bit5);
}

void SaveSystemVariables() {
  const bool xml = gHooks.isWritingXml();
  if (!xml) {
    EndOutputLine();
    WriteCatalogue(kSysvarListHeading);
    EndOutputLine();
  }
  for (int32_t n = 1; n < kSystemVariableCount; ++n) {
    const double value = SavedValue(n);
    const bool saved = InSet(n, kAlwaysSaved) || (InSet(n, kSavedIfChanged) && value != gTables.defaults[n]);
    const ObjectId id = SystemVariableObject(n);
    if (!saved || id == 0) continue;
    const std::string text = SavedValueText(value);
    if (xml) {
      gHooks.writeXmlSystemVariable(id, text);
    } else {
      AppendBuiltinName(kClassSystemVariable, n, 0);
      WriteCatalogue(kSysvarValueJoin);
      WriteString(text);
      EndOutputLine();
    }
  }
  if (!xml) EndOutputLine();
  gHooks.saveTimeIndexDefinition(xml);
}

bool ModelFileHoldsSystemVariable(ObjectId object) {
  if (!IsSystemVariableObject(object)) return false;
  const int32_t n = SystemVariableNumberOf(object);
  return n == kTimeIndexVariable || (ValidNumber(n) && (InSet(n, kAlwaysSaved) || InSet(n, kSavedIfChanged)));
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "SystemVariableHooks", &gHooks, &kDefaultHooks, sizeof(SystemVariableHooks),
    {
     VOSK_OWNED_SLOT(SystemVariableHooks, recheckAllDefinitions),
     VOSK_OWNED_SLOT(SystemVariableHooks, recheckAllResults),
     VOSK_SERVICE_SLOT(SystemVariableHooks, isWritingXml),
     VOSK_SERVICE_SLOT(SystemVariableHooks, writeXmlSystemVariable),
     VOSK_OWNED_SLOT(SystemVariableHooks, saveTimeIndexDefinition),
    });
}  // namespace
}  // namespace vosk
