// crashing_constructor.cpp - a library whose constructor ends the process
// that loads it, for the start-up tests: named as the optimizer library,
// the host must live on and say why it runs without one.
#include <csignal>

namespace {

__attribute__((constructor)) void EndTheLoader() { std::raise(SIGSEGV); }

}  // namespace
