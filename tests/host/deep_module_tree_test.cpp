// deep_module_tree_test.cpp - a model of thousands of modules, each inside
// the last, read, saved, read again and closed through the flat C API on a
// thread with a small stack: every walk over the module tree goes on however
// deep it is, and one refused leaves the files as they were.
#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/stack_guard.h"
#include "support/host_api_fixture.h"
#include "support/small_stack_thread.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::OnSmallStack;
using test::ReadWhole;

constexpr int kDepth = 3000;
constexpr size_t kSmallStack = size_t{256} << 10;
// The stacks a host's threads may have: a common small one, one smaller
// than anything the engine's own walks keep in reserve, and the least a
// thread may be made with.
const size_t kHostStacks[] = {kSmallStack, size_t{64} << 10, static_cast<size_t>(PTHREAD_STACK_MIN)};

// A model file of kDepth modules M1 .. Mn each inside the last, the
// innermost holding V := 7 (and the lines given).
std::string DeepText(const std::string &innermost = std::string()) {
  std::string text = "Model Deep\n\n";
  for (int i = 1; i <= kDepth; ++i) text += "Module M" + std::to_string(i) + "\n\n";
  text += innermost + "Variable V\nDefinition: 7\n\n";
  for (int i = kDepth; i >= 1; --i) text += "Close M" + std::to_string(i) + "\n\n";
  return text + "Close Deep\n";
}

std::string DeepXml() {
  std::string text = "<?xml version=\"1.0\"?>\n<qorx><model name=\"Deep\">\n";
  for (int i = 1; i <= kDepth; ++i) text += "<module name=\"M" + std::to_string(i) + "\">\n";
  text += "<variable name=\"V\"><definition>7</definition></variable>\n";
  for (int i = 1; i <= kDepth; ++i) text += "</module>\n";
  return text + "</model></qorx>\n";
}

class DeepModuleTreeTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  std::string Path(const char *name) { return (dir_.path() / name).string(); }
  std::string Send(const std::string &command) {
    QuorvelEngine_SendCommand(handle_, command.c_str());
    return Drain();
  }
  // The names in the folder other than the model files the test wrote.
  std::string OtherFiles() {
    std::string names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().filename() != "deep.qel" && entry.path().filename() != "deep.xml" &&
          entry.path().filename() != "sub" && entry.path().filename() != "inner.qel")
        names += entry.path().filename().string() + " ";
    return names;
  }
  test::TempDir dir_;
};

TEST_F(DeepModuleTreeTest, ADeepTreeSavesReadsBackAndClosesOnASmallStack) {
  for (const size_t stack : kHostStacks)
  for (const char *name : {"deep.qel", "deep.xml"}) {
    SCOPED_TRACE(std::string(name) + " on a stack of " + std::to_string(stack));
    const bool xml = std::string(name).ends_with(".xml");
    std::ofstream(Path(name), std::ios::binary) << (xml ? DeepXml() : DeepText());
    bool opened = false, saved = false, reopened = false, closed = false;
    std::string value;
    OnSmallStack(stack, [&] {
      opened = QuorvelEngine_OpenModel(handle_, Path(name).c_str());
      Drain();
      opened = opened && QuorvelEngine_SetAtt(handle_, "V", "Title", "deepest");
      // Saved where it was read from, then to the path named again (which
      // also renews the records of the files the tree holds).
      saved = QuorvelEngine_SaveModel(handle_, nullptr);
      saved = QuorvelEngine_SaveModel(handle_, Path(name).c_str()) && saved;
      Drain();
      closed = QuorvelEngine_CloseModel(handle_);
      Drain();
      reopened = QuorvelEngine_OpenModel(handle_, Path(name).c_str());
      Drain();
      value = Send("(V + 1)\n");
      closed = closed && QuorvelEngine_CloseModel(handle_);
    });
    Drain();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(closed);
    EXPECT_EQ(value, "8\r\n");
    const std::string text = ReadWhole(Path(name));
    EXPECT_NE(text.find("deepest"), std::string::npos);
    std::string deepest = "M";
    deepest += std::to_string(kDepth);
    EXPECT_NE(text.find(deepest), std::string::npos);
    EXPECT_EQ(OtherFiles(), "");
  }
}

// With no stack beyond the thread's own the walk is refused with a message;
// the old file stays whole and no temporary file is left beside it.
TEST_F(DeepModuleTreeTest, ATreeTooDeepForTheStackIsRefusedAndTheFileKept) {
  for (const size_t stack : {kSmallStack, size_t{64} << 10})
  for (const char *name : {"deep.qel", "deep.xml"}) {
    SCOPED_TRACE(std::string(name) + " on a stack of " + std::to_string(stack));
    const bool xml = std::string(name).ends_with(".xml");
    const std::string before = xml ? DeepXml() : DeepText();
    std::ofstream(Path(name), std::ios::binary) << before;
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(name).c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "V", "Title", "deepest"));
    Drain();
    bool saved = true;
    int32_t error = 0;
    std::string output;
    const size_t budget = SetStackExtensionBudget(0);
    OnSmallStack(stack, [&] {
      saved = QuorvelEngine_SaveModel(handle_, Path(name).c_str());
      error = QuorvelEngine_GetError(handle_);
      output = Drain();
    });
    SetStackExtensionBudget(budget);
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, 4);
    EXPECT_NE(output.find("Modules too deeply nested"), std::string::npos) << output.substr(0, 300);
    EXPECT_EQ(ReadWhole(Path(name)), before);
    EXPECT_EQ(OtherFiles(), "");
    // The engine goes on: the same save on the host's thread writes the file.
    EXPECT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    EXPECT_NE(ReadWhole(Path(name)).find("deepest"), std::string::npos);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A linked module at the bottom of the tree keeps its file: a save into
// another folder writes its reference from there, and a save onto its file
// is refused.
TEST_F(DeepModuleTreeTest, ALinkedModuleAtTheBottomKeepsItsFileThroughSaves) {
  std::filesystem::create_directory(dir_.path() / "sub");
  std::ofstream(Path("inner.qel"), std::ios::binary) << "Linkmodule Inner\n\nVariable W\nDefinition: 5\n\nClose Inner\n";
  std::ofstream(Path("deep.qel"), std::ios::binary) << DeepText("Include 0,Linkmodule Inner,2,2,0,0,inner.qel\n\n");
  bool opened = false, refused = false, moved = false, reopened = false;
  std::string value;
  OnSmallStack(kSmallStack, [&] {
    opened = QuorvelEngine_OpenModel(handle_, Path("deep.qel").c_str());
    Drain();
    refused = !QuorvelEngine_SaveModel(handle_, Path("inner.qel").c_str());
    Drain();
    moved = QuorvelEngine_SaveModel(handle_, Path("sub/deep.qel").c_str());
    Drain();
    QuorvelEngine_CloseModel(handle_);
    Drain();
    reopened = QuorvelEngine_OpenModel(handle_, Path("sub/deep.qel").c_str());
    Drain();
    value = Send("(V + W)\n");
    QuorvelEngine_CloseModel(handle_);
  });
  Drain();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(refused);
  EXPECT_NE(ReadWhole(Path("inner.qel")).find("Definition: 5"), std::string::npos);
  EXPECT_TRUE(moved);
  EXPECT_TRUE(reopened);
  EXPECT_EQ(value, "12\r\n");
  EXPECT_NE(ReadWhole(Path("sub/deep.qel")).find("Include 0,Linkmodule Inner,2,2,0,0,..\\inner.qel"), std::string::npos);
}

}  // namespace
}  // namespace vosk
