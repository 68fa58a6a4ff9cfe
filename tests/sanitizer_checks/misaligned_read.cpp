// Reads a double through a misaligned pointer: UBSan must stop this.
#include <cstdio>
#include <cstring>

int main(int argc, char **) {
  alignas(8) unsigned char bytes[16];
  std::memset(bytes, 0, sizeof bytes);
  auto *misaligned = reinterpret_cast<double *>(bytes + argc);  // argc is 1: off by one
  volatile double seen = *misaligned;
  std::printf("read %f through a misaligned pointer\n", seen);
  return 0;
}
