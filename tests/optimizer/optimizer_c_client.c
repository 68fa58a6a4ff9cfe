/*
** optimizer_c_client.c - the optimizer library as a program in C uses it:
** loaded by path, every entry point bound by name.
**
**   vosk_optimizer_c_client LIBRARY
**
** Loads problems, sets parameters on them and on the null problem, asks
** for the limits, unloads, and feeds bad arguments and unknown handles,
** checking each answer. The library must write nothing to standard output
** or standard error and must not end the process. Exit status 0 on
** success; each failed check is named on standard error.
*/
#include <dlfcn.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tools/optimizer-standin/voskopt.h"

static int failures = 0;
static int reachedEnd = 0;
static int savedStderr = -1;

#define CHECK(condition)                                                   \
  do {                                                                     \
    if (!(condition)) {                                                    \
      dprintf(savedStderr, "optimizer_c_client: failed: %s\n", #condition); \
      ++failures;                                                          \
    }                                                                      \
  } while (0)

/* An exit from inside the library would skip the checks: make it fail. */
static void ExitedEarly(void) {
  if (!reachedEnd) _exit(3);
}

/* Every entry point, bound by name. */
#define ENTRIES(X)                                                                                            \
  X(loadlp) X(loadquad) X(loadctype) X(loadnlp) X(loadnltype) X(testnltype) X(optimize) X(mipoptimize)        \
  X(solution) X(objsa) X(rhssa) X(varstat) X(constat) X(findiis) X(getiis) X(unloadprob) X(loadengine)        \
  X(getproblimits) X(getuse) X(reportuse) X(infointparam) X(infodblparam) X(setintparam) X(getintparam)       \
  X(setdblparam) X(getdblparam) X(setdefaults) X(setlpcallbackfunc) X(getlpcallbackfunc)                      \
  X(setnlpcallbackfunc) X(getnlpcallbackfunc) X(setmipcallbackfunc) X(getmipcallbackfunc) X(getcallbackinfo)  \
  X(lpread) X(lpwrite) X(lprewrite) X(iiswrite)
#define DECLARE(name) static __typeof__(&name) p_##name;
ENTRIES(DECLARE)

static int32_t Evaluate(VoskoptProblem lp, int32_t n, int32_t m, double *objval, double *lhs, double *var,
                        int32_t one, int32_t two) {
  (void)lp, (void)n, (void)m, (void)objval, (void)lhs, (void)var, (void)one, (void)two;
  return 0;
}

/* A 2-variable, 1-constraint problem: max x + y, x + 2y <= 4. */
static const double kObjective[2] = {1, 1};
static const double kRhs[1] = {4};
static const char kSense[1] = {'L'};
static const double kMatrix[2] = {1, 2};
static const double kLower[2] = {0, 0};
static const double kUpper[2] = {VOSKOPT_INFINITY, VOSKOPT_INFINITY};

static VoskoptProblem Load(int32_t n, int32_t m, const double *objective, const char *sense) {
  return p_loadlp("p", n, m, -1, objective, kRhs, sense, NULL, NULL, NULL, kMatrix, kLower, kUpper, NULL, n, m,
                  n * m);
}

static void LoadsAndHandles(void) {
  VoskoptProblem a = Load(2, 1, kObjective, kSense);
  VoskoptProblem b = Load(2, 1, kObjective, kSense);
  CHECK(a > 0 && a < 1000);
  CHECK(b > 0 && b != a);
  /* Refused loads give no problem. */
  CHECK(Load(-1, 1, kObjective, kSense) == 0);
  CHECK(Load(2, -1, kObjective, kSense) == 0);
  CHECK(Load(2, 1, NULL, kSense) == 0);
  CHECK(Load(2, 1, kObjective, NULL) == 0);
  CHECK(Load(2, 1, kObjective, "X") == 0);
  int32_t beg[2] = {0, 1};
  CHECK(p_loadlp("p", 2, 1, 1, kObjective, kRhs, kSense, beg, NULL, NULL, kMatrix, kLower, kUpper, NULL, 2, 1, 2) ==
        0);
  CHECK(p_loadlp("p", 2, 1, 0, kObjective, kRhs, kSense, NULL, NULL, NULL, kMatrix, kLower, kUpper, NULL, 2, 1, 2) ==
        0);
  CHECK(p_loadlp("p", 2, 1, 1, kObjective, kRhs, kSense, NULL, NULL, NULL, kMatrix, kLower, kUpper, NULL, 2, 1, 1) ==
        0);

  /* Types, quadratic part, solution of an unsolved problem. */
  CHECK(p_loadctype(a, "CI") == VOSKOPT_OK);
  CHECK(p_loadctype(a, "CX") == VOSKOPT_BAD_ARGUMENT);
  double q[4] = {1, 0, 0, 1};
  CHECK(p_loadquad(a, NULL, NULL, NULL, q, 4, NULL) == VOSKOPT_OK);
  CHECK(p_loadquad(a, NULL, NULL, NULL, NULL, 4, NULL) == VOSKOPT_BAD_ARGUMENT);
  int32_t status = -1;
  double objective = -1, x[2] = {-1, -1}, pi[1] = {-1}, slack[1] = {-1}, dj[2] = {-1, -1};
  CHECK(p_solution(a, &status, &objective, x, pi, slack, dj) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_NOT_SOLVED && x[1] == 0 && slack[0] == 0 && dj[1] == 0);
  CHECK(p_optimize(a) == VOSKOPT_OK);

  /* Non-linear loads need the evaluation callback. */
  double var[2] = {0, 0};
  VoskoptProblem n = p_loadnlp("n", 2, 1, 1, NULL, kRhs, kSense, NULL, NULL, NULL, NULL, var, kLower, kUpper, NULL,
                               2, Evaluate, NULL);
  CHECK(n > 0);
  CHECK(p_loadnlp("n", 2, 1, 1, NULL, kRhs, kSense, NULL, NULL, NULL, NULL, var, kLower, kUpper, NULL, 2, NULL,
                  NULL) == 0);
  CHECK(p_loadnltype(n, "LN", NULL) == VOSKOPT_OK);
  CHECK(p_loadnltype(n, "LQ", NULL) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_loadnltype(a, "LN", NULL) == VOSKOPT_BAD_ARGUMENT);

  /* Unloading zeroes the handle; the handle is then unknown. */
  VoskoptProblem gone = a;
  CHECK(p_unloadprob(&a) == VOSKOPT_OK && a == 0);
  CHECK(p_unloadprob(&gone) == VOSKOPT_BAD_ARGUMENT && gone != 0);
  CHECK(p_unloadprob(NULL) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_unloadprob(&b) == VOSKOPT_OK);
  CHECK(p_unloadprob(&n) == VOSKOPT_OK);
}

static void Parameters(void) {
  VoskoptProblem a = Load(2, 1, kObjective, kSense);
  CHECK(p_setintparam(a, VOSKOPT_PARAM_ITERATION_LIMIT, 100) == VOSKOPT_OK);
  CHECK(p_setintparam(VOSKOPT_NO_PROBLEM, VOSKOPT_PARAM_ITERATION_LIMIT, 100) == VOSKOPT_OK);
  CHECK(p_setintparam(VOSKOPT_NO_PROBLEM, VOSKOPT_PARAM_LOAD_RETRY, 1) == VOSKOPT_OK);
  CHECK(p_setintparam(a, VOSKOPT_PARAM_LOAD_RETRY, 0) == VOSKOPT_OK);
  CHECK(p_setdblparam(a, VOSKOPT_PARAM_TIME_LIMIT, 10.0) == VOSKOPT_OK);
  CHECK(p_setdblparam(VOSKOPT_NO_PROBLEM, VOSKOPT_PARAM_CONVERGENCE, 1e-4) == VOSKOPT_OK);
  /* Unknown ids, the wrong kind, values out of range. */
  CHECK(p_setintparam(a, 12345, 1) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_setintparam(a, VOSKOPT_PARAM_TIME_LIMIT, 1) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_setdblparam(a, VOSKOPT_PARAM_ITERATION_LIMIT, 1.0) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_setintparam(a, VOSKOPT_PARAM_ITERATION_LIMIT, 0) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_setdblparam(a, VOSKOPT_PARAM_TIME_LIMIT, NAN) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_setdblparam(a, VOSKOPT_PARAM_TIME_LIMIT, -1.0) == VOSKOPT_BAD_ARGUMENT);
  /* Tolerances lie strictly between 0 and 1 (GLPK ends the process on the
  ** ends); a refused one leaves the problem solvable. */
  const int32_t tolerances[3] = {VOSKOPT_PARAM_OPTIMALITY_TOLERANCE, VOSKOPT_PARAM_PIVOT_TOLERANCE,
                                 VOSKOPT_PARAM_FEASIBILITY_TOLERANCE};
  for (int k = 0; k < 3; ++k) {
    CHECK(p_setdblparam(a, tolerances[k], 1.0) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_setdblparam(a, tolerances[k], 0.0) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_setdblparam(a, tolerances[k], 0.5) == VOSKOPT_OK);
  }

  int32_t limits[3] = {0, 0, 0};
  CHECK(p_getproblimits(VOSKOPT_NO_PROBLEM, VOSKOPT_TYPE_LP, &limits[0], &limits[1], &limits[2]) == VOSKOPT_OK);
  CHECK(limits[0] == INT32_MAX && limits[1] == INT32_MAX && limits[2] == INT32_MAX);
  CHECK(p_getproblimits(VOSKOPT_NO_PROBLEM, 9, &limits[0], &limits[1], &limits[2]) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_unloadprob(&a) == VOSKOPT_OK);
}

/* Every entry point that takes a problem answers an unknown one with the
** bad-argument code (a handle is a number, never followed). */
static void UnknownHandles(void) {
  const VoskoptProblem unknown[] = {999999, -5};
  for (int i = 0; i < 2; ++i) {
    VoskoptProblem h = unknown[i];
    int32_t k = 0;
    double d = 0;
    CHECK(p_loadquad(h, NULL, NULL, NULL, &d, 1, NULL) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_loadctype(h, "C") == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_loadnltype(h, "L", NULL) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_optimize(h) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_mipoptimize(h) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_solution(h, &k, &d, NULL, NULL, NULL, NULL) == VOSKOPT_BAD_ARGUMENT && k == 0);
    CHECK(p_objsa(h, 0, 0, &d, &d) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_rhssa(h, 0, 0, &d, &d) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_findiis(h, &k, &k) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_getiis(h, &k, &k, &k, &k, &k, &k, &k) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_getproblimits(h, VOSKOPT_TYPE_LP, &k, &k, &k) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_setintparam(h, VOSKOPT_PARAM_ITERATION_LIMIT, 5) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_setdblparam(h, VOSKOPT_PARAM_TIME_LIMIT, 5) == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_lpwrite(h, "x.lp") == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_iiswrite(h, "x.iis") == VOSKOPT_BAD_ARGUMENT);
    CHECK(p_lpread(h, "x.lp", &k, &k, &k, &k, NULL, NULL) == VOSKOPT_BAD_ARGUMENT);
  }
}

/* The entry points no caller needs answer "not supported" and touch nothing. */
static void NotProvided(void) {
  int32_t k = -1;
  double d = -1;
  char c = '?';
  VoskoptProgress progress = NULL;
  const int32_t n = VOSKOPT_NOT_SUPPORTED;
  CHECK(p_testnltype(1, 1, &d, &k, &c, &c) == n);
  CHECK(p_varstat(1, 0, 0, &k) == n);
  CHECK(p_constat(1, 0, 0, &k) == n);
  CHECK(p_loadengine("x") == n);
  CHECK(p_getuse(0, VOSKOPT_TYPE_LP, &k, &k, &k) == n);
  CHECK(p_reportuse(0, VOSKOPT_TYPE_LP) == n);
  CHECK(p_infointparam(0, VOSKOPT_PARAM_ITERATION_LIMIT, &k, &k, &k) == n);
  CHECK(p_infodblparam(0, VOSKOPT_PARAM_TIME_LIMIT, &d, &d, &d) == n);
  CHECK(p_getintparam(0, VOSKOPT_PARAM_ITERATION_LIMIT, &k) == n);
  CHECK(p_getdblparam(0, VOSKOPT_PARAM_TIME_LIMIT, &d) == n);
  CHECK(p_setdefaults(0) == n);
  CHECK(p_setlpcallbackfunc(0, NULL) == n);
  CHECK(p_getlpcallbackfunc(0, &progress) == n);
  CHECK(p_setnlpcallbackfunc(0, NULL) == n);
  CHECK(p_getnlpcallbackfunc(0, &progress) == n);
  CHECK(p_getmipcallbackfunc(0, &progress) == n);
  CHECK(p_getcallbackinfo(0, 0, 0, &k) == n);
  CHECK(p_lprewrite(0, "x") == n);
  CHECK(k == -1 && d == -1 && c == '?' && progress == NULL);
}

static int32_t progressAsked = 0;
static int32_t StopAtOnce(VoskoptProblem lp, int32_t where) {
  (void)lp;
  CHECK(where == VOSKOPT_PROGRESS_NODE);
  ++progressAsked;
  return 1;
}

/* The progress callback is the one of the family provided: set on the null
** problem (null clears it) or on a problem held, refused for another. A
** callback that answers 1 stops a branch-and-bound search, GLPK's and the
** one over Ipopt relaxations alike, with no integer point found (13); the
** continuous programs never ask it. The quadratic part, maximized, is
** concave, so that the search's optimum is a proven one. */
static void ProgressCallback(void) {
  CHECK(p_setmipcallbackfunc(0, NULL) == VOSKOPT_OK);
  CHECK(p_setmipcallbackfunc(999999, NULL) == VOSKOPT_BAD_ARGUMENT);
  const double c[2] = {5, 4}, rhs[2] = {24, 6}, a[4] = {6, 1, 4, 2}, concave[4] = {-1, 0, 0, -1};
  int32_t status = -1;
  for (int quadratic = 0; quadratic <= 1; ++quadratic) {
    VoskoptProblem p = p_loadlp("mip", 2, 2, -1, c, rhs, "LL", NULL, NULL, NULL, a, kLower, kUpper, NULL, 2, 2, 4);
    if (quadratic) CHECK(p_loadquad(p, NULL, NULL, NULL, concave, 4, NULL) == VOSKOPT_OK);
    CHECK(p_setmipcallbackfunc(p, StopAtOnce) == VOSKOPT_OK);
    progressAsked = 0;
    CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
    CHECK(progressAsked == 0 && status == VOSKOPT_STATUS_OPTIMAL);
    CHECK(p_loadctype(p, "II") == VOSKOPT_OK && p_mipoptimize(p) == VOSKOPT_OK);
    CHECK(p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
    CHECK(progressAsked >= 1 && status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE);
    CHECK(p_setmipcallbackfunc(p, NULL) == VOSKOPT_OK && p_mipoptimize(p) == VOSKOPT_OK);
    CHECK(p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK && status == VOSKOPT_STATUS_MIP_OPTIMAL);
    CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  }
}

static int Near(double a, double b) { return fabs(a - b) <= 1e-9; }

/* Maximize cx x + cy y, x + y <= r1, x + 3y <= r2, x, y >= 0: the status,
** values and slacks, for checking ranges by solving again beside their
** limits. */
static int32_t SolveFirstProblem(double cx, double cy, double r1, double r2, double *x, double *slack) {
  const double c[2] = {cx, cy}, rhs[2] = {r1, r2}, a[4] = {1, 1, 1, 3};
  int32_t status = -1;
  VoskoptProblem p = p_loadlp("lp", 2, 2, -1, c, rhs, "LL", NULL, NULL, NULL, a, kLower, kUpper, NULL, 2, 2, 4);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, x, NULL, slack, NULL) == VOSKOPT_OK);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  return status;
}

