// Tests of the system variables: the state engine start leaves, setting
// values with their side effects, checking computed values, resetting,
// saving, the option flags and the seams the other layers read them through.
#include "objects/system_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "functions/probability/sampler_services.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_services.h"
#include "runtime/format_services.h"
#include "runtime/object_names.h"
#include "runtime/sampler_seed.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex_services.h"
#include "runtime/uniform_random.h"
#include "runtime/value.h"
#include "scripts/channel_services.h"
#include "support/engine_start_fixture.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;

// Reads the definition as text, which is kept apart from the number GetSystemVariable returns. The
// two can differ, so the tests check whichever one an operation is meant to change.
std::string DefinitionText(int32_t n) {
  return std::string(TexOfValue(GetAttributeCopy(SystemVariableObject(n), kAttrDefinitionText)).View());
}
std::string Identifier(int32_t n) { return std::string(ObjectIdentifierText(SystemVariableObject(n)).View()); }

// Stores a value without the acceptance check of AssignSystemVariable: 1e12 for variable 4 is
// stored as the largest int32, though an assignment of 126 is refused.
void Set(int32_t n, double x) {
  double value = x;
  SetSystemVariable(SystemVariableObject(n), value);
}

// Records what the side effects call.
struct Calls {
  std::vector<int16_t> lookupModes;
  int definitionsRechecked = 0;
  int resultsRechecked = 0;
  std::vector<int32_t> xmlNumbers;
  // Tests must fill this before the call under test, since the service reads it at the moment it
  // is asked.
  Value computed;  // what ComputeObjectValue answers
};
// The installed services are lambdas without captures, so they reach the running test's record
// through this pointer. It is valid only between SetUp and TearDown.
Calls *gCalls = nullptr;

class SystemVariablesTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    gCalls = &calls_;
    // Starts from the services already installed and replaces two of them, so the rest keep
    // working as the engine start left them.
    ObjectStoreServices services = TheObjectStoreServices();
    services.setIdentifierLookupMode = [](int16_t mode) { gCalls->lookupModes.push_back(mode); };
    services.computeObjectValue = [](ObjectId, Value &out, bool) { out = gCalls->computed; };
    (void)InstallObjectStoreServices(services);
    // Starts from empty hooks instead, so isWritingXml is unset and a save prints text until a
    // test supplies that hook.
    SystemVariableHooks hooks{};
    hooks.recheckAllDefinitions = [] { ++gCalls->definitionsRechecked; };
    hooks.recheckAllResults = [] { ++gCalls->resultsRechecked; };
    hooks.writeXmlSystemVariable = [](ObjectId id, std::string_view) {
      gCalls->xmlNumbers.push_back(SystemVariableNumberOf(id));
    };
    (void)InstallSystemVariableHooks(hooks);
    // Drops what was printed so far, because the tests compare the whole output exactly.
    TakeOutput();
  }
  void TearDown() override {
    // The value may hold an array, so it is let go before the base class takes the engine down.
    calls_.computed.Clear();
    gCalls = nullptr;
    EngineStartTest::TearDown();
  }
  Calls calls_;
};

