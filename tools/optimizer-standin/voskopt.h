/*
** voskopt.h - the interface of libvoskopt.so, the optimizer library that
** Vosk loads at run time: 38 entry points with C linkage, the callback
** types, parameter ids, return and status codes, sign conventions and
** array layouts. The engine binds the entry points by name (it never links
** against the library) and includes this header for their types only.
**
** Problems. A problem handle is a small positive 32-bit number that the
** library hands out from `loadlp` and `loadnlp`; 0 is "no problem" (the
** null problem). A handle is never a pointer: an unknown handle is answered
** with VOSKOPT_BAD_ARGUMENT, never followed.
**
** Counts and ids are int32_t; numeric arrays are doubles; type arrays hold
** one ASCII letter per entry (no terminator needed); file names are
** zero-terminated. 1e30 and -1e30 stand for infinite bounds (VOSKOPT_INFINITY).
**
** Array layouts (i counts from 1 to n over the variables, j from 1 to m over
** the constraints; "place p" means element p - 1 of the C array):
**   constraint coefficients  m x n, column order: place (i - 1) m + j is the
**                            coefficient of variable i in constraint j
**   quadratic coefficients   n x n, column order: place (k - 1) n + i
**   constraint nonlinearity  n x m: place (j - 1) n + i is the type of
**                            variable i in constraint j
** The two m/n layouts differ on purpose (they follow their callers): the
** library reads each one as written here. The sparse-structure arguments
** (column starts, counts, row numbers) must be null: every matrix is dense.
**
** Senses and types: objective sense 1 minimizes, -1 maximizes; constraint
** sense 'L' (<=), 'G' (>=), 'E' (=) or 'R' (ranged: without range values,
** the right-hand side as an equality); variable type 'C' continuous, 'I'
** integer, 'B' binary; nonlinearity type 'L' linear, 'N' nonlinear, 'D'
** unknown (to be found by the library).
**
** "Not provided" entry points exist so that a binding finds every name;
** they touch no argument and answer VOSKOPT_NOT_SUPPORTED.
**
** Solving. optimize and mipoptimize both solve the problem as loaded,
** integer columns honoured, with GLPK (simplex, then branch-and-cut for
** integer columns); a problem with a quadratic part with Ipopt (exact
** Hessian), integer columns by a depth-first branch-and-bound over its
** relaxations (most fractional column first, a node pruned when its
** relaxation's bound is no better than the incumbent, the relaxation of a
** convex program strengthened on integer columns by the chords of their
** squares between consecutive integers; with the node, solution and time
** limits, the progress callback and the integer statuses). The
** quadratic objective is c'x + x'Qx with Q as given: only its symmetric
** part matters. loadquad answers VOSKOPT_INDEFINITE when that part has
** eigenvalues of both signs (beyond 1e-12 of the largest magnitude); the
** problem stays loaded and Ipopt returns a local optimum. Quadratic
** statuses: success or acceptable 1, infeasible 2, diverging 3, iterations
** 5/6, time 7/8, direction too small 65, restoration failed 66, invalid
** number 67, memory 68, any other failure 203; a direction along which
** the objective falls without end, keeping every row and bound, makes a
** status with a point 3, and so one without (2, 6, 8, 65, 66) when the
** problem has no integer columns and its rows and bounds have a point.
** A non-linear problem (loadnlp) is solved by Ipopt with its limited-memory
** Hessian, the objective and left-hand sides from the evaluation callback.
** Derivatives: without a derivative callback, finite differences of the
** evaluation callback, forward (5011 = 0 or unset) or central (1); with
** one, the callback unless 5011 is 0 or 1; 5011 = 3 first compares the
** callback with central differences at the start point (status 74 when
** they differ beyond 1e-4 relative). The last point's answers of each
** callback are kept, so Ipopt's separate requests at one point cost one
** call. 5002 is Ipopt's convergence tolerance; 1020 and 1038 as above;
** 5010, 5012, 5013, 6001, 6002 and 6010 are accepted and have no effect;
** the nonlinearity types are kept and not used; the objective and
** coefficient work arrays of loadnlp are ignored. Integer columns use the
** branch-and-bound above. A callback answering 1 stops the solve: status
** 12 or 13 by the feasibility of the last point evaluated. Solving a
** problem again from inside its own callbacks answers status 69. The
** outcome, read by
** solution, follows these conventions whatever the objective sense:
**   shadow price (piout)  the change of the optimal objective per unit
**                         increase of the constraint's right-hand side
**   reduced cost (dj)     c_j minus the duals times column j
**   slack                 rhs - lhs for 'L', 'E' and 'R'; lhs - rhs for 'G'
** For an integer solution the duals, slacks and reduced costs are those of
** the linear program with the integer columns fixed at the solution. For a
** quadratic program the reduced cost is the bound multiplier, in the same
** sense (the objective's gradient minus the duals times column j).
** Statuses: 1, 2, 3; 5/6 iteration limit (1020) by primal feasibility, 7/8
** time limit (1038, seconds); integer programs 101, 102 (relative gap 2009
** reached), 103, 104 (2015 integer solutions found), 105/106 (2017 nodes),
** 107/108 (time), 66 for an integer search that gave up without a point
** where no limit of the caller's ended it; 73 when some lower bound exceeds its upper bound; 201 for
** a NaN among the coefficients, right-hand sides or bounds, or an infinite
** coefficient (objective, constraint or quadratic); 203 for any
** other solver failure.
**
** Ranging (objsa, rhssa) reads the final basis of the last solve: how far
** each objective coefficient, or right-hand side, may move with the basis
** staying optimal. GLPK ranges the coefficients of basic columns and the
** right-hand sides of non-basic rows; a basic row's right-hand side may move
** to its activity (and without limit on its slack side), a non-basic
** column's coefficient until its reduced cost changes sign. An integer
** solution is ranged on its LP with the integer columns fixed at it. +-1e30
** means unbounded; NaN where no range exists (not solved, not optimal, or a
** quadratic or non-linear problem).
**
** Problem files are in the LP format, read and written by GLPK. lpwrite
** names the columns x1..xn and the rows c1..cm; lpread places a file's
** columns by their numbers when their names are exactly x1..xn in some
** order (its rows likewise by c1..cm), else in the order the file first
** mentions them, so a written problem reads back with every position
** kept. Integer columns (general and binary sections) become the column
** types. lpread with the null problem parses the whole file and answers
** the sense, n, m and, as the fourth count, the number of non-zero
** coefficients; with a problem it reads the file again into it (a file
** of another size is VOSKOPT_BAD_ARGUMENT). A file that cannot be opened
** or parsed, or written, is VOSKOPT_IO_ERROR. The format carries no
** quadratic objective: lpwrite answers VOSKOPT_BAD_ARGUMENT for a problem
** with one, and for a non-linear problem or data that status 201 refuses.
**
** Infeasibility analysis (findiis, getiis, iiswrite) needs parameter 999
** set to 1 on the problem (else VOSKOPT_BAD_ARGUMENT). A deletion filter
** over the rows finds an irreducible infeasible subset: from all rows,
** column bounds always kept, each row in ascending order is dropped for
** good when the rest stays infeasible (integer columns honoured). The
** subset lists rows only, ascending, never column bounds (the bound count
** is always 0); a feasible problem gives 0 rows. getiis needs a findiis
** before it and room for every row (*iisnumrows in, the count out); its
** status is 1 for a subset, 0 for none, and each row's side is 0 (upper
** limit, 'L'), 1 (lower limit, 'G') or 2 (equality). iiswrite finds the
** subset and writes it as a problem of its own: its rows renumbered c1,
** c2, ..., every column with its bounds and type, a zero objective.
**
** solution answers VOSKOPT_STATUS_NOT_SOLVED with zeros before the first
** solve.
**
** Threads: one caller at a time (the engine calls from one thread).
**
** Output. The library never writes to standard output or standard error and
** never ends the process: every failure is a return code. Should GLPK meet a
** fatal error of its own (no valid call is known to reach one), the call
** fails and the problem stays loaded as it was: optimize and mipoptimize
** answer status 203 (an integer search answers the best point it had met,
** checked, as 105, else 66), findiis VOSKOPT_SOLVER_FAILED, lpread, lpwrite and
** iiswrite VOSKOPT_IO_ERROR (nothing read into the problem; a file being
** written may be left incomplete).
*/
#ifndef VOSKOPT_H
#define VOSKOPT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VOSKOPT_BUILDING)
#define VOSKOPT_API __attribute__((visibility("default")))
#else
#define VOSKOPT_API
#endif

