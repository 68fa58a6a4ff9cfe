// Reads an engine record after its release through the pool: the sanitizer
// build must catch it like a use after free through malloc.
#include <cstdio>

#include "runtime/pool_allocator.h"

static int *volatile holder;

int main() {
  holder = static_cast<int *>(vosk::OperatorNew(4 * sizeof(int)));
  for (int i = 0; i < 4; ++i) holder[i] = i;
  vosk::OperatorDelete(holder);
  volatile int seen = holder[2];
  std::printf("read %d after release\n", seen);
  return 0;
}
