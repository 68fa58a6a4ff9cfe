// model_file_round_trip_test.cpp - models saved through the C API as text
// or XML model files, closed, opened again and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "functions/array/integer_sequences.h"
#include "objects/attribute_declarations.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/class_categories.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/object_names.h"
#include "runtime/system_services.h"
#include "runtime/value.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// Dates as the C library writes them ("Mon Dec 14 20:28:21 2026") become
// DATE: the shape is checked character by character.
std::string MaskDates(const std::string &text) {
  static const char kShape[] = "Aaa Aaa _9 99:99:99 9999";  // A upper, a lower, 9 digit, _ blank or digit
  const size_t n = sizeof kShape - 1;
  auto fits = [&](size_t at) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[at + i]);
      switch (kShape[i]) {
        case 'A': if (!std::isupper(c)) return false; break;
        case 'a': if (!std::islower(c)) return false; break;
        case '9': if (!std::isdigit(c)) return false; break;
        case '_': if (c != ' ' && !std::isdigit(c)) return false; break;
        default: if (c != static_cast<unsigned char>(kShape[i])) return false;
      }
    }
    return true;
  };
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    if (at + n <= text.size() && fits(at)) {
      out += "DATE";
      at += n;
    } else {
      out += text[at++];
    }
  }
  return out;
}

// Whole-word occurrences of word become mask.
std::string MaskWord(const std::string &text, const std::string &word, const std::string &mask) {
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const bool starts = text.compare(at, word.size(), word) == 0 && (at == 0 || !isWordChar(text[at - 1])) &&
                        (at + word.size() == text.size() || !isWordChar(text[at + word.size()]));
    if (starts) {
      out += mask;
      at += word.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}


constexpr int32_t kSampleSize = 2;

// The model every round trip saves: variables with multi-line texts, a
// function with parameters, an index, a module inside the model, a user
// attribute; the test adds a changed askattribute setting.
constexpr const char *kModelStatements =
    "Attribute Owner\n"
    "Variable Sales\nTitle: Sales\nUnits: $\nOwner: Ann\nDefinition: 12 * 3\n"
    "Description: first line~\nsecond line\n"
    "Function Grow(a, b)\nTitle: Growth\n"
    "Index Quarter\nTitle: Quarters\nDefinition: [1, 2, 3, 4]\n"
    "Module Costs\nTitle: Cost side\n"
    "Variable Rent\nUnits: $/month\nDefinition: Sales / 4 + 1\n"
    "Close Costs\n"
    "Variable Margin\nDefinition: Sales - Rent\n";

const char *const kObjects[] = {"Sales", "Grow", "Quarter", "Costs", "Rent", "Margin", "Owner"};
const char *const kAttributes[] = {"Title", "Units", "Description", "Owner", "Argumentnames", "Definition"};
const char *const kComputed[] = {"Sales", "Quarter", "Rent", "Margin"};

// A computed value as text: numbers, and lists of them.
std::string ValueText(const Value &value) {
  if (value.kind == kNumber) return std::to_string(ValueAsNumber(value));
  if (value.kind != kArray) return "kind " + std::to_string(value.kind);
  std::string text = "[";
  for (int32_t i = 1; i <= ArrayLength(value); ++i) text += ValueText(*ArrayValueElement(value, i)) + " ";
  return text + "]";
}

// An attribute that indexes are not asked for by default.
int32_t AskedAttribute() {
  int32_t n = 11;
  while (DefaultAskAttributeSet(kClassIndex).Contains(n)) ++n;
  return n;
}

ObjectId Named(const char *text) {
  NameText name;
  name.Assign(text);
  return FindObjectByName(UppercaseNameText(name));
}

// Everything a round trip must keep, one line per object and attribute.
std::string Snapshot(void *handle) {
  std::string text;
  for (const char *object : kObjects) {
    ObjectId id = Named(object);
    text += std::string(object) + " class " + std::to_string(ObjectClass(id)) + " in " +
            std::string(ObjectIdentifierText(ParentModule(id)).View()) + "\n";
    for (const char *attribute : kAttributes) {
      char buffer[1024] = {};
      int32_t n = QuorvelEngine_GetAtt(handle, object, attribute, buffer, sizeof buffer);
      if (n > 0) text += std::string("  ") + attribute + ": " + std::string(buffer, static_cast<size_t>(n)).c_str() + "\n";
    }
  }
  for (const char *object : kComputed) {
    Value value;
    ComputeObjectValue(Named(object), value, false);
    text += std::string(object) + " = " + ValueText(value) + "\n";
  }
  text += "asked for indexes " + std::to_string(AskAttributeSet(kClassIndex).Contains(AskedAttribute())) + "\n";
  text += "sample size " + std::to_string(GetSystemVariable(kSampleSize)) + "\n";
  return text;
}

class ModelFileRoundTripTest : public test::HostApiTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  // Runs statements from a script file.
  void Run(const std::string &statements) {
    std::string path = home_.WriteFile("statements.vsk", statements).string();
    EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, path.c_str())) << statements << "\n" << Drain();
    Drain();
  }
  static std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A new model whose file is `name` in the home folder, XML or text.
  std::string NewModel(const char *model, const char *name, bool xml) {
    EXPECT_TRUE(QuorvelEngine_NewModel(handle_, model));
    Drain();
    std::string path = Path(name);
    std::string record = std::string("0,Model ") + model + ",2,2,0," + (xml ? "1," : "0,") + path;
    EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, model, "Fileinfo", record.c_str())) << Drain();
    Drain();
    return path;
  }
  // Saves, closes and opens the file again.
  void SaveAndReopen(const std::string &path) {
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
    Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    // Settings the engine keeps across models come back only from the file.
    SetSystemVariableNumber(kSampleSize, SystemVariableDefault(kSampleSize));
    SetAskAttribute(AskedAttribute(), kClassIndex, false);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain() << ReadWhole(path);
    Drain();
  }
};

