// Reads a block after it was released: AddressSanitizer must stop this.
#include <cstdio>

static int *volatile holder;

int main() {
  holder = new int[4]{1, 2, 3, 4};
  delete[] holder;
  volatile int seen = holder[2];
  std::printf("read %d after release\n", seen);
  return 0;
}
