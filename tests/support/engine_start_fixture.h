// engine_start_fixture.h - the engine-start steps built so far, run on a
// fresh object table with the shipped string-list file and captured output.
//
// Later layers append their steps to StartEngineForTest in engine-start
// order (and their undoing to StopEngineForTest), so every test of a layer
// runs on the engine as it starts. Start and stop may run any number of
// times in one process; each start gives the same ids.
#ifndef VOSK_TESTS_SUPPORT_ENGINE_START_FIXTURE_H
#define VOSK_TESTS_SUPPORT_ENGINE_START_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "support/message_fixture.h"

namespace vosk::test {

// Installs the shipped catalogue and a capturing sink (answered), then runs
// the start steps. With builtins the built-in function table is registered
// in its place (with the sample index Run its declarations name made first).
CapturingSink *StartEngineForTest(bool builtins = false);
// Takes the engine apart again and restores the defaults of every service.
void StopEngineForTest();

class EngineStartTest : public ::testing::Test {
 protected:
  void SetUp() override { sink_ = StartEngineForTest(); }
  void TearDown() override { StopEngineForTest(); }
  // Takes (and empties) the output written so far.
  std::string TakeOutput();
  CapturingSink *sink_ = nullptr;
};

}  // namespace vosk::test

#endif