/* Just inside a range the vertex (4, 0) and its binding c1 stay; just
** outside they change. */
static void RangesHoldTheBasis(void) {
  double x[2], slack[2];
  SolveFirstProblem(2.01, 2, 4, 6, x, slack);
  CHECK(Near(x[0], 4) && Near(x[1], 0));
  SolveFirstProblem(1.99, 2, 4, 6, x, slack);
  CHECK(Near(x[0], 3) && Near(x[1], 1));
  SolveFirstProblem(3, 2.99, 4, 6, x, slack);
  CHECK(Near(x[0], 4) && Near(x[1], 0));
  SolveFirstProblem(3, 3.01, 4, 6, x, slack);
  CHECK(Near(x[0], 3) && Near(x[1], 1));
  SolveFirstProblem(3, 2, 5.99, 6, x, slack);
  CHECK(Near(slack[0], 0) && Near(x[0], 5.99));
  SolveFirstProblem(3, 2, 6.01, 6, x, slack);
  CHECK(slack[0] > 1e-3 && Near(x[0], 6));
  SolveFirstProblem(3, 2, 0.01, 6, x, slack);
  CHECK(Near(slack[0], 0) && Near(x[0], 0.01));
  CHECK(SolveFirstProblem(3, 2, -0.01, 6, x, slack) == VOSKOPT_STATUS_INFEASIBLE);
  SolveFirstProblem(3, 2, 4, 4.01, x, slack);
  CHECK(Near(slack[0], 0) && slack[1] > 1e-3 && Near(x[0], 4));
  SolveFirstProblem(3, 2, 4, 3.99, x, slack);
  CHECK(slack[0] > 1e-3 && Near(slack[1], 0) && Near(x[0], 3.99));
}

