// optimizer_fixture.h - the engine started for the optimizer tests, with a
// settings file of its own so that each test names the optimizer library
// the binding loads (one of the fake libraries, by path).
#ifndef VOSK_TESTS_OPTIMIZER_OPTIMIZER_FIXTURE_H
#define VOSK_TESTS_OPTIMIZER_OPTIMIZER_FIXTURE_H

#include <string>

#include "support/engine_start_fixture.h"
#include "support/host_api_fixture.h"
#include "support/temp_dir.h"
#include "tests/optimizer/fake_optimizer_log.h"

namespace vosk::test {

// The log of a fake library, which the binding has loaded.
FakeOptimizerLog &FakeLogOf(const char *libraryPath);

class OptimizerTest : public EngineStartTest {
 protected:
  OptimizerTest();
  // Binds no library again, so later tests find every slot null.
  void TearDown() override;
  // Sets SolverDLL to the value and runs the binding's load.
  bool LoadWithSetting(const std::string &value);
  // The log of a fake library, which the binding has loaded.
  static FakeOptimizerLog &LogOf(const char *libraryPath);

  TempDir dir_;
  ScopedEnv settings_;
};

// The engine driven through its flat C API, started with the optimizer
// library at a path; tear-down binds no library again.
class OptimizerHostTest : public HostApiTest {
 protected:
  void TearDown() override;
  // Starts the engine with the library named in SolverDLL and opens a new
  // model holding the statements.
  void StartWith(const std::string &library, const char *model, const std::string &statements);
  // The output of the statements, line ends as LF.
  std::string Run(const std::string &statements);
  // The log of a fake library the engine loaded.
  static FakeOptimizerLog &LogOf(const char *libraryPath);
};

}  // namespace vosk::test

#endif
