// optimizer_binding.h - the engine's whole contact with the optimizer
// library: loading it by file name at the end of start-up, the table of its
// 38 entry points, and one wrapper per entry point the engine calls.
//
// The library is never linked against: its entry points are looked up by
// name, and any that are missing (or the whole library) leave their slot
// null. A wrapper whose slot is null answers 0 and touches no argument, so
// callers treat a missing library like one whose calls answered 0: a 0
// from loadlp or loadnlp is "no problem", a 0 from lpread, lpwrite and
// iiswrite is success.
#ifndef VOSK_PLUGINS_HOST_OPTIMIZER_BINDING_H
#define VOSK_PLUGINS_HOST_OPTIMIZER_BINDING_H

#include <cstdint>
#include <string>

#include "tools/optimizer-standin/voskopt.h"

namespace vosk {

// The entry points in binding order.
#define VOSK_SOLVER_ENTRY_POINTS(X)                                                                       \
  X(loadlp) X(loadquad) X(loadctype) X(loadnlp) X(loadnltype) X(testnltype) X(optimize) X(mipoptimize)   \
  X(solution) X(objsa) X(rhssa) X(varstat) X(constat) X(findiis) X(getiis) X(unloadprob) X(loadengine)   \
  X(getproblimits) X(getuse) X(reportuse) X(infointparam) X(infodblparam) X(setintparam) X(getintparam)  \
  X(setdblparam) X(getdblparam) X(setdefaults) X(setlpcallbackfunc) X(getlpcallbackfunc)                 \
  X(setnlpcallbackfunc) X(getnlpcallbackfunc) X(setmipcallbackfunc) X(getmipcallbackfunc)                \
  X(getcallbackinfo) X(lpread) X(lpwrite) X(lprewrite) X(iiswrite)

// One slot per entry point; null when the library or the export is missing.
struct SolverEntryPoints {
#define VOSK_SOLVER_SLOT(name) decltype(&::name) name = nullptr;
  VOSK_SOLVER_ENTRY_POINTS(VOSK_SOLVER_SLOT)
#undef VOSK_SOLVER_SLOT
};

// The table as the last load left it (written only by LoadSolverLibrary).
const SolverEntryPoints &TheSolverEntryPoints();

// The library file name the settings give by default; it stands for our own
// library.
inline constexpr const char *kDefaultSolverName = "OPTLIB.DLL";
// Our own optimizer library, kept beside the engine library.
inline constexpr const char *kOwnSolverFile = "libvoskopt.so";

// The file to load for the setting's value: our own library beside the
// engine library (engineLibraryPath names the engine library itself) when
// the value is empty or the default name in any case (empty when the
// engine library's folder is unknown); else the value as given, which the
// loader takes as a path when it holds a slash and finds by its search
// order otherwise.
std::string SolverLibraryFile(const std::string &setting, const std::string &engineLibraryPath);

// Loads the library that the machine setting SolverDLL names and binds its
// entry points; the getproblimits entry, when present, is then asked for
// the limits of problem types 8, 16, 64 and 32 (answers not kept), and
// setmipcallbackfunc, when present, is given the callback that stops a
// branch-and-bound search on a user break (on the null problem, so for
// every problem). True
// when a library was loaded, whatever it lacks. A library that cannot be
// loaded leaves every slot null and reports nothing. The library stays
// loaded until the process ends; every call rebinds from scratch.
bool LoadSolverLibrary();

// The wrappers: the entry point's own arguments and result; 0 without
// touching any argument when the entry point is missing.
VoskoptProblem SolverLoadlp(const char *probname, int32_t numcols, int32_t numrows, int32_t objsense,
                            const double *obj, const double *rhs, const char *sense, const int32_t *matbeg,
                            const int32_t *matcnt, const int32_t *matind, const double *matval, const double *lb,
                            const double *ub, const double *rngval, int32_t colspace, int32_t rowspace,
                            int32_t nzspace);
int32_t SolverLoadquad(VoskoptProblem lp, const int32_t *qmatbeg, const int32_t *qmatcnt, const int32_t *qmatind,
                       const double *qmatval, int32_t qnzspace, const double *var);
int32_t SolverLoadctype(VoskoptProblem lp, const char *ctype);
VoskoptProblem SolverLoadnlp(const char *probname, int32_t numcols, int32_t numrows, int32_t objsense, double *obj,
                             const double *rhs, const char *sense, const int32_t *matbeg, const int32_t *matcnt,
                             const int32_t *matind, double *matval, double *var, const double *lb, const double *ub,
                             const double *rngval, int32_t nzspace, VoskoptEvaluate funceval,
                             VoskoptJacobian jacobian);
int32_t SolverLoadnltype(VoskoptProblem lp, const char *objtype, const char *matvaltype);
int32_t SolverOptimize(VoskoptProblem lp);
int32_t SolverMipoptimize(VoskoptProblem lp);
int32_t SolverSolution(VoskoptProblem lp, int32_t *stat, double *objval, double *x, double *piout, double *slack,
                       double *dj);
int32_t SolverObjsa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper);
int32_t SolverRhssa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper);
int32_t SolverFindiis(VoskoptProblem lp, int32_t *iisnumrows, int32_t *iisnumbounds);
int32_t SolverGetiis(VoskoptProblem lp, int32_t *iisstat, int32_t *rowind, int32_t *rowbdtype, int32_t *iisnumrows,
                     int32_t *colind, int32_t *colbdtype, int32_t *iisnumbounds);
int32_t SolverUnloadprob(VoskoptProblem *lp);
int32_t SolverSetintparam(VoskoptProblem lp, int32_t whichparam, int32_t newvalue);
int32_t SolverSetdblparam(VoskoptProblem lp, int32_t whichparam, double newvalue);
int32_t SolverLpread(VoskoptProblem lp, const char *filename, int32_t *objsense, int32_t *numcols, int32_t *numrows,
                     int32_t *numints, int32_t *reserved1, int32_t *reserved2);
int32_t SolverLpwrite(VoskoptProblem lp, const char *filename);
int32_t SolverIiswrite(VoskoptProblem lp, const char *filename);

// Installs the start-up step that registers the parameter type LPTYPE and
// loads the library (the last step of every engine start).
void ConnectOptimizerBinding();

}  // namespace vosk

#endif