TEST_F(SystemVariablesTest, EngineStartDefinesEveryNumberWithItsDefaultAndMaximum) {
  struct Case {
    int32_t n;
    int32_t defaultValue;
    int32_t maximum;
    const char *definition;  // nullptr: a list variable without one
  } const cases[] = {
      {0, -1, -1, nullptr},   {1, 4, 20, "4"},       {2, 100, 99999999, "100"}, {4, 80, 125, "80"},
      {6, 2, 63, "2"},        {38, -1, -1, nullptr}, {49, 99, -1, "99"},        {57, -1, -1, nullptr},
      {77, 0, 0, "0"},        {79, 0, -1, nullptr},  {89, 2, 2, "2"},           {90, 1, 1, "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    const ObjectId id = SystemVariableObject(c.n);
    // Id 0 is the answer for a number without an object, and the checks below would then say
    // nothing about the variable, so the test stops here.
    ASSERT_NE(id, 0);
    EXPECT_EQ(ObjectClass(id), kClassSystemVariable);
    EXPECT_EQ(SystemVariableDefault(c.n), c.defaultValue);
    EXPECT_EQ(SystemVariableMaximum(c.n), c.maximum);
    if (c.definition == nullptr)
      EXPECT_EQ(GetAttributeCopy(id, kAttrDefinitionText).kind, kEmpty);
    else
      EXPECT_EQ(DefinitionText(c.n), c.definition);
  }
  // Variable 38 is the Run object under that object's own id.
  EXPECT_EQ(SystemVariableObject(38), kRunObjectId);
  EXPECT_EQ(SystemVariableObject(4), 454);
  EXPECT_EQ(std::string(ObjectName(SystemVariableObject(89)).View()), "SYS_TRELK_DRIVER__");
  EXPECT_EQ(std::string(ObjectName(SystemVariableObject(2)).View()), "SAMPLESIZE");
  // These numbers have no object, so code that walks over the numbers must expect an id of 0.
  for (int32_t n : {14, 87, 88, 91}) EXPECT_EQ(SystemVariableObject(n), 0) << n;
  // The defaults are the values the engine runs on.
  EXPECT_EQ(GetSystemVariable(2), 100);
  EXPECT_EQ(GetSystemVariable(4), 80);
  // The default 99 of variable 49 reaches the sampler with its sign turned.
  EXPECT_EQ(SamplerSeed(), -99);
}

TEST_F(SystemVariablesTest, VersionVariableCarriesTheVersionNumberAndItsTexts) {
  const ObjectId id = SystemVariableObject(kVersionVariable);
  EXPECT_EQ(SystemVariableDefault(kVersionVariable), 30100);
  EXPECT_EQ(SystemVariableMaximum(kVersionVariable), 30100);
  EXPECT_EQ(GetSystemVariable(kVersionVariable), 30100);
  EXPECT_EQ(std::string(GetTextAttribute(id, kAttrTitle).View()), "QuorvelVersion");
  EXPECT_EQ(std::string(GetTextAttribute(id, kAttrDescription).View()), "The version of Quorvel currently running.");
  EXPECT_EQ(std::string(GetTextAttribute(id, 63).View()), "1,l,4,2,0,0");
  const Value definition = GetAttributeCopy(id, kAttrDefinition);
  // The definition of this variable is held as a number, not only as text; the kind must be right
  // before the value is read as one.
  ASSERT_EQ(definition.kind, kNumber);
  EXPECT_EQ(ValueAsNumber(definition), 30100);
}

TEST(VersionNumbers, ComponentsAreReadBetweenDots) {
  const char text[] = "3.12.07";
  // The position is both input and output. It starts one before the text, and each call reads from
  // the character after it and leaves it on the dot that ended the component, or on the length at
  // the end of the text. Here it goes from -1 to 1, then to the dot at 4, then to 7, and "07"
  // reads as 7.
  int16_t position = -1;
  EXPECT_EQ(ParseVersionNumber(text, position, 7), 3);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(ParseVersionNumber(text, position, 7), 12);
  EXPECT_EQ(ParseVersionNumber(text, position, 7), 7);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(ParseVersionNumber(text, position, 7), 0);  // nothing left
}

TEST_F(SystemVariablesTest, OptionWordStartsAtTwoWithOnlyBitFive) {
  // The word and the flags number their bits differently: the weight 2 in the word stands for bit
  // 5 of the flags.
  EXPECT_EQ(GetSystemVariable(kOptionWordVariable), 2);
  EXPECT_EQ(OptionFlags(), 1u << 5);
}

// Variables 4 and 33 round, with halves going away from zero (-2.5 becomes -3), while 5 cuts
// toward zero (-2.7 becomes -2). Values beyond int32 are held at its ends, and a NaN becomes the
// smallest int32.
TEST_F(SystemVariablesTest, StoredValuesRoundForSideEffectNumbersAndTruncateOthers) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t n;
    double x;
    int32_t stored;
  } const cases[] = {
      {5, 2.7, 2},     {4, 2.7, 3},        {33, -2.5, -3},          {5, -2.7, -2},
      {10, 1e12, kMax}, {10, -1e12, kMin}, {10, std::nan(""), kMin}, {4, 1e12, kMax},
  };
  for (const Case &c : cases) {
    Set(c.n, c.x);
    EXPECT_EQ(GetSystemVariable(c.n), c.stored) << c.n << " := " << c.x;
  }
}