TEST_P(ModelFileRoundTripTest, ModelReadsBackWithTheSameObjectsAndAttributes) {
  std::string path = NewModel("Budget", GetParam() ? "budget.xml" : "budget.qel", GetParam());
  Run(kModelStatements);
  SetAskAttribute(AskedAttribute(), kClassIndex, true);
  // A large integer is saved in full, not to four significant digits.
  SetSystemVariableNumber(kSampleSize, 1000000);
  std::string before = Snapshot(handle_);
  EXPECT_NE(before.find("Costs class 11 in Budget\n"), std::string::npos) << before;
  EXPECT_NE(before.find("Rent class 17 in Costs\n"), std::string::npos) << before;
  EXPECT_NE(before.find("Margin class 17 in Budget\n"), std::string::npos) << before;
  EXPECT_NE(before.find("Rent = 10.0"), std::string::npos) << before;
  EXPECT_NE(before.find("Quarter = [1.0"), std::string::npos) << before;
  EXPECT_NE(before.find("asked for indexes 1"), std::string::npos) << before;
  SaveAndReopen(path);
  std::string file = ReadWhole(path);
  EXPECT_EQ(file.rfind(GetParam() ? "<?xml" : "{ Written by ", 0), 0u) << file;
  EXPECT_EQ(Snapshot(handle_), before) << file;
  EXPECT_NE(file.find(GetParam() ? "<definition>1000000</definition>" : ": 1000000\r\n"), std::string::npos) << file;
}

// Texts that model files must carry exactly: quotes, "~" runs in every
// arrangement (odd runs before a line end and at the end, and "~" before a
// blank among them), line ends, tabs, 8-bit bytes and a line long enough
// to wrap.
const char *const kAwkwardTexts[] = {
    "it's \"quoted\"",
    "a~b",
    "a~~b~~~c~~~~d",
    "~~",
    "ends~~\rnext~~~~\rlast",
    "x~~y and end~",
    "t~",
    "a~\rb",
    "odd~~~\rrun~~~",
    "guard~ \rthen~ ~\rend~ ~",
    "two\rlines",
    "tab\there",
    "caf\xE9 \x80\xFF",
    "<tag> & {braces} | pipe",
    "a long line of text that goes on and on well past the seventy columns of a model file line",
};

std::string VName(size_t i) {
  std::string name = "V";
  name.append(std::to_string(i));
  return name;
}

