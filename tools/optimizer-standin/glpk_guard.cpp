// glpk_guard.cpp - the error hook that turns a fatal error inside GLPK into
// a failed guard, and the tests' way to provoke one.
#include "glpk_guard.h"

#include <glpk.h>

#include <csetjmp>

#include "voskopt.h"

namespace voskopt {

namespace {

// Where the hook jumps to: the frame of the guard that installed it.
struct Landing {
  std::jmp_buf jump;
};

// GLPK calls this after printing its message and calls abort() should it
// return. The environment goes first: nothing GLPK made during the work
// survives, and the next GLPK call starts a fresh one.
void OnGlpkFatal(void *info) {
  glp_free_env();
  std::longjmp(static_cast<Landing *>(info)->jump, 1);
}

// GLPK switches its terminal output on to print a fatal error; the library
// never writes to standard output, so every line is dropped here.
int SwallowLine(void *, const char *) { return 1; }

void RemoveHooks() {
  glp_error_hook(nullptr, nullptr);
  glp_term_hook(nullptr, nullptr);
}

// Set by voskopt_test_glpk_fatal: the next guarded work on this thread
// meets a fatal error first. Per thread, like GLPK's environment. Kept in
// the static TLS block (one byte of the surplus glibc keeps for libraries
// opened later): a dynamic TLS block of a library opened at run time is
// what LeakSanitizer's exit scan misreads on this glibc, crashing the
// leak check of any program that used the library.
__attribute__((tls_model("initial-exec"))) thread_local bool fatalErrorArmed = false;

// A fatal error as a fault of ours would cause one, with a GLPK object
// alive for glp_free_env to free: bounds for a column the problem lacks.
void MakeGlpkFail() {
  glp_prob *lp = glp_create_prob();
  glp_add_cols(lp, 1);
  glp_set_col_bnds(lp, 2, GLP_LO, 0, 0);
  glp_delete_prob(lp);  // not reached
}

// The work between the hooks. Its own frame holds nothing the jump could
// skip that matters: the hooks are removed here on the ordinary ways out,
// and by glp_free_env on the jump.
void RunBetweenHooks(Landing &landing, void (*work)(const void *), const void *context) {
  glp_term_out(GLP_OFF);
  glp_term_hook(SwallowLine, nullptr);
  glp_error_hook(OnGlpkFatal, &landing);
  try {
    if (fatalErrorArmed) {
      fatalErrorArmed = false;
      MakeGlpkFail();
    }
    work(context);
  } catch (...) {
    RemoveHooks();
    throw;
  }
  RemoveHooks();
}

}  // namespace

bool RunGlpkWork(void (*work)(const void *), const void *context) {
  Landing landing;
  if (setjmp(landing.jump) != 0) return false;
  RunBetweenHooks(landing, work, context);
  return true;
}

}  // namespace voskopt

// Test-only export, outside voskopt.h (the tests declare it themselves):
// the next guarded GLPK work on the calling thread - a solve, a feasibility
// trial of the infeasible-subset search, a file read or write - first makes
// a deliberately invalid GLPK call, so the tests reach the guard through
// the real entry points although every argument is checked before GLPK.
extern "C" VOSKOPT_API void voskopt_test_glpk_fatal(void);

extern "C" void voskopt_test_glpk_fatal(void) { voskopt::fatalErrorArmed = true; }
