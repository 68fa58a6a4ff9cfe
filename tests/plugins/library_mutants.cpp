// library_mutants.cpp - writes damaged copies of a library for the tests of
// plug-in loading: each copy has a few bytes of its dynamic section changed,
// the part the system's loader trusts without a check, while its headers and
// segments stay whole.
//
//   vosk_library_mutants LIBRARY FOLDER COUNT SEED
//
// writes FOLDER/mutant-1.so .. FOLDER/mutant-COUNT.so. The same SEED gives
// the same copies on every machine (the generator's raw output is used, no
// distribution of the standard library).
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The file range of the dynamic segment, or false when there is none.
bool DynamicRange(const std::vector<char> &bytes, size_t &offset, size_t &size) {
  ElfW(Ehdr) header;
  if (bytes.size() < sizeof header) return false;
  std::memcpy(&header, bytes.data(), sizeof header);
  for (size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    const size_t at = header.e_phoff + i * sizeof segment;
    if (at + sizeof segment > bytes.size()) return false;
    std::memcpy(&segment, bytes.data() + at, sizeof segment);
    if (segment.p_type == PT_DYNAMIC && segment.p_offset + segment.p_filesz <= bytes.size()) {
      offset = segment.p_offset;
      size = segment.p_filesz;
      return size > 0;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s LIBRARY FOLDER COUNT SEED\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t offset = 0;
  size_t size = 0;
  if (!DynamicRange(original, offset, size)) {
    std::fprintf(stderr, "%s: no dynamic section\n", argv[1]);
    return 1;
  }
  const int count = std::atoi(argv[3]);
  std::mt19937 generator(static_cast<std::mt19937::result_type>(std::strtoul(argv[4], nullptr, 10)));
  for (int n = 1; n <= count; ++n) {
    std::vector<char> copy = original;
    // One to three bytes, each given a value it did not have.
    const unsigned changes = 1 + generator() % 3;
    for (unsigned c = 0; c < changes; ++c) {
      const size_t at = offset + generator() % size;
      copy[at] = static_cast<char>(copy[at] ^ static_cast<char>(1 + generator() % 255));
    }
    const std::string path = std::string(argv[2]) + "/mutant-" + std::to_string(n) + ".so";
    std::ofstream out(path, std::ios::binary);
    out.write(copy.data(), static_cast<std::streamsize>(copy.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