/* A problem handle; VOSKOPT_NO_PROBLEM is the null problem. */
typedef int32_t VoskoptProblem;
#define VOSKOPT_NO_PROBLEM 0

#define VOSKOPT_INFINITY 1e30

/* Return codes of every entry point that answers a code (loadlp and
** loadnlp answer a handle instead, 0 on any failure). */
#define VOSKOPT_OK 0
#define VOSKOPT_BAD_ARGUMENT 1  /* unknown handle or parameter, bad count, missing array */
#define VOSKOPT_IO_ERROR 2      /* a file could not be read or written */
#define VOSKOPT_NOT_SUPPORTED 3 /* an entry point this library does not provide */
#define VOSKOPT_NO_MEMORY 4
#define VOSKOPT_INDEFINITE 5    /* loadquad: the quadratic matrix is indefinite */
#define VOSKOPT_SOLVER_FAILED 6 /* findiis: the solver failed inside; no subset kept */
#define VOSKOPT_STOPPED 7       /* findiis, iiswrite: the progress callback asked to stop; nothing kept or written */

/* Problem types of getproblimits and getuse. */
#define VOSKOPT_TYPE_LP 8
#define VOSKOPT_TYPE_QP 16
#define VOSKOPT_TYPE_NLP 32
#define VOSKOPT_TYPE_MIP 64

