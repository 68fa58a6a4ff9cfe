// no_entry_points.cpp - a sound shared library that exports none of the
// optimizer's entry points, for the start-up tests: named as the optimizer
// library, it loads, and the host must say what it lacks.
extern "C" {
__attribute__((visibility("default"))) int vosk_test_unrelated_value = 1;
}
