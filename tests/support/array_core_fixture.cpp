// array_core_fixture.cpp - warnings switch and warning texts for the tests
// of the array functions.
#include "support/array_core_fixture.h"

#include <memory>
#include <utility>

#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"

namespace vosk::test {

// Ties the engine's warnings variable to the fixture's own warnings_ for the length of one test,
// and reads a Warning value's message while no output sink is installed.
void ArrayCoreTest::SetUp() {
  ArrayBlocksTest::SetUp();
  savedWarnings_ = InstalledMessageServices().warningsVariable;
  InstalledMessageServices().warningsVariable = [this] { return warnings_; };
  EngineErrorState().warningsSuppressed = false;
}

void ArrayCoreTest::TearDown() {
  InstalledMessageServices().warningsVariable = savedWarnings_;
  ArrayBlocksTest::TearDown();
}

std::string ArrayCoreTest::WarningText(const Value &v) {
  if (v.kind != kWarning) return "";
  // Installing null hands back the previous sink as an owning pointer; it has to be kept and
  // reinstalled, or the running test's sink would be destroyed here.
  std::unique_ptr<OutputSink> sink = InstallOutputSink(nullptr);
  const Tex text = static_cast<ReportObject *>(v.Pointer())->MessageText();
  (void)InstallOutputSink(std::move(sink));
  return std::string(text.View());
}

}  // namespace vosk::test