TEST_P(ModelFileRoundTripTest, AwkwardTextsReadBackExactly) {
  std::string path = NewModel("Texts", GetParam() ? "texts.xml" : "texts.qel", GetParam());
  std::string statements;
  for (size_t i = 0; i < std::size(kAwkwardTexts); ++i) statements.append("Variable ").append(VName(i)).append("\n");
  Run(statements);
  for (size_t i = 0; i < std::size(kAwkwardTexts); ++i)
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, VName(i).c_str(), "Description", kAwkwardTexts[i]))
        << Drain();
  Drain();
  SaveAndReopen(path);
  std::string file = ReadWhole(path);
  for (size_t i = 0; i < std::size(kAwkwardTexts); ++i) {
    char buffer[512] = {};
    int32_t n = QuorvelEngine_GetAtt(handle_, VName(i).c_str(), "Description", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0).c_str(), std::string(kAwkwardTexts[i]))
        << file;
  }
}

// A model that came from an obfuscated stream is saved as text with the
// obfuscated header, whatever its record says, and reads back the same.
TEST_F(ModelFileRoundTripTest, ObfuscatedModelIsSavedScrambledAndReadsBack) {
  std::string path = NewModel("Secret", "secret.xml", true);
  Run(kModelStatements);
  std::string before = Snapshot(handle_);
  SetObfuscationFlag(true);
  SaveAndReopen(path);
  std::string file = ReadWhole(path);
  size_t marker = file.find("OBFUSCATED\r");
  ASSERT_NE(marker, std::string::npos) << file;
  EXPECT_EQ(file.rfind("{ Written by ", 0), 0u) << file;
  std::string key = file.substr(marker + 11, 8);
  for (char c : key) EXPECT_TRUE(c >= 'A' && c <= 'P') << key;
  EXPECT_EQ(file.substr(marker + 19, 4), "V2.0");
  EXPECT_EQ(file.find("Sales", marker), std::string::npos) << "the body is scrambled";
  EXPECT_EQ(Snapshot(handle_), before) << file;
  EXPECT_TRUE(ObfuscationFlag()) << "a model read obfuscated stays obfuscated";
}

// A linked module lives in its own file: the model refers to it by its
// record and reopening the model reads that file again.
TEST_P(ModelFileRoundTripTest, LinkedModuleIsReadAgainFromItsOwnFile) {
  std::string path = NewModel("Host", GetParam() ? "host.xml" : "host.qel", GetParam());
  // Saved once, the model's file is the one in use: a linked module's record
  // is relative to it.
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  Run("Linkmodule Lib\nTitle: Shared\nDescription: kept in the host\nVariable Konst\nTitle: constant\nClose Lib\n");
  std::string libPath = Path(GetParam() ? "lib.xml" : "lib.qel");
  std::string record = std::string("0,Linkmodule Lib,2,2,0,") + (GetParam() ? "1," : "0,") + libPath;
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Lib", "Fileinfo", record.c_str())) << Drain();
  // A host saving a module file marks it changed first; statements read
  // from a file are not tracked.
  DocumentNoteChange(Named("Lib"));
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lib", libPath.c_str())) << Drain();
  Drain();
  SaveAndReopen(path);
  std::string file = ReadWhole(path);
  EXPECT_EQ(file.find("Konst"), std::string::npos) << "the module's contents stay in its file";
  char buffer[256] = {};
  EXPECT_GT(QuorvelEngine_GetAtt(handle_, "Konst", "Title", buffer, sizeof buffer), 0) << Drain();
  EXPECT_STREQ(buffer, "constant");
  EXPECT_GT(QuorvelEngine_GetAtt(handle_, "Lib", "Title", buffer, sizeof buffer), 0) << Drain();
  EXPECT_STREQ(buffer, "Shared");
  EXPECT_EQ(std::string(ObjectIdentifierText(ParentModule(Named("Konst"))).View()), "Lib");
}

