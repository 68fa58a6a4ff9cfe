// plugin_libraries_test.cpp - the delivered plug-in libraries with the real
// engine: Tessaron's and Pecuvel's functions registered at every start,
// registration by the registration tool, and shared bodies released across
// the library boundary.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/array.h"
#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "support/plugin_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {
namespace {

std::string Library(const char *name) { return std::string(VOSK_TEST_LIBRARY_DIR) + "/" + name + ".so"; }

std::string Text(ObjectId id, int32_t attribute) { return std::string(GetTextAttribute(id, attribute).View()); }

int LoadedCount() {
  int n = 0;
  for (PluginRecord *r = FirstPluginRecord(); r != nullptr; r = r->next) ++n;
  return n;
}

struct Registered {
  const char *name;
  const char *attribute53;  // the parameter names (Pecuvel's as the engine rebuilt them)
  const char *attribute7;   // the signature letters; null: Pecuvel's parameter array
};
const Registered kFunctions[] = {
    {"Unique", "A,I", "AI"},
    {"MDArrayToTable", "A,I,L", "AIA"},
    {"IndexNames", "A", "b"},
    {"MDTable", "T,Rows,Cols,Vars,conglomerationFunction,defaultValue", "AIIXXX"},
    {"WhatIfAll", "ident,varList,X", "VNC"},
    {"CopyIndex", "I", "N"},
    {"Evaluate", "exprText", "b"},
    {"CumIPmt", "Rate,Nper,Pv,Start_per,End_per,Type", nullptr},
    {"CumPrinc", "Rate,Nper,Pv,Start_per,End_per,Type", nullptr},
    {"Fv", "Rate,Nper,Pmt,Pv,Type", nullptr},
    {"IPmt", "Rate,per,Nper,Pv,Fv,Type", nullptr},
    {"Irr", "Values,I,Guess", nullptr},
    {"NPer", "Rate,Pmt,Pv,Fv,Type", nullptr},
    {"Npv", "Rate,Values,I", nullptr},
    {"Pmt", "Rate,Nper,Pv,Fv,Type", nullptr},
    {"PPmt", "Rate,Per,Nper,Pv,Fv,Type", nullptr},
    {"Pv", "Rate,Nper,Pmt,Fv,Type", nullptr},
    {"Rate", "NPer,Pmt,Pv,Fv,Type,Guess", nullptr},
    {"XIrr", "Values,dates,I,guess", nullptr},
    {"XNpv", "Rate,Values,Dates,I", nullptr},
};

class PluginLibrariesTest : public PluginApiTest {
 protected:
  void ExpectRegisteredFunctions() {
    for (const Registered &f : kFunctions) {
      SCOPED_TRACE(f.name);
      const ObjectId id = FindObjectByName(NameOf(f.name));
      ASSERT_NE(id, 0);
      EXPECT_EQ(ObjectClass(id), 5);
      EXPECT_EQ(Text(id, 11), f.name);
      EXPECT_FALSE(Text(id, 13).empty()) << "description";
      EXPECT_EQ(Text(id, 53), f.attribute53);
      if (f.attribute7 != nullptr) {
        EXPECT_EQ(Text(id, 7), f.attribute7);
      } else {
        EXPECT_EQ(GetAttributeCopy(id, 7).kind, kArray) << "the parsed declaration";
      }
    }
    const ObjectId library = FindObjectByName(NameOf("__financial_"));
    ASSERT_NE(library, 0);
    EXPECT_EQ(ObjectClass(library), 29);
    EXPECT_EQ(Text(library, 11), "Financial");
  }
};

// Terminate unloads both; the next start registers everything afresh.
TEST_F(PluginLibrariesTest, BothPluginsRegisterTheirFunctionsAtEveryStart) {
  ListPlugin("Tessaron", Library("tessaron"));
  ListPlugin("Pecuvel", Library("pecuvel"));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ASSERT_TRUE(Start());
    EXPECT_EQ(LoadedCount(), 2);
    ExpectRegisteredFunctions();
    ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
    EXPECT_EQ(LoadedCount(), 0);
  }
}

// Runs the registration tool with these arguments; its exit status.
int RunTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VOSK_REGISTER_TOOL_PATH);
  std::vector<char *> argv;
  for (std::string &a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PluginLibrariesTest, TheRegistrationToolListsThePluginsTheEngineLoads) {
  // This program's engine lies beside no plug-in folder and reads no
  // machine-wide layer; the tool is told the same, or it would find the
  // build's layer listing the libraries and write no path of its own.
  const ScopedEnv noLayer("VOSK_MACHINE_SETTINGS_FILE", (home_.path() / "no-layer").string());
  ASSERT_EQ(RunTool({VOSK_SHARED_LIBRARY_PATH, Library("tessaron"), Library("pecuvel")}), 0);
  ASSERT_TRUE(Start());
  EXPECT_EQ(LoadedCount(), 2);
  ExpectRegisteredFunctions();
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));

  ASSERT_EQ(RunTool({"-u", Library("tessaron")}), 0);
  ASSERT_TRUE(Start());
  EXPECT_EQ(LoadedCount(), 1) << "Tessaron is no longer loaded";
  EXPECT_EQ(FindObjectByName(NameOf("Unique")), 0);
  EXPECT_NE(FindObjectByName(NameOf("Npv")), 0);

  EXPECT_EQ(RunTool({Library("no-such-plugin")}), 1);
}

// The engine's bodies are released by plug-in code, the plug-in's by the
// engine's; the sanitizer build sees any block freed twice or kept.
TEST_F(PluginLibrariesTest, BodiesCrossTheBoundaryInBothDirections) {
  ListPlugin("A", PluginPath("a"));
  ASSERT_TRUE(Start());
  auto exchange = Symbol<void (*)(Value *, Value *)>("a", "TestPluginExchange");
  ASSERT_NE(exchange, nullptr);

  const Tex kept = TexFromCString("kept text");
  Value fromEngine;
  {
    ArrayRef array(2, false);
    array.Body()->Element(1).Assign(TextValue(kept));
    OidList list;
    OidListInsert(4, list);
    OidListInsert(3, list);
    Value listValue;
    listValue.kind = kOidList;
    listValue.SetPointer(list.First());
    OidListNode::AddReference(list.First());
    array.Body()->Element(2).Assign(listValue);
    fromEngine.SetArray(array);
  }
  EXPECT_EQ(kept.Body()->refCount, 2u);
  Value toEngine;
  exchange(&fromEngine, &toEngine);
  EXPECT_EQ(fromEngine.kind, kEmpty);
  EXPECT_EQ(kept.Body()->refCount, 1u) << "the plug-in released the engine's array";

  ASSERT_EQ(toEngine.kind, kArray);
  const ArrayRef made = ValueAsArrayRef(toEngine);
  ASSERT_EQ(made.Length(), 2);
  Value text, list;
  made.GetElement(1, text);
  made.GetElement(2, list);
  char chars[8] = {};
  TextValueToCString(text, chars, sizeof chars);
  EXPECT_STREQ(chars, "ok");
  ASSERT_EQ(list.kind, kOidList);
  const auto *node = static_cast<const OidListNode *>(list.Pointer());
  EXPECT_EQ(node->id, 1);
  EXPECT_EQ(node->next->id, 2);
}

}  // namespace
}  // namespace vosk::test
