// entry_points_test.cpp - Tessaron's and Pecuvel's PluginInitialize and
// PluginUnload against a recording host: the calls each makes, in order,
// for the interface versions it refuses and accepts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plugin_module.h"
#include "recording_host.h"

namespace vosk::test {
namespace {

using Calls = std::vector<std::string>;

struct TessaronRow {
  const char *name;
  const char *signature;
  const char *parameters;
  int library;
};
// In table order.
const TessaronRow kTessaron[] = {
    {"Unique", "!AI", "A,I", 1},
    {"MDArrayToTable", "!AIA", "A,I,L", 1},
    {"IndexNames", "!b", "A", 1},
    {"MDTable", "AIIXXX", "T,Rows,Cols,Vars,conglomerationFunction,defaultValue", 1},
    {"WhatIfAll", "VNC", "ident,varList,X", 3},
    {"CopyIndex", "@N", "I", 1},
    {"Evaluate", "b", "exprText", 3},
};
const char *const kPecuvel[] = {"CumIPmt", "CumPrinc", "Fv",  "IPmt", "Irr",  "NPer", "Npv",
                                "Pmt",     "PPmt",     "Pv",  "Rate", "XIrr", "XNpv"};

std::string N(int id) { return std::to_string(id); }

// The expected calls when every definition but `refused` gets the next id
// from 100.
Calls TessaronInitialize(const std::string &refused) {
  Calls calls{"InterfaceVersion"};
  int id = 100;
  for (const TessaronRow &row : kTessaron) {
    calls.push_back(std::string("DefineFunction(") + row.name + "," + row.signature + ")");
    if (row.name == refused) continue;
    calls.push_back("SetAttributeText(" + N(id) + ",53," + row.parameters + ")");
    calls.push_back("RegisterPluginObject(" + N(id) + ",14)");
    calls.push_back("AssignBuiltinLibrary(" + N(id) + "," + N(row.library) + ")");
    ++id;
  }
  return calls;
}
Calls TessaronUnload(const std::string &refused) {
  Calls calls;
  int id = 100;
  for (const TessaronRow &row : kTessaron) {
    calls.push_back("DeleteFunction(0)");  // no entry has an alias
    calls.push_back("DeleteFunction(" + N(row.name == refused ? 0 : id++) + ")");
  }
  return calls;
}

// Pecuvel makes its four calls whatever id came back; the library is 100.
Calls PecuvelInitialize(const std::string &refused) {
  Calls calls{"InterfaceVersion", "NewPluginLibrary(Financial,__financial_,Financial Functions.)"};
  int next = 101;
  for (const char *name : kPecuvel) {
    const int id = name == refused ? 0 : next++;
    calls.push_back(std::string("DefineFunctionByDeclaration(") + name + ")");
    calls.push_back("AddToLibrary(" + N(id) + ",100)");
    calls.push_back("RegisterPluginObject(" + N(id) + ",14)");
    calls.push_back("MakeNumber");
    calls.push_back("SetAttribute(" + N(id) + ",90,2.000000)");
  }
  return calls;
}
Calls PecuvelUnload(const std::string &refused) {
  Calls calls;
  int next = 101;
  for (const char *name : kPecuvel) calls.push_back("DeleteFunction(" + N(name == refused ? 0 : next++) + ")");
  return calls;
}

struct Row {
  const char *plugin;
  int32_t version;
  const char *refused;  // a name whose definition the host refuses
  int32_t result;
  Calls initialize;
  Calls unload;
};

TEST(PluginEntryPoints, EachVersionGivesItsCallSequence) {
  const Row rows[] = {
      {"tessaron", 21, "", 0, {"InterfaceVersion"}, {}},
      {"tessaron", 22, "", 1, TessaronInitialize(""), TessaronUnload("")},
      {"tessaron", 26, "MDTable", 1, TessaronInitialize("MDTable"), TessaronUnload("MDTable")},
      {"pecuvel", 25, "", 0, {"InterfaceVersion"}, {}},
      {"pecuvel", 26, "", 1, PecuvelInitialize(""), PecuvelUnload("")},
      {"pecuvel", 26, "Irr", 1, PecuvelInitialize("Irr"), PecuvelUnload("Irr")},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.plugin) + " version " + std::to_string(row.version) + " refusing " + row.refused);
    PluginModule module(row.plugin);
    ASSERT_TRUE(module.Loaded()) << dlerror();
    RecordingHost host;
    host.version = row.version;
    host.refused = {row.refused};
    EXPECT_EQ(module.Initialize(&host), row.result);
    EXPECT_EQ(host.calls, row.initialize);
    host.calls.clear();
    EXPECT_EQ(module.Unload(), 1);
    EXPECT_EQ(host.calls, row.unload);
    EXPECT_TRUE(host.liveBlocks.empty());
  }
}

// Each plug-in hands the host one callback per function it registers; what
// the functions compute the engine's script tests prove.
TEST(PluginEntryPoints, EachPluginRegistersACallbackPerFunction) {
  for (const auto &[plugin, functions] : {std::pair<const char *, size_t>{"tessaron", 7}, {"pecuvel", 13}}) {
    PluginModule module(plugin);
    RecordingHost host;
    ASSERT_EQ(module.Initialize(&host), 1) << plugin;
    EXPECT_EQ(host.callbacks.size(), functions) << plugin;
    for (const auto &[name, callback] : host.callbacks) EXPECT_NE(callback, nullptr) << name;
    module.Unload();
  }
}

}  // namespace
}  // namespace vosk::test
