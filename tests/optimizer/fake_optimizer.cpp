// fake_optimizer.cpp - optimizer libraries for the binding's tests, one
// source built three ways: with every entry point (FAKE_ALL_ENTRIES), with
// a few (FAKE_SOME_ENTRIES: the loads, the solve and the solution, no
// getproblimits), and with none. Each records its calls in a log that the
// tests read through fake_optimizer_log.
//
// Problems get handles from 1001 on; solution writes recognisable numbers
// into exactly n and m entries of its arrays, so a short array shows as an
// overrun under the sanitizers and as missing values otherwise.
#include <cstdint>
#include <map>
#include <utility>

#include "tests/optimizer/fake_optimizer_log.h"

// The library's types, without its header: the fake defines the entry points
// it does not use with no parameters.
using VoskoptProblem = int32_t;
using VoskoptEvaluate = void *;
using VoskoptJacobian = void *;
using VoskoptProgress = int32_t (*)(VoskoptProblem, int32_t);

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

using vosk::test::FakeOptimizerLog;
using vosk::test::kFakeAnswer;

namespace {

FakeOptimizerLog logged;

#if defined(FAKE_ALL_ENTRIES) || defined(FAKE_SOME_ENTRIES)
std::map<VoskoptProblem, std::pair<int32_t, int32_t>> sizes;  // handle -> (n, m)
VoskoptProblem lastHandle = 1000;

int32_t Answer(int32_t entry, int32_t *out = nullptr) {
  ++logged.calls[entry];
  if (out != nullptr) *out = kFakeAnswer;
  return kFakeAnswer;
}

VoskoptProblem NewProblem(int32_t entry, int32_t n, int32_t m) {
  ++logged.calls[entry];
  sizes[++lastHandle] = {n, m};
  logged.lastHandle = lastHandle;
  return lastHandle;
}
#endif

}  // namespace

FAKE_EXPORT FakeOptimizerLog *fake_optimizer_log() { return &logged; }

#if defined(FAKE_ALL_ENTRIES) || defined(FAKE_SOME_ENTRIES)
FAKE_EXPORT VoskoptProblem loadlp(const char *, int32_t n, int32_t m, int32_t objsense, const double *,
                                  const double *, const char *sense, const int32_t *, const int32_t *,
                                  const int32_t *, const double *matval, const double *lb, const double *ub,
                                  const double *, int32_t, int32_t, int32_t) {
  logged.lpColumns = n;
  logged.lpRows = m;
  logged.lpSense = objsense;
  for (int32_t k = 0; k < 4; ++k) {
    logged.lpSenses[k] = sense != nullptr && k < m ? sense[k] : 0;
    logged.lpLower[k] = lb != nullptr && k < n ? lb[k] : -1;
    logged.lpUpper[k] = ub != nullptr && k < n ? ub[k] : -1;
    logged.lpCoefficients[k] = matval != nullptr && k < n * m ? matval[k] : -1;
  }
  if (logged.refuseLoads > 0) {
    --logged.refuseLoads;
    ++logged.calls[vosk::test::kFakeLoadlp];
    return 0;
  }
  return NewProblem(vosk::test::kFakeLoadlp, n, m);
}
FAKE_EXPORT int32_t optimize(VoskoptProblem) { return Answer(vosk::test::kFakeOptimize); }
FAKE_EXPORT int32_t mipoptimize(VoskoptProblem) { return Answer(vosk::test::kFakeMipoptimize); }
FAKE_EXPORT int32_t solution(VoskoptProblem lp, int32_t *stat, double *objval, double *x, double *piout,
                             double *slack, double *dj) {
  const auto [n, m] = sizes[lp];
  if (objval != nullptr) *objval = 42;
  for (int32_t i = 0; i < n; ++i) {
    if (x != nullptr) x[i] = 1 + i;
    if (dj != nullptr) dj[i] = 30 + i;
  }
  for (int32_t j = 0; j < m; ++j) {
    if (piout != nullptr) piout[j] = 10 + j;
    if (slack != nullptr) slack[j] = 20 + j;
  }
  return Answer(vosk::test::kFakeSolution, stat);
}
FAKE_EXPORT int32_t unloadprob(VoskoptProblem *lp) {
  if (lp != nullptr && logged.unloads < 64) logged.unloaded[logged.unloads++] = *lp;
  if (lp != nullptr) *lp = 0;
  return Answer(vosk::test::kFakeUnloadprob);
}
FAKE_EXPORT int32_t setintparam(VoskoptProblem lp, int32_t id, int32_t value) {
  if (logged.intParamCount < 32) {
    logged.intParamProblems[logged.intParamCount] = lp;
    logged.intParams[logged.intParamCount][0] = id;
    logged.intParams[logged.intParamCount++][1] = value;
  }
  return Answer(vosk::test::kFakeSetintparam);
}
#endif

