/*
** sanitizer_default_options.c - the runtime options every sanitized program
** of this build starts with.
**
** Linked into each executable of the sanitizer build (see the top-level
** CMakeLists.txt), so that ctest, tools/build-and-test, tools/fuzz and a
** developer running a test program by hand all run it alike. An
** ASAN_OPTIONS or UBSAN_OPTIONS in the environment is read after these and
** overrides them option by option.
**
** intercept_tls_get_addr=0: the runtime's __tls_get_addr interceptor (GCC
** 12's) takes a dynamic TLS block that happens to start where an old glibc
** put its header for a block that carries one, and reads the words before
** it: the leak checker's tracer then faults at exit, now and then, after a
** test has passed. Without the interceptor, dynamic TLS is still reached
** through the thread's DTV, itself on the heap.
**
** Leaks are checked once, at exit (detect_leaks, not a periodic check):
** while the engine runs, its packed values hold pointers at 4-byte offsets.
*/

/* The runtimes look these up as weak symbols; they must stay visible. */
#define VOSK_SANITIZER_HOOK __attribute__((visibility("default"), used))

VOSK_SANITIZER_HOOK const char *__asan_default_options(void);
VOSK_SANITIZER_HOOK const char *__ubsan_default_options(void);

const char *__asan_default_options(void) {
  return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0";
}

const char *__ubsan_default_options(void) { return "print_stacktrace=1:halt_on_error=1"; }
