// fake_optimizer_log.h - what the fake optimizer libraries record of the
// calls they receive, read by the tests through the export
// fake_optimizer_log.
#ifndef VOSK_TESTS_OPTIMIZER_FAKE_OPTIMIZER_LOG_H
#define VOSK_TESTS_OPTIMIZER_FAKE_OPTIMIZER_LOG_H

#include <cstdint>

namespace vosk::test {

// Binding order of the entry points the log counts (as the engine binds).
enum FakeEntry : int32_t {
  kFakeLoadlp, kFakeLoadquad, kFakeLoadctype, kFakeLoadnlp, kFakeLoadnltype, kFakeOptimize = 6,
  kFakeMipoptimize, kFakeSolution, kFakeObjsa, kFakeRhssa, kFakeFindiis = 13, kFakeGetiis, kFakeUnloadprob,
  kFakeGetproblimits = 17, kFakeSetintparam = 22, kFakeSetdblparam = 24, kFakeLpread = 34, kFakeLpwrite,
  kFakeIiswrite = 37, kFakeEntryCount = 38
};

// Every call answers this (loadlp and loadnlp a fresh handle instead) and
// writes it into the first integer out-argument.
inline constexpr int32_t kFakeAnswer = 7;

struct FakeOptimizerLog {
  int32_t calls[kFakeEntryCount];
  int32_t limitTypes[64];  // the problem types getproblimits was asked for
  int32_t limitQueries;
  int32_t limitProblems;   // how many of those named a problem
  int32_t unloaded[64];    // handles passed to unloadprob
  int32_t unloads;
  // The last loadnlp: counts, sense, whether a derivative callback came,
  // and the first initial values.
  int32_t nlpColumns, nlpRows, nlpSense, nlpHasJacobian;
  double nlpInitial[4];
  // The last loadnltype and loadctype: the letters (0 for a null array).
  char objectiveTypes[8], constraintTypes[16], variableTypes[8];
  // The last loadlp: counts, objective sense, the first senses, bounds and
  // coefficients as passed.
  int32_t lpColumns, lpRows, lpSense;
  char lpSenses[4];
  double lpLower[4], lpUpper[4], lpCoefficients[4];
  int32_t lastHandle;  // the handle the last successful load answered
  // Set by a test: how many of the next loadlp calls answer no problem.
  int32_t refuseLoads;
  // Every setintparam and setdblparam, in order (the first 32), and the
  // problem each setintparam named.
  int32_t intParams[32][2];
  int32_t intParamProblems[32];
  int32_t intParamCount;
  double dblParams[32][2];
  int32_t dblParamCount;
};

using FakeOptimizerLogCall = FakeOptimizerLog *(*)();

}  // namespace vosk::test

#endif