#if defined(FAKE_ALL_ENTRIES)
using namespace vosk::test;
FAKE_EXPORT int32_t loadquad(VoskoptProblem, const int32_t *, const int32_t *, const int32_t *, const double *,
                             int32_t, const double *) {
  return Answer(kFakeLoadquad);
}
// The first letters of an array of the count (none for null).
static void Letters(char *to, int32_t room, const char *from, int32_t count) {
  for (int32_t k = 0; k < room; ++k) to[k] = from != nullptr && k < count ? from[k] : 0;
}
FAKE_EXPORT int32_t loadctype(VoskoptProblem lp, const char *ctype) {
  Letters(logged.variableTypes, 8, ctype, sizes[lp].first);
  return Answer(kFakeLoadctype);
}
FAKE_EXPORT VoskoptProblem loadnlp(const char *, int32_t n, int32_t m, int32_t objsense, double *, const double *,
                                   const char *, const int32_t *, const int32_t *, const int32_t *, double *,
                                   double *var, const double *, const double *, const double *, int32_t,
                                   VoskoptEvaluate, VoskoptJacobian jacobian) {
  logged.nlpColumns = n;
  logged.nlpRows = m;
  logged.nlpSense = objsense;
  logged.nlpHasJacobian = jacobian != nullptr;
  for (int32_t i = 0; i < 4; ++i) logged.nlpInitial[i] = var != nullptr && i < n ? var[i] : -1;
  return NewProblem(kFakeLoadnlp, n, m);
}
FAKE_EXPORT int32_t loadnltype(VoskoptProblem lp, const char *objtype, const char *matvaltype) {
  const auto [n, m] = sizes[lp];
  Letters(logged.objectiveTypes, 8, objtype, n);
  Letters(logged.constraintTypes, 16, matvaltype, n * m);
  return Answer(kFakeLoadnltype);
}
FAKE_EXPORT int32_t objsa(VoskoptProblem, int32_t, int32_t, double *lower, double *) {
  if (lower != nullptr) *lower = kFakeAnswer;
  return Answer(kFakeObjsa);
}
FAKE_EXPORT int32_t rhssa(VoskoptProblem, int32_t, int32_t, double *lower, double *) {
  if (lower != nullptr) *lower = kFakeAnswer;
  return Answer(kFakeRhssa);
}
FAKE_EXPORT int32_t findiis(VoskoptProblem, int32_t *rows, int32_t *) { return Answer(kFakeFindiis, rows); }
FAKE_EXPORT int32_t getiis(VoskoptProblem, int32_t *stat, int32_t *, int32_t *, int32_t *, int32_t *, int32_t *,
                           int32_t *) {
  return Answer(kFakeGetiis, stat);
}
FAKE_EXPORT int32_t getproblimits(VoskoptProblem lp, int32_t type, int32_t *numcols, int32_t *, int32_t *) {
  if (logged.limitQueries < 64) logged.limitTypes[logged.limitQueries++] = type;
  if (lp != 0) ++logged.limitProblems;
  return Answer(kFakeGetproblimits, numcols);
}
FAKE_EXPORT int32_t setdblparam(VoskoptProblem, int32_t id, double value) {
  if (logged.dblParamCount < 32) {
    logged.dblParams[logged.dblParamCount][0] = id;
    logged.dblParams[logged.dblParamCount++][1] = value;
  }
  return Answer(kFakeSetdblparam);
}
// The null problem's file parses (counts untouched); loading it into a
// problem fails, as a file that changed between the two reads would.
FAKE_EXPORT int32_t lpread(VoskoptProblem lp, const char *, int32_t *objsense, int32_t *, int32_t *, int32_t *,
                           int32_t *, int32_t *) {
  if (lp == 0) {
    ++logged.calls[kFakeLpread];
    return 0;
  }
  return Answer(kFakeLpread, objsense);
}
FAKE_EXPORT int32_t lpwrite(VoskoptProblem, const char *) { return Answer(kFakeLpwrite); }
FAKE_EXPORT int32_t iiswrite(VoskoptProblem, const char *) { return Answer(kFakeIiswrite); }

// The load hands the null problem the engine's break poll: taken, never used.
FAKE_EXPORT int32_t setmipcallbackfunc(VoskoptProblem, VoskoptProgress) { return 0; }

// The entry points the engine binds but never calls: present, never counted.
#define FAKE_UNCALLED(name) \
  FAKE_EXPORT int32_t name() { return 0; }
FAKE_UNCALLED(testnltype)
FAKE_UNCALLED(varstat)
FAKE_UNCALLED(constat)
FAKE_UNCALLED(loadengine)
FAKE_UNCALLED(getuse)
FAKE_UNCALLED(reportuse)
FAKE_UNCALLED(infointparam)
FAKE_UNCALLED(infodblparam)
FAKE_UNCALLED(getintparam)
FAKE_UNCALLED(getdblparam)
FAKE_UNCALLED(setdefaults)
FAKE_UNCALLED(setlpcallbackfunc)
FAKE_UNCALLED(getlpcallbackfunc)
FAKE_UNCALLED(setnlpcallbackfunc)
FAKE_UNCALLED(getnlpcallbackfunc)
FAKE_UNCALLED(getmipcallbackfunc)
FAKE_UNCALLED(getcallbackinfo)
FAKE_UNCALLED(lprewrite)
#endif