/* Solution status codes (solution's stat). 0: not solved yet. */
#define VOSKOPT_STATUS_NOT_SOLVED 0
#define VOSKOPT_STATUS_OPTIMAL 1
#define VOSKOPT_STATUS_INFEASIBLE 2
#define VOSKOPT_STATUS_UNBOUNDED 3
#define VOSKOPT_STATUS_ITERATIONS_FEASIBLE 5
#define VOSKOPT_STATUS_ITERATIONS_INFEASIBLE 6
#define VOSKOPT_STATUS_TIME_FEASIBLE 7
#define VOSKOPT_STATUS_TIME_INFEASIBLE 8
#define VOSKOPT_STATUS_USER_STOP_FEASIBLE 12
#define VOSKOPT_STATUS_USER_STOP_INFEASIBLE 13
#define VOSKOPT_STATUS_SLOW_PROGRESS 65
#define VOSKOPT_STATUS_NO_REMEDY 66
#define VOSKOPT_STATUS_EVALUATION_ERROR 67
#define VOSKOPT_STATUS_NO_MEMORY 68
#define VOSKOPT_STATUS_REENTERED 69
#define VOSKOPT_STATUS_BOUNDS_CONFLICT 73
#define VOSKOPT_STATUS_NO_GRADIENTS 74
#define VOSKOPT_STATUS_MIP_OPTIMAL 101
#define VOSKOPT_STATUS_MIP_WITHIN_GAP 102
#define VOSKOPT_STATUS_MIP_INFEASIBLE 103
#define VOSKOPT_STATUS_MIP_SOLUTION_LIMIT 104
#define VOSKOPT_STATUS_NODES_FEASIBLE 105
#define VOSKOPT_STATUS_NODES_INFEASIBLE 106
#define VOSKOPT_STATUS_MIP_TIME_FEASIBLE 107
#define VOSKOPT_STATUS_MIP_TIME_INFEASIBLE 108

