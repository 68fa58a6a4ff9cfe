/*
** standin_test_hooks.h - the test-only export of libvoskopt.so, which
** voskopt.h leaves out: hosts never call it.
**
** voskopt_test_glpk_fatal arms a GLPK fatal error on the calling thread:
** the next GLPK work of the library there (a solve, a trial of the
** infeasible-subset search, a file read or write) first makes a
** deliberately invalid GLPK call. The call fails as that entry point fails
** on any fatal error inside GLPK, and the process goes on.
**
** voskopt_test_certify_optimum runs the library's proof that an integer
** point is optimal (a branch-and-bound with exact bounds) on a loaded
** linear problem for the point given (one value per column): 1 proven,
** 0 not proven, -1 no such linear problem. No solve ever offers it a
** point that is not the optimum; the tests do.
*/
#ifndef VOSK_TESTS_OPTIMIZER_STANDIN_TEST_HOOKS_H
#define VOSK_TESTS_OPTIMIZER_STANDIN_TEST_HOOKS_H

#include <stdint.h>

#define VOSKOPT_TEST_GLPK_FATAL "voskopt_test_glpk_fatal"
typedef void (*VoskoptTestGlpkFatal)(void);

#define VOSKOPT_TEST_CERTIFY_OPTIMUM "voskopt_test_certify_optimum"
typedef int32_t (*VoskoptTestCertifyOptimum)(int32_t lp, const double *x);

#endif