/* Solves maximize 3x + 2y, x + y <= 4, x + 3y <= 6, x, y >= 0 (vertex (4, 0))
** and checks the sign conventions: a shadow price is the objective's change
** per unit of right-hand side, a reduced cost c_j - pi'A_j, a slack rhs -
** lhs for L and lhs - rhs for G. Then the same as an integer program, and
** infeasible, unbounded and bound-conflict problems. */
static void Solves(void) {
  const double c[2] = {3, 2}, rhs[2] = {4, 6}, a[4] = {1, 1, 1, 3};
  VoskoptProblem p = p_loadlp("lp", 2, 2, -1, c, rhs, "LL", NULL, NULL, NULL, a, kLower, kUpper, NULL, 2, 2, 4);
  int32_t status = -1;
  double objective = 0, x[2], pi[2], slack[2], dj[2];
  CHECK(p_optimize(p) == VOSKOPT_OK);
  CHECK(p_solution(p, &status, &objective, x, pi, slack, dj) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_OPTIMAL && Near(objective, 12) && Near(x[0], 4) && Near(x[1], 0));
  CHECK(Near(pi[0], 3) && Near(pi[1], 0) && Near(slack[0], 0) && Near(slack[1], 2));
  CHECK(Near(dj[0], 0) && Near(dj[1], -1));
  /* Ranges of the optimal basis: c_x in [2, inf), c_y in (-inf, 3]; the
  ** binding c1 keeps its basis for rhs in [0, 6], the slack c2 down to its
  ** activity 4. */
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  CHECK(p_objsa(p, 0, 1, lo, hi) == VOSKOPT_OK);
  CHECK(Near(lo[0], 2) && hi[0] == VOSKOPT_INFINITY && lo[1] == -VOSKOPT_INFINITY && Near(hi[1], 3));
  CHECK(p_rhssa(p, 0, 1, lo, hi) == VOSKOPT_OK);
  CHECK(Near(lo[0], 0) && Near(hi[0], 6) && Near(lo[1], 4) && hi[1] == VOSKOPT_INFINITY);
  CHECK(p_rhssa(p, 1, 1, lo, hi) == VOSKOPT_OK && Near(lo[0], 4));
  CHECK(p_objsa(p, 1, 2, lo, hi) == VOSKOPT_BAD_ARGUMENT);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);

  /* Minimize 2x + 3y, x + y >= 4, x - y = 0: (2, 2), 10, duals 2.5 and -0.5. */
  const double c2[2] = {2, 3}, rhs2[2] = {4, 0}, a2[4] = {1, 1, 1, -1};
  p = p_loadlp("ge", 2, 2, 1, c2, rhs2, "GE", NULL, NULL, NULL, a2, kLower, kUpper, NULL, 2, 2, 4);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, &objective, x, pi, slack, dj) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_OPTIMAL && Near(objective, 10) && Near(x[0], 2) && Near(x[1], 2));
  CHECK(Near(pi[0], 2.5) && Near(pi[1], -0.5) && Near(slack[0], 0) && Near(slack[1], 0));
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);

  /* Maximize 5x + 4y, 6x + 4y <= 24, x + 2y <= 6: integer (4, 0), 20;
  ** continuous (3, 1.5), 21. */
  const double c3[2] = {5, 4}, rhs3[2] = {24, 6}, a3[4] = {6, 1, 4, 2};
  p = p_loadlp("mip", 2, 2, -1, c3, rhs3, "LL", NULL, NULL, NULL, a3, kLower, kUpper, NULL, 2, 2, 4);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, &objective, x, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_OPTIMAL && Near(objective, 21) && Near(x[0], 3) && Near(x[1], 1.5));
  CHECK(p_loadctype(p, "II") == VOSKOPT_OK && p_mipoptimize(p) == VOSKOPT_OK);
  CHECK(p_solution(p, &status, &objective, x, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_MIP_OPTIMAL && Near(objective, 20) && Near(x[0], 4) && Near(x[1], 0));
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);

  /* Minimize x'x - 2x - 5y with x + y <= 2: the projection of (1, 2.5) on
  ** the half-plane, (0.25, 1.75), objective -6.125, shadow price -1.5; as
  ** an integer program (0, 2) and -6. An indefinite Q loads with code 5. */
  const double cq[2] = {-2, -5}, rq[1] = {2}, aq[2] = {1, 1}, identity[4] = {1, 0, 0, 1}, saddle[4] = {1, 0, 0, -1};
  const double lq[2] = {-VOSKOPT_INFINITY, -VOSKOPT_INFINITY};
  p = p_loadlp("qp", 2, 1, 1, cq, rq, "L", NULL, NULL, NULL, aq, lq, kUpper, NULL, 2, 1, 2);
  CHECK(p_loadquad(p, NULL, NULL, NULL, identity, 4, NULL) == VOSKOPT_OK);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, &objective, x, pi, slack, dj) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_OPTIMAL && fabs(objective + 6.125) < 1e-6 && fabs(x[0] - 0.25) < 1e-6);
  CHECK(fabs(x[1] - 1.75) < 1e-6 && fabs(pi[0] + 1.5) < 1e-6 && fabs(slack[0]) < 1e-6);
  CHECK(p_loadctype(p, "II") == VOSKOPT_OK && p_mipoptimize(p) == VOSKOPT_OK);
  CHECK(p_solution(p, &status, &objective, x, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_MIP_OPTIMAL && fabs(objective + 6) < 1e-6 && fabs(x[0]) < 1e-6 && fabs(x[1] - 2) < 1e-6);
  CHECK(p_loadquad(p, NULL, NULL, NULL, saddle, 4, NULL) == VOSKOPT_INDEFINITE);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);

  /* x + y <= 1 with x + y >= 2; maximize x with x - y <= 1; lb > ub. */
  const double one[2] = {1, 1}, rhs4[2] = {1, 2}, a4[4] = {1, 1, 1, 1};
  p = p_loadlp("inf", 2, 2, 1, one, rhs4, "LG", NULL, NULL, NULL, a4, kLower, kUpper, NULL, 2, 2, 4);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_INFEASIBLE);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  const double cx[2] = {1, 0}, rhs5[1] = {1}, a5[2] = {1, -1};
  p = p_loadlp("unb", 2, 1, -1, cx, rhs5, "L", NULL, NULL, NULL, a5, kLower, kUpper, NULL, 2, 1, 2);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_UNBOUNDED);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  const double lb[2] = {2, 0}, ub[2] = {1, 1};
  p = p_loadlp("bnd", 2, 1, -1, cx, rhs5, "L", NULL, NULL, NULL, a5, lb, ub, NULL, 2, 1, 2);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_BOUNDS_CONFLICT);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
}

