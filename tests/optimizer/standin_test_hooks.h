/*
** standin_test_hooks.h - the test-only export of libvoskopt.so, which
** voskopt.h leaves out: hosts never call it.
**
** voskopt_test_glpk_fatal arms a GLPK fatal error on the calling thread:
** the next GLPK work of the library there (a solve, a trial of the
** infeasible-subset search, a file read or write) first makes a
** deliberately invalid GLPK call. The call fails as that entry point fails
** on any fatal error inside GLPK, and the process goes on.
*/
#ifndef VOSK_TESTS_OPTIMIZER_STANDIN_TEST_HOOKS_H
#define VOSK_TESTS_OPTIMIZER_STANDIN_TEST_HOOKS_H

#define VOSKOPT_TEST_GLPK_FATAL "voskopt_test_glpk_fatal"
typedef void (*VoskoptTestGlpkFatal)(void);

#endif