/* Parameter ids. Integer parameters go through setintparam, double ones
** through setdblparam; the wrong kind or an unknown id is
** VOSKOPT_BAD_ARGUMENT. Set on the null problem, a value becomes the
** default of every problem loaded afterwards; set on a problem, it holds
** for that problem only.
**   990  load retry flag: accepted and kept, with no effect (a load here
**        fails only for reasons a retry cannot change)
**   999  keep data for infeasibility analysis (0 or 1)
**   1020 iteration limit (> 0); unset: none for the simplex, which ends by
**        itself, and 1000 for Ipopt (quadratic and non-linear problems),
**        so that a search running away ends with status 5, 6 or 3
**   2015 integer-solution limit (> 0)
**   2017 branch-and-bound node limit (> 0)
**   5010 assume linear variables (0 or 1)
**   5011 derivatives: 0 forward, 1 central differences, 2 the
**        derivative callback, 3 the callback checked once
**   5012 estimates: 0 linear, 1 quadratic
**   5013 search direction: 0 quasi-Newton, 1 conjugate gradient
**   6001 sample size of multistart search (> 0)
**   6002 seconds without improvement before stopping (> 0)
**   1014 double: optimality tolerance (strictly between 0 and 1)
**   1038 double: time limit in seconds
**   1091 double: pivot tolerance (strictly between 0 and 1)
**   1092 double: feasibility tolerance (strictly between 0 and 1)
**   2006 double: lower bound on the objective value (a bound row; for an
**        integer program it acts as the usual cutoff)
**   2007 double: upper bound on the objective value (likewise)
**   2009 double: relative gap of integer solutions (status 102 when it
**        ends the search)
**   5002 double: convergence tolerance of non-linear solves
**   6010 double: bound on the variables' magnitude in multistart search */
#define VOSKOPT_PARAM_LOAD_RETRY 990
#define VOSKOPT_PARAM_KEEP_IIS_DATA 999
#define VOSKOPT_PARAM_ITERATION_LIMIT 1020
#define VOSKOPT_PARAM_MIP_LIMIT 2015
#define VOSKOPT_PARAM_NODE_LIMIT 2017
#define VOSKOPT_PARAM_LINEAR_VARIABLES 5010
#define VOSKOPT_PARAM_DERIVATIVES 5011
#define VOSKOPT_PARAM_ESTIMATES 5012
#define VOSKOPT_PARAM_DIRECTION 5013
#define VOSKOPT_PARAM_SAMPLE_SIZE 6001
#define VOSKOPT_PARAM_NO_IMPROVEMENT_SECONDS 6002
#define VOSKOPT_PARAM_OPTIMALITY_TOLERANCE 1014
#define VOSKOPT_PARAM_TIME_LIMIT 1038
#define VOSKOPT_PARAM_PIVOT_TOLERANCE 1091
#define VOSKOPT_PARAM_FEASIBILITY_TOLERANCE 1092
#define VOSKOPT_PARAM_OBJECTIVE_LOWER 2006
#define VOSKOPT_PARAM_OBJECTIVE_UPPER 2007
#define VOSKOPT_PARAM_MIP_GAP 2009
#define VOSKOPT_PARAM_CONVERGENCE 5002
#define VOSKOPT_PARAM_MULTISTART_BOUND 6010

/* Callbacks of a non-linear solve, called on the thread that called
** optimize. Both answer 0 to go on and 1 to stop the solve.
** Evaluate: the objective value and the m left-hand sides at the n trial
** values var (varone and vartwo name the variable range that changed, from
** 1; the library passes 1 and n).
** Jacobian: the objective value, its gradient [n] and the constraint
** coefficients [m x n, column order] at var; the sparse arguments are null. */
typedef int32_t (*VoskoptEvaluate)(VoskoptProblem lp, int32_t numcols, int32_t numrows, double *objval,
                                   double *lhs, double *var, int32_t varone, int32_t vartwo);