/* Non-linear solves: min (x - 1)^2 + (y - 2)^2 with x + y <= 2, optimum
** (0.5, 1.5), objective 0.5, shadow price -1. The callbacks count their
** calls; evaluations at the point just evaluated show a missing cache. */
static struct {
  int evaluations, repeats, jacobians, stopAt, afterStop;
  double first[2], last[2];
  double gradientScale; /* 1: true derivatives */
} nlp;

static int32_t Quadratic(VoskoptProblem lp, int32_t n, int32_t m, double *objval, double *lhs, double *var,
                         int32_t one, int32_t two) {
  (void)lp, (void)one, (void)two;
  if (nlp.stopAt != 0 && nlp.evaluations >= nlp.stopAt) ++nlp.afterStop;
  if (++nlp.evaluations > 1 && var[0] == nlp.last[0] && var[1] == nlp.last[1]) ++nlp.repeats;
  if (nlp.evaluations == 1) {
    nlp.first[0] = var[0];
    nlp.first[1] = var[1];
  }
  nlp.last[0] = var[0];
  nlp.last[1] = var[1];
  if (n != 2 || m != 1) return 1;
  *objval = (var[0] - 1) * (var[0] - 1) + (var[1] - 2) * (var[1] - 2);
  lhs[0] = var[0] + var[1];
  return nlp.evaluations == nlp.stopAt ? 1 : 0;
}

