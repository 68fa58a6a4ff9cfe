// glpk_guard.h - GLPK work run so that a fatal error inside GLPK answers
// failure to the caller instead of ending the host process.
//
// GLPK reports what it takes for a fault of its caller (a column number out
// of range, an inconsistent call sequence) through glp_error, which prints
// a message and calls abort() unless an error hook jumps out first. Every
// argument is checked before GLPK sees it, so this is a last resort that
// no valid call reaches: the guard installs a hook that frees GLPK's whole
// environment (glp_free_env: every glp_prob and every block GLPK holds)
// and longjmps back to the guard, which answers false.
//
// What guarded work must keep to, since the jump skips its frames without
// running destructors:
//   - every GLPK object it uses is made inside it (the jump frees them all;
//     a glp_prob made before the guard would be left dangling), and none is
//     touched after a failed guard;
//   - what must survive a failure lives outside it (the stand-in's problem
//     table, copies made before the guard); a std::vector whose frame the
//     jump skips leaks, which is accepted on this never-expected path.
//
// Threads: GLPK keeps its environment, and with it the hook, per thread;
// the guard adds no shared state, so it is as thread-safe as GLPK itself.
// Guards do not nest (no guarded work starts GLPK work of its own).
#ifndef VOSKOPT_GLPK_GUARD_H
#define VOSKOPT_GLPK_GUARD_H

namespace voskopt {

// Runs work(context) with GLPK's terminal output off, every line GLPK
// would print swallowed and the error hook installed; the hooks are removed
// on every way out (by glp_free_env after a fatal error). True when the
// work ran to its end, false when GLPK met a fatal error inside it. An
// exception from the work passes through.
bool RunGlpkWork(void (*work)(const void *context), const void *context);

// The same for a callable: RunGlpkGuarded([&] { ... }).
template <class Work>
bool RunGlpkGuarded(const Work &work) {
  return RunGlpkWork([](const void *context) { (*static_cast<const Work *>(context))(); }, &work);
}

}  // namespace voskopt

#endif
