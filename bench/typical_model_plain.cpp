// typical_model_plain.cpp - vosk_typical_plain, the whole-process reference
// of the typical model: the plain C++ program of plain_typical_model.h run
// once from a plan written by bench/typical_model.py, its large blocks in
// huge pages (give --small-pages to leave them out). It evaluates every
// variable, changes C1 and evaluates what depends on it again, as the script
// that BM_TypicalModelProcess hands to vosk-run does.
//
// Usage: vosk_typical_plain PLAN_FILE [--small-pages]
#include <cstdio>
#include <cstring>

#include "plain_typical_model.h"

namespace {

template <class Plain>
int Run(const char *plan) {
  Plain plain(plan);
  if (plain.Count() == 0) return 1;
  plain.EvaluateAll();
  plain.ChangeFirstInput(11.5);
  std::printf("%.6g\n", plain.Checksum());
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vosk_typical_plain PLAN_FILE [--small-pages]\n");
    return 2;
  }
  if (argc > 2 && std::strcmp(argv[2], "--small-pages") == 0)
    return Run<vosk_bench::PlainModel<>>(argv[1]);
  return Run<vosk_bench::PlainModel<vosk_bench::HugePageVector>>(argv[1]);
}