// The word is a sum of weights: 35 is 32 + 2 + 1 and gives bits 6, 5 and 1, and 12 is 8 + 4 and
// gives bits 4 and 3.
TEST_F(SystemVariablesTest, OptionWordRebuildsTheFlagsByWeight) {
  struct Case {
    double word;
    uint8_t flags;
  } const cases[] = {
      {35, (1u << 6) | (1u << 5) | (1u << 1)},
      {16, 1u << 0},
      {12, (1u << 4) | (1u << 3)},
      {63, 0x7B},  // every mirrored bit; bit 2 has no weight
      {0, 0},
      {99, (1u << 6) | (1u << 5) | (1u << 1)},  // outside 0..63: its low six bits (35)
  };
  // The cases run on one engine state, so each word must replace all the flags: 16 after 35 leaves
  // bit 0 alone.
  for (const Case &c : cases) {
    Set(kOptionWordVariable, c.word);
    EXPECT_EQ(OptionFlags(), c.flags) << c.word;
  }
}

TEST_F(SystemVariablesTest, SideEffectsReachTheirServices) {
  Set(31, 0);
  Set(31, 1);
  // The lookup mode is not the variable's value: 0 asks for mode 2 and 1 asks for mode 0.
  EXPECT_EQ(calls_.lookupModes, (std::vector<int16_t>{2, 0}));

  // The value is rounded to 13 first, and the sampler gets the rounded number negated.
  Set(49, 12.6);
  EXPECT_EQ(SamplerSeed(), -13);
  EXPECT_EQ(GetSystemVariable(49), 13);

  Set(70, 1.9);
  EXPECT_EQ(SelectedUniformGenerator(), UniformGenerator::kCombined);
  Set(70, -1);
  EXPECT_EQ(SelectedUniformGenerator(), UniformGenerator::kMinimalStandard);

  // Both variables already stand at 1 after engine start, as the save test shows, so a set to the
  // same value still starts a recheck.
  Set(39, 1);
  Set(40, 1);
  EXPECT_EQ(calls_.definitionsRechecked, 1);
  EXPECT_EQ(calls_.resultsRechecked, 1);
}

TEST_F(SystemVariablesTest, StatisticsSwitchesComposeTheStatisticsDefinition) {
  ArrayRef switches(4, false);
  // Elements count from 1, so the even ones, 2 and 4, are switched on and their two names make up
  // the expected list.
  for (int32_t i = 1; i <= 4; ++i) switches.Body()->SetElement(i, Number(i % 2 == 0 ? 1 : 0));
  ValueFromArrayRef(calls_.computed, switches);
  // The 0 does not choose anything: the switches come from the array that computeObjectValue
  // answers.
  Set(kStatisticsSelectionVariable, 0);
  const std::string expected = LoadListString(kStatisticsListOpen) + LoadListString(kStatisticName2) +
                               LoadListString(kStatisticsListSeparator) + LoadListString(kStatisticName4) +
                               LoadListString(kStatisticsListClose);
  EXPECT_EQ(DefinitionText(kStatisticsDefinitionVariable), expected);

  // No switch on: the definition is left alone.
  ArrayRef off(2, false);
  off.Body()->SetElement(1, Number(0));
  off.Body()->SetElement(2, Number(0));
  ValueFromArrayRef(calls_.computed, off);
  Set(kStatisticsSelectionVariable, 0);
  EXPECT_EQ(DefinitionText(kStatisticsDefinitionVariable), expected);
}

// Variable 4 takes whole numbers up to 125 and refuses -1, while 10 takes -7 but not 3e9, which is
// beyond int32. A maximum of 0 is a real limit, as 77 shows. A value within a tiny distance of a
// whole number, such as 1 + 1e-13, passes as whole, and 25, 63 and 80 need not be whole.
TEST_F(SystemVariablesTest, AssignAcceptsOrRejectsByWholenessAndMaximum) {
  struct Case {
    int32_t n;
    double x;
    bool accepted;
  } const cases[] = {
      {4, 126, false}, {4, 125, true},  {4, 80.5, false}, {4, -1, false},         {25, 0.5, true},
      {10, -7, true},  {77, 1, false},  {77, 0, true},    {63, -5.5, true},       {80, 1e300, true},
      {85, 1, true},   {10, 3e9, false}, {10, 1.0 + 1e-13, true}, {10, std::nan(""), false},
  };
  for (const Case &c : cases) {
    // Read anew for each case, since accepted values stay: once 4 has taken 125, the refusal of
    // 80.5 must leave 125 and not the default 80.
    const int32_t before = GetSystemVariable(c.n);
    EXPECT_EQ(AssignSystemVariable(SystemVariableObject(c.n), c.x), c.accepted) << c.n << " := " << c.x;
    if (!c.accepted) {
      EXPECT_EQ(GetSystemVariable(c.n), before) << c.n;
    }
  }
  EXPECT_EQ(GetSystemVariable(25), 0);  // accepted, stored truncated
  // A refusal is an ordinary answer and a printed line, and leaves no class bits in the error
  // state.
  EXPECT_EQ(EngineErrorState().classBits, 0);
}