static int32_t QuadraticDerivatives(VoskoptProblem lp, int32_t n, int32_t m, int32_t nz, double *objval,
                                    double *gradient, int32_t *beg, int32_t *cnt, int32_t *ind, double *coefficients,
                                    double *var, char *objtype, char *types) {
  (void)lp, (void)n, (void)m, (void)nz, (void)objval, (void)beg, (void)cnt, (void)ind, (void)objtype, (void)types;
  ++nlp.jacobians;
  gradient[0] = nlp.gradientScale * 2 * (var[0] - 1);
  gradient[1] = nlp.gradientScale * 2 * (var[1] - 2);
  coefficients[0] = coefficients[1] = 1;
  return 0;
}

static double start[2];

static VoskoptProblem LoadQuadratic(VoskoptJacobian derivatives) {
  start[0] = start[1] = 0;
  memset(&nlp, 0, sizeof nlp);
  nlp.gradientScale = 1;
  const double rhs[1] = {2};
  return p_loadnlp("q", 2, 1, 1, NULL, rhs, "L", NULL, NULL, NULL, NULL, start, kLower, kUpper, NULL, 2, Quadratic,
                   derivatives);
}

static void NonlinearSolves(void) {
  int32_t status = -1;
  double objective = -1, x[2], pi[1], slack[1], dj[2];
  /* Finite differences, forward and central; the caller's derivatives. */
  for (int k = 0; k < 3; ++k) {
    VoskoptProblem p = LoadQuadratic(k == 2 ? QuadraticDerivatives : NULL);
    if (k == 1) CHECK(p_setintparam(p, VOSKOPT_PARAM_DERIVATIVES, 1) == VOSKOPT_OK);
    CHECK(p_optimize(p) == VOSKOPT_OK);
    CHECK(p_solution(p, &status, &objective, x, pi, slack, dj) == VOSKOPT_OK);
    CHECK(status == VOSKOPT_STATUS_OPTIMAL && fabs(x[0] - 0.5) < 1e-6 && fabs(x[1] - 1.5) < 1e-6);
    CHECK(fabs(objective - 0.5) < 1e-6);
    CHECK(fabs(pi[0] + 1) < 1e-5);
    CHECK(fabs(slack[0]) < 1e-6);
    CHECK(nlp.repeats == 0);
    CHECK((nlp.jacobians > 0) == (k == 2));
    CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  }
  /* Checked derivatives: a wrong gradient is found before the search. */
  VoskoptProblem p = LoadQuadratic(QuadraticDerivatives);
  nlp.gradientScale = 3;
  CHECK(p_setintparam(p, VOSKOPT_PARAM_DERIVATIVES, 3) == VOSKOPT_OK);
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_NO_GRADIENTS);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  /* A callback answering 1 ends the solve: no call after it. */
  p = LoadQuadratic(NULL);
  nlp.stopAt = 4;
  CHECK(p_optimize(p) == VOSKOPT_OK && p_solution(p, &status, NULL, NULL, NULL, NULL, NULL) == VOSKOPT_OK);
  CHECK(status == VOSKOPT_STATUS_USER_STOP_FEASIBLE || status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE);
  CHECK(nlp.evaluations == 4 && nlp.afterStop == 0);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
  /* The initial values are read from the caller's array at the solve. */
  p = LoadQuadratic(NULL);
  start[0] = 0.25;
  start[1] = 0.75;
  CHECK(p_optimize(p) == VOSKOPT_OK);
  CHECK(nlp.first[0] == 0.25 && nlp.first[1] == 0.75);
  CHECK(p_unloadprob(&p) == VOSKOPT_OK);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: vosk_optimizer_c_client LIBRARY\n");
    return 2;
  }
  atexit(ExitedEarly);
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "optimizer_c_client: %s\n", dlerror());
    reachedEnd = 1;
    return 1;
  }
#define BIND(name)                                        \
  p_##name = (__typeof__(&name))dlsym(library, #name);    \
  if (p_##name == NULL) {                                 \
    fprintf(stderr, "optimizer_c_client: no %s\n", #name); \
    ++failures;                                           \
  }
  ENTRIES(BIND)
  if (failures != 0) {
    reachedEnd = 1;
    return 1;
  }

  /* Whatever the library writes lands in two scratch files. */
  fflush(stdout);
  fflush(stderr);
  savedStderr = dup(2);
  FILE *out = tmpfile(), *err = tmpfile();
  if (savedStderr < 0 || out == NULL || err == NULL) return 2;
  dup2(fileno(out), 1);
  dup2(fileno(err), 2);

  LoadsAndHandles();
  Parameters();
  UnknownHandles();
  NotProvided();
  ProgressCallback();
  Solves();
  RangesHoldTheBasis();
  NonlinearSolves();

  fflush(stdout);
  fflush(stderr);
  CHECK(ftell(out) == 0 && lseek(1, 0, SEEK_END) == 0);
  CHECK(lseek(2, 0, SEEK_END) == 0);
  reachedEnd = 1;
  return failures == 0 ? 0 : 1;
}
