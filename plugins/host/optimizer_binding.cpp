// optimizer_binding.cpp - loading the optimizer library and its wrappers.
//
// The table is written only here, once per engine start, before any model
// is evaluated; afterwards it is only read, on the thread of the host call.
// The library's module handle is dropped on purpose: the library stays
// loaded until the process ends, so no problem handle or callback it holds
// can outlive its code.
#include "plugins/host/optimizer_binding.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <strings.h>

#include "host/engine_startup.h"
#include "language/parameter_declarations.h"
#include "platform/directories.h"
#include "platform/module_loader.h"
#include "plugins/host/optimizer_problems.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/settings.h"

namespace vosk {

namespace {

SolverEntryPoints entries;

// The entry points' names, in the table's order.
#define VOSK_SOLVER_ENTRY_NAME(name) #name,
constexpr const char *kEntryPointNames[] = {VOSK_SOLVER_ENTRY_POINTS(VOSK_SOLVER_ENTRY_NAME)};
#undef VOSK_SOLVER_ENTRY_NAME

// The problem types whose limits a load asks for, in the order asked.
constexpr int32_t kLimitQueries[] = {VOSKOPT_TYPE_LP, VOSKOPT_TYPE_QP, VOSKOPT_TYPE_MIP, VOSKOPT_TYPE_NLP};

// A library that does not load is one line naming it and the reason (the
// checks' or the loader's words), as a plug-in's is; the optimization
// built-ins then report their own errors.
constexpr const char *kLoaderCaption = "Vosk optimizer";
constexpr const char *kNotLoaded = "Error: The optimizer library ";
constexpr const char *kNotLoadedEnd = " was not loaded: ";

void ReportNotLoaded(const std::string &file, std::string reason) {
  // The checks and the loader put the path first: it is named once.
  const std::string named = file + ": ";
  if (reason.compare(0, named.size(), named) == 0) reason.erase(0, named.size());
  if (reason.empty()) reason = "the loader gave no reason";
  ShowMessageBoxHook(kLoaderCaption, kNotLoaded + file + kNotLoadedEnd + reason);
}

// A library that loads but lacks entry points would fail each call that
// needs one with no word of why: the missing ones are named, and a library
// with none of them (some other library) is named as not loaded, although
// the loader took it: nothing of it is ever called.
void ReportMissingEntryPoints(const std::string &file, platform::ModuleHandle module) {
  std::string missing;
  size_t count = 0;
  for (const char *name : kEntryPointNames) {
    if (platform::ModuleSymbol(module, name) != nullptr) continue;
    missing += missing.empty() ? "" : ", ";
    missing += name;
    ++count;
  }
  if (count == 0) return;
  if (count == std::size(kEntryPointNames)) {
    ReportNotLoaded(file, std::string("it has none of the optimizer's entry points (") + kEntryPointNames[0] +
                              " is missing, and every other)");
    return;
  }
  ShowMessageBoxHook(kLoaderCaption, std::string("Error: The optimizer library ") + file +
                                         " lacks the entry point" + (count == 1 ? " " : "s ") + missing +
                                         ": what needs them fails");
}

// Calls the entry when it is bound; 0 otherwise.
template <class Entry, class... Arguments>
int32_t CallEntry(Entry entry, Arguments... arguments) {
  return entry != nullptr ? entry(arguments...) : 0;
}

// The library's progress callback: a user break asked for during a
// branch-and-bound search stops it (status 12 or 13), as the non-linear
// callbacks stop theirs. The abort poll takes the break, so the query that
// solves ends as aborted.
int32_t StopOnUserBreak(VoskoptProblem, int32_t) { return IsAborted() ? 1 : 0; }

void StartOptimizerBinding() {
  // Registered after the built-in table's placeholder, so this test is the
  // one declarations find.
  RegisterCustomType(TexFromCString("LPTYPE"), IsLpProblemValue);
  (void)LoadSolverLibrary();
}

}  // namespace

const SolverEntryPoints &TheSolverEntryPoints() { return entries; }

std::string SolverLibraryFile(const std::string &setting, const std::string &engineLibraryPath) {
  if (!setting.empty() && strcasecmp(setting.c_str(), kDefaultSolverName) != 0) return setting;
  // Our own library is code of the engine's own folder: without that folder
  // nothing is loaded, rather than a bare name the loader would search for.
  const std::filesystem::path folder = std::filesystem::path(engineLibraryPath).parent_path();
  return folder.empty() ? std::string() : (folder / kOwnSolverFile).string();
}

bool LoadSolverLibrary() {
  entries = SolverEntryPoints{};
  const std::string setting = ReadMachineSetting(kSettingSolverDll);
  const std::string file = SolverLibraryFile(setting, platform::EngineLibraryPath());
  if (file.empty()) return false;
  platform::ModuleHandle module = platform::LoadModule(file, kEntryPointNames);
  if (module == nullptr) {
    // A program that links the engine in and ships no optimizer beside
    // itself asked for none: only a library named, or one that is there,
    // is told.
    std::error_code ec;
    if (file == setting || std::filesystem::exists(file, ec))
      ReportNotLoaded(file, platform::LastModuleError());
    return false;
  }
#define VOSK_BIND_SOLVER_ENTRY(name) \
  entries.name = reinterpret_cast<decltype(entries.name)>(platform::ModuleSymbol(module, #name));
  VOSK_SOLVER_ENTRY_POINTS(VOSK_BIND_SOLVER_ENTRY)
#undef VOSK_BIND_SOLVER_ENTRY
  ReportMissingEntryPoints(file, module);
  for (int32_t type : kLimitQueries) {
    int32_t columns = 0, rows = 0, integers = 0;
    (void)CallEntry(entries.getproblimits, VOSKOPT_NO_PROBLEM, type, &columns, &rows, &integers);
  }
  // Set on the null problem, the callback holds for every problem loaded.
  (void)CallEntry(entries.setmipcallbackfunc, VOSKOPT_NO_PROBLEM, StopOnUserBreak);
  return true;
}

VoskoptProblem SolverLoadlp(const char *probname, int32_t numcols, int32_t numrows, int32_t objsense,
                            const double *obj, const double *rhs, const char *sense, const int32_t *matbeg,
                            const int32_t *matcnt, const int32_t *matind, const double *matval, const double *lb,
                            const double *ub, const double *rngval, int32_t colspace, int32_t rowspace,
                            int32_t nzspace) {
  return CallEntry(entries.loadlp, probname, numcols, numrows, objsense, obj, rhs, sense, matbeg, matcnt, matind,
                   matval, lb, ub, rngval, colspace, rowspace, nzspace);
}

int32_t SolverLoadquad(VoskoptProblem lp, const int32_t *qmatbeg, const int32_t *qmatcnt, const int32_t *qmatind,
                       const double *qmatval, int32_t qnzspace, const double *var) {
  return CallEntry(entries.loadquad, lp, qmatbeg, qmatcnt, qmatind, qmatval, qnzspace, var);
}

int32_t SolverLoadctype(VoskoptProblem lp, const char *ctype) { return CallEntry(entries.loadctype, lp, ctype); }

VoskoptProblem SolverLoadnlp(const char *probname, int32_t numcols, int32_t numrows, int32_t objsense, double *obj,
                             const double *rhs, const char *sense, const int32_t *matbeg, const int32_t *matcnt,
                             const int32_t *matind, double *matval, double *var, const double *lb, const double *ub,
                             const double *rngval, int32_t nzspace, VoskoptEvaluate funceval,
                             VoskoptJacobian jacobian) {
  return CallEntry(entries.loadnlp, probname, numcols, numrows, objsense, obj, rhs, sense, matbeg, matcnt, matind,
                   matval, var, lb, ub, rngval, nzspace, funceval, jacobian);
}

int32_t SolverLoadnltype(VoskoptProblem lp, const char *objtype, const char *matvaltype) {
  return CallEntry(entries.loadnltype, lp, objtype, matvaltype);
}

int32_t SolverOptimize(VoskoptProblem lp) { return CallEntry(entries.optimize, lp); }
int32_t SolverMipoptimize(VoskoptProblem lp) { return CallEntry(entries.mipoptimize, lp); }

int32_t SolverSolution(VoskoptProblem lp, int32_t *stat, double *objval, double *x, double *piout, double *slack,
                       double *dj) {
  return CallEntry(entries.solution, lp, stat, objval, x, piout, slack, dj);
}

int32_t SolverObjsa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper) {
  return CallEntry(entries.objsa, lp, begidx, endidx, lower, upper);
}

int32_t SolverRhssa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper) {
  return CallEntry(entries.rhssa, lp, begidx, endidx, lower, upper);
}

int32_t SolverFindiis(VoskoptProblem lp, int32_t *iisnumrows, int32_t *iisnumbounds) {
  return CallEntry(entries.findiis, lp, iisnumrows, iisnumbounds);
}

int32_t SolverGetiis(VoskoptProblem lp, int32_t *iisstat, int32_t *rowind, int32_t *rowbdtype, int32_t *iisnumrows,
                     int32_t *colind, int32_t *colbdtype, int32_t *iisnumbounds) {
  return CallEntry(entries.getiis, lp, iisstat, rowind, rowbdtype, iisnumrows, colind, colbdtype, iisnumbounds);
}

int32_t SolverUnloadprob(VoskoptProblem *lp) { return CallEntry(entries.unloadprob, lp); }

int32_t SolverSetintparam(VoskoptProblem lp, int32_t whichparam, int32_t newvalue) {
  return CallEntry(entries.setintparam, lp, whichparam, newvalue);
}

int32_t SolverSetdblparam(VoskoptProblem lp, int32_t whichparam, double newvalue) {
  return CallEntry(entries.setdblparam, lp, whichparam, newvalue);
}

int32_t SolverLpread(VoskoptProblem lp, const char *filename, int32_t *objsense, int32_t *numcols, int32_t *numrows,
                     int32_t *numints, int32_t *reserved1, int32_t *reserved2) {
  return CallEntry(entries.lpread, lp, filename, objsense, numcols, numrows, numints, reserved1, reserved2);
}

int32_t SolverLpwrite(VoskoptProblem lp, const char *filename) { return CallEntry(entries.lpwrite, lp, filename); }
int32_t SolverIiswrite(VoskoptProblem lp, const char *filename) { return CallEntry(entries.iiswrite, lp, filename); }

void ConnectOptimizerBinding() { TheStartupHooks().loadSolverLibrary = StartOptimizerBinding; }

}  // namespace vosk