typedef int32_t (*VoskoptJacobian)(VoskoptProblem lp, int32_t numcols, int32_t numrows, int32_t nzspace,
                                   double *objval, double *obj, int32_t *matbeg, int32_t *matcnt,
                                   int32_t *matind, double *matval, double *var, char *objtype,
                                   char *matvaltype);
/* Progress callback of the lp, nlp and mip families. Only the mip one is
** provided: set with setmipcallbackfunc (on the null problem it becomes the
** default of every later load), it is called before each node of a
** branch-and-bound search, by GLPK's branch-and-cut as by the search over
** Ipopt relaxations, with where = VOSKOPT_PROGRESS_NODE. Answering
** non-zero stops the search: status 12 with an integer solution found, 13
** without (VOSKOPT_STATUS_USER_STOP_*). */
typedef int32_t (*VoskoptProgress)(VoskoptProblem lp, int32_t where);
#define VOSKOPT_PROGRESS_NODE 1

/* 1 */
VOSKOPT_API VoskoptProblem loadlp(const char *probname, int32_t numcols, int32_t numrows, int32_t objsense,
                                  const double *obj, const double *rhs, const char *sense,
                                  const int32_t *matbeg, const int32_t *matcnt, const int32_t *matind,
                                  const double *matval, const double *lb, const double *ub,
                                  const double *rngval, int32_t colspace, int32_t rowspace, int32_t nzspace);
/* 2: answers VOSKOPT_INDEFINITE for an indefinite matrix. */
VOSKOPT_API int32_t loadquad(VoskoptProblem lp, const int32_t *qmatbeg, const int32_t *qmatcnt,
                             const int32_t *qmatind, const double *qmatval, int32_t qnzspace, const double *var);
/* 3 */
VOSKOPT_API int32_t loadctype(VoskoptProblem lp, const char *ctype);
/* 4 */
VOSKOPT_API VoskoptProblem loadnlp(const char *probname, int32_t numcols, int32_t numrows, int32_t objsense,
                                   double *obj, const double *rhs, const char *sense, const int32_t *matbeg,
                                   const int32_t *matcnt, const int32_t *matind, double *matval, double *var,
                                   const double *lb, const double *ub, const double *rngval, int32_t nzspace,
                                   VoskoptEvaluate funceval, VoskoptJacobian jacobian);
/* 5: either array may be null (all 'D'). */
VOSKOPT_API int32_t loadnltype(VoskoptProblem lp, const char *objtype, const char *matvaltype);
/* 6: not provided. */
VOSKOPT_API int32_t testnltype(VoskoptProblem lp, int32_t numtests, const double *testvals, int32_t *pstat,
                               char *objtype, char *matvaltype);
/* 7, 8 */
VOSKOPT_API int32_t optimize(VoskoptProblem lp);
VOSKOPT_API int32_t mipoptimize(VoskoptProblem lp);
/* 9: x and dj hold n entries, piout and slack m; any may be null. */
VOSKOPT_API int32_t solution(VoskoptProblem lp, int32_t *stat, double *objval, double *x, double *piout,
                             double *slack, double *dj);
/* 10, 11: ranges over variables / constraints begidx..endidx (from 0). */
VOSKOPT_API int32_t objsa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper);
VOSKOPT_API int32_t rhssa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper);
/* 12, 13: not provided. */
VOSKOPT_API int32_t varstat(VoskoptProblem lp, int32_t begidx, int32_t endidx, int32_t *stat);
VOSKOPT_API int32_t constat(VoskoptProblem lp, int32_t begidx, int32_t endidx, int32_t *stat);
/* 14, 15 */
VOSKOPT_API int32_t findiis(VoskoptProblem lp, int32_t *iisnumrows, int32_t *iisnumbounds);
VOSKOPT_API int32_t getiis(VoskoptProblem lp, int32_t *iisstat, int32_t *rowind, int32_t *rowbdtype,
                           int32_t *iisnumrows, int32_t *colind, int32_t *colbdtype, int32_t *iisnumbounds);