// A small model saved in each format matches its golden file byte for byte
// once the user name, the dates and the home folder are masked, so that any
// change of layout shows.
TEST_P(ModelFileRoundTripTest, SavedFileMatchesItsGoldenFile) {
  const char *name = GetParam() ? "golden.xml" : "golden.qel";
  std::string path = NewModel("Golden", name, GetParam());
  Run(kModelStatements);
  SetAskAttribute(AskedAttribute(), kClassIndex, true);
  SetSystemVariableNumber(kSampleSize, 1000000);
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  Drain();
  std::string file = ReadWhole(path);
  PStr255 user;
  CurrentUserName(user);
  std::string home = home_.path().string();
  // The model's own record holds its path with backslashes.
  std::string recorded = home;
  std::replace(recorded.begin(), recorded.end(), '/', '\\');
  for (const std::string &folder : {home, recorded})
    for (size_t at = file.find(folder); at != std::string::npos; at = file.find(folder))
      file.replace(at, folder.size(), "HOME");
  file = MaskDates(file);
  if (user.Length() > 0) file = MaskWord(file, std::string(user.View()), "USER");
  std::string golden = ReadWhole(std::string(VOSK_TEST_SOURCE_DIR) + "/tests/scripts_units/golden/" + name);
  EXPECT_EQ(file, golden);
  // Set VOSK_WRITE_GOLDEN to write a changed layout back as the new golden file.
  if (getenv("VOSK_WRITE_GOLDEN") != nullptr)
    std::ofstream(std::string(VOSK_TEST_SOURCE_DIR) + "/tests/scripts_units/golden/" + name, std::ios::binary) << file;
}

// With results saved (system variable 54 at 2) a computed variable gets a
// value line after its other lines and one never evaluated none (a
// constant would not do: installing it after the read computes it); an index
// whose stored list is over itself is written (as a plain list) and keeps
// its own index in memory.
TEST_F(ModelFileRoundTripTest, ResultsAndSelfIndexedListsInATextFile) {
  constexpr int32_t kSaveResults = 54;
  constexpr int32_t kAttrDomain = 32;
  std::string path = NewModel("Outcome", "outcome.qel", false);
  Run("Variable Done\nDefinition: 2 + 3\nVariable Never\nDefinition: Done + 2\nIndex Steps\n");
  Value five;
  ComputeObjectValue(Named("Done"), five, false);
  ObjectId steps = Named("Steps");
  Value list;
  MakeIntegerSequence(1, 3, list);
  SetArrayIndex(list, steps);
  SetAttribute(steps, kAttrDomain, list);
  SetSystemVariableNumber(kSaveResults, 2);
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  Drain();
  SetSystemVariableNumber(kSaveResults, 0);
  std::string file = ReadWhole(path);
  EXPECT_NE(file.find("Definition: 2 + 3\r\nValue: 5\r\n\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("Definition: Done + 2\r\nValue"), std::string::npos) << file;
  EXPECT_NE(file.find("Index Steps\r\nDomain: "), std::string::npos) << file;
  Value kept;
  GetAttribute(steps, kAttrDomain, kept);
  ASSERT_EQ(kept.kind, kArray);
  EXPECT_EQ(ArrayIndexOid(kept), steps);
}

// A table result spans several lines; the file must open again without a
// fault (a line of the table read as a statement of its own).
TEST_P(ModelFileRoundTripTest, TableResultsOpenAgainWithoutFaults) {
  constexpr int32_t kSaveResults = 54;
  std::string path = NewModel("Tables", GetParam() ? "tables.xml" : "tables.qel", GetParam());
  Run("Variable Cells\nDefinition: Table(Years)(1, 2, 3)\nIndex Years\nDefinition: 2020..2022\n"
      "Variable Steps\nDefinition: Dynamic(1, Steps[Time - 1] * 2)\nTime := 1..3\n");
  for (const char *name : {"Cells", "Steps"}) {
    Value computed;
    ComputeObjectValue(Named(name), computed, false);
  }
  SetSystemVariableNumber(kSaveResults, 2);
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  Drain();
  const std::string first = ReadWhole(path);
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  const std::string opened = Drain();
  SetSystemVariableNumber(kSaveResults, 0);
  EXPECT_EQ(opened.find("error"), std::string::npos) << opened << first;
}

INSTANTIATE_TEST_SUITE_P(TextAndXml, ModelFileRoundTripTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Xml" : "Text"; });

}  // namespace
}  // namespace vosk