TEST_F(SystemVariablesTest, RejectionIsOnePlainLineNamingTheLimit) {
  EXPECT_FALSE(AssignSystemVariable(SystemVariableObject(4), 126));
  // The expected line is put together from the same catalogue strings the engine loads, so only
  // the limit is written out here.
  std::string expected = LoadListString(kSysvarCheckLead) + Identifier(4) + LoadListString(kSysvarCheckMiddle) +
                         LoadListString(kSysvarRejectInteger) + LoadListString(kSysvarRejectRange) + "125" +
                         LoadListString(kSysvarRejectTail) + "\r\n";
  EXPECT_EQ(TakeOutput(), expected);

  // Non-integer numbers leave out the integer clause.
  EXPECT_FALSE(AssignSystemVariable(SystemVariableObject(89), 3));
  expected = LoadListString(kSysvarCheckLead) + Identifier(89) + LoadListString(kSysvarCheckMiddle) +
             LoadListString(kSysvarRejectRange) + "2" + LoadListString(kSysvarRejectTail) + "\r\n";
  EXPECT_EQ(TakeOutput(), expected);
}

TEST_F(SystemVariablesTest, ListVariablesAcceptOnlyAListOverThemselves) {
  const ObjectId time = SystemVariableObject(kTimeSystemVariable);
  // For a list variable the check looks at the computed value: a plain number is refused, and a
  // list indexed by the variable itself is accepted.
  calls_.computed = Number(5);
  EXPECT_FALSE(AssignSystemVariable(time, 5));
  EXPECT_EQ(TakeOutput(), LoadListString(kSysvarCheckLead) + Identifier(0) + LoadListString(kSysvarCheckMiddle) +
                              LoadListString(kSysvarNotSelfList) + "\r\n");
  ArrayRef list(2, false);
  list.SetIndexOid(time);
  ValueFromArrayRef(calls_.computed, list);
  EXPECT_TRUE(AssignSystemVariable(time, 0));
  EXPECT_EQ(TakeOutput(), "");
  // Even an accepted assignment of 0 leaves the stored number of a list variable at -1.
  EXPECT_EQ(GetSystemVariable(kTimeSystemVariable), -1);
}

TEST_F(SystemVariablesTest, SaveListsAlwaysSavedAndChangedNumbersInFull) {
  // Variables 39, 40, 53 and 54 are listed although nothing has changed them; 2 and 49 join the
  // list only once they differ from their defaults, in number order and with all their digits.
  SaveSystemVariables();
  auto line = [](int32_t n, const char *value) {
    return Identifier(n) + LoadListString(kSysvarValueJoin) + value + "\r\n";
  };
  const std::string heading = "\r\n" + LoadListString(kSysvarListHeading) + "\r\n";
  // The Time index's section follows; with no definition it is one empty line.
  const std::string noTime = "\r\n";
  EXPECT_EQ(TakeOutput(), heading + line(39, "1") + line(40, "1") + line(53, "2") + line(54, "0") + "\r\n" + noTime);

  Set(2, 12345);
  Set(49, 123456);
  Set(4, 100);  // not a saved number
  SaveSystemVariables();
  EXPECT_EQ(TakeOutput(), heading + line(2, "12345") + line(39, "1") + line(40, "1") + line(49, "123456") +
                              line(53, "2") + line(54, "0") + "\r\n" + noTime);

  // Installing empty hooks hands back the current ones, so isWritingXml can be added and
  // writeXmlSystemVariable kept when they are installed again.
  SystemVariableHooks hooks = InstallSystemVariableHooks({});
  hooks.isWritingXml = [] { return true; };
  (void)InstallSystemVariableHooks(hooks);
  SaveSystemVariables();
  EXPECT_EQ(TakeOutput(), "");
  // The XML path sends the same six variables in the same order through the hook, and no text is
  // printed.
  EXPECT_EQ(calls_.xmlNumbers, (std::vector<int32_t>{2, 39, 40, 49, 53, 54}));
}