/* 16: frees the problem and sets *lp to 0. */
VOSKOPT_API int32_t unloadprob(VoskoptProblem *lp);
/* 17: not provided. */
VOSKOPT_API int32_t loadengine(const char *filename);
/* 18: the largest problem of a type; this library answers INT32_MAX for
** each count. */
VOSKOPT_API int32_t getproblimits(VoskoptProblem lp, int32_t type, int32_t *numcols, int32_t *numrows,
                                  int32_t *numints);
/* 19 to 22: not provided. */
VOSKOPT_API int32_t getuse(VoskoptProblem lp, int32_t type, int32_t *numcols, int32_t *numrows, int32_t *numints);
VOSKOPT_API int32_t reportuse(VoskoptProblem lp, int32_t type);
VOSKOPT_API int32_t infointparam(VoskoptProblem lp, int32_t whichparam, int32_t *defvalue, int32_t *minvalue,
                                 int32_t *maxvalue);
VOSKOPT_API int32_t infodblparam(VoskoptProblem lp, int32_t whichparam, double *defvalue, double *minvalue,
                                 double *maxvalue);
/* 23, 25 */
VOSKOPT_API int32_t setintparam(VoskoptProblem lp, int32_t whichparam, int32_t newvalue);
VOSKOPT_API int32_t setdblparam(VoskoptProblem lp, int32_t whichparam, double newvalue);
/* 24, 26: not provided. */
VOSKOPT_API int32_t getintparam(VoskoptProblem lp, int32_t whichparam, int32_t *value);
VOSKOPT_API int32_t getdblparam(VoskoptProblem lp, int32_t whichparam, double *value);
/* 27 to 34: not provided, but setmipcallbackfunc (see VoskoptProgress). */
VOSKOPT_API int32_t setdefaults(VoskoptProblem lp);
VOSKOPT_API int32_t setlpcallbackfunc(VoskoptProblem lp, VoskoptProgress callback);
VOSKOPT_API int32_t getlpcallbackfunc(VoskoptProblem lp, VoskoptProgress *callback);
VOSKOPT_API int32_t setnlpcallbackfunc(VoskoptProblem lp, VoskoptProgress callback);
VOSKOPT_API int32_t getnlpcallbackfunc(VoskoptProblem lp, VoskoptProgress *callback);
VOSKOPT_API int32_t setmipcallbackfunc(VoskoptProblem lp, VoskoptProgress callback);
VOSKOPT_API int32_t getmipcallbackfunc(VoskoptProblem lp, VoskoptProgress *callback);
VOSKOPT_API int32_t getcallbackinfo(VoskoptProblem lp, int32_t where, int32_t whichinfo, void *result);
/* 35: with the null problem, reads the file's sizes (objective sense,
** variables, constraints, integer variables); with a problem, loads the
** file's coefficients into it. The two last arguments must be null. */
VOSKOPT_API int32_t lpread(VoskoptProblem lp, const char *filename, int32_t *objsense, int32_t *numcols,
                           int32_t *numrows, int32_t *numints, int32_t *reserved1, int32_t *reserved2);
/* 36, 38: 0 written, 1 bad argument, 2 input/output error. 37: not provided. */
VOSKOPT_API int32_t lpwrite(VoskoptProblem lp, const char *filename);
VOSKOPT_API int32_t lprewrite(VoskoptProblem lp, const char *filename);
VOSKOPT_API int32_t iiswrite(VoskoptProblem lp, const char *filename);

#ifdef __cplusplus
}
#endif

#endif /* VOSKOPT_H */
