// Drops the last pointer to a block: LeakSanitizer must report it at exit.
#include <cstdio>

static int *volatile holder;

int main() {
  holder = new int[64];
  holder[0] = 1;
  holder = nullptr;
  std::puts("dropped a block");
  return 0;
}