TEST_F(SystemVariablesTest, ResetWritesDefaultsBackButLeavesVersionAndLists) {
  const ObjectId version = SystemVariableObject(kVersionVariable);
  // Four definitions are moved away from their engine start state, two that the reset must restore
  // (2 and 34) and two that it must leave (the version and the list variable 57).
  SetTextAttribute(version, kAttrDefinitionText, TexFromCString("7"));
  SetTextAttribute(SystemVariableObject(57), kAttrDefinitionText, TexFromCString("[Mean]"));
  SetTextAttribute(SystemVariableObject(2), kAttrDefinitionText, TexFromCString("500"));
  SetTextAttribute(SystemVariableObject(34), kAttrDefinitionText, TexFromCString("1"));
  SetOptionFlag(5, true);
  ResetSystemVariablesToDefaults();
  EXPECT_EQ(DefinitionText(2), "100");
  EXPECT_EQ(DefinitionText(34), std::to_string(SystemVariableDefault(34)));  // in full, however large
  EXPECT_EQ(DefinitionText(kVersionVariable), "7");
  EXPECT_EQ(DefinitionText(57), "[Mean]");
  // Bit 5 is still on after the reset, in agreement with the default word 2, whose weight stands
  // for that bit.
  EXPECT_TRUE(TestOptionFlag(5));
}

TEST_F(SystemVariablesTest, OptionFlagThroughTheOptionWord) {
  // Normally the change goes through the definition text of 6, whose
  // value (34 here) is then applied.
  calls_.computed = Number(34);
  SetOptionFlagViaSystemVariable(6, true);
  EXPECT_EQ(DefinitionText(kOptionWordVariable), "34");
  EXPECT_EQ(GetSystemVariable(kOptionWordVariable), 34);
  EXPECT_TRUE(TestOptionFlag(6));
  calls_.computed = Number(99);  // would be refused, were it applied
  SetOptionFlagViaSystemVariable(5, true);  // already set: unchanged
  EXPECT_EQ(DefinitionText(kOptionWordVariable), "34");

  // While memory is short the value and the bit change directly.
  test::SetResourceErrorPending(true);
  SetOptionFlagViaSystemVariable(5, false);
  test::SetResourceErrorPending(false);
  // Clearing bit 5 takes its weight 2 off 34. The definition text stays at "34", so on this path
  // the stored number and the text part ways.
  EXPECT_EQ(GetSystemVariable(kOptionWordVariable), 32);
  EXPECT_FALSE(TestOptionFlag(5));
  EXPECT_EQ(DefinitionText(kOptionWordVariable), "34");
}

TEST_F(SystemVariablesTest, OtherLayersReadTheRealValues) {
  Set(4, 100);
  Set(50, 2);
  Set(33, 3);
  Set(2, 250);
  // Word 1 replaces the starting word 2, so bit 1 is on and bit 5 is off in the checks below.
  Set(kOptionWordVariable, 1);
  EXPECT_EQ(CurrentFormatServices().systemVariable(4), 100);
  EXPECT_EQ(CurrentTexServices().separatorVariable(), 2);
  EXPECT_EQ(Services().systemVariable(33), 3);
  EXPECT_EQ(SampleSize(), 250);
  EXPECT_EQ(seam::SystemVariableValue(4), 100.0);
  EXPECT_TRUE(seam::OptionFlag(1));
  EXPECT_TRUE(InstalledChannelServices().optionFlag(1));
  EXPECT_FALSE(InstalledChannelServices().optionFlag(5));
  // The sampler's seam also writes, and the change must show in the variable itself.
  CurrentSamplerServices().setSystemVariable(2, 300);
  EXPECT_EQ(GetSystemVariable(2), 300);
  // This seam goes through the acceptance check; 90 is whole and within the maximum of 125.
  EXPECT_TRUE(seam::AssignSystemVariable(SystemVariableObject(4), 90));
  EXPECT_EQ(GetSystemVariable(4), 90);
}

}  // namespace
}  // namespace vosk
