/*
** byte_mismatch.h - where two byte runs first differ.
**
** The string and text comparisons find the first differing byte here and
** then order that one pair by their own rule (signed, unsigned, upper-cased).
** Compared runs are often long and mostly equal, so eight bytes are compared
** at a time.
*/
#ifndef VOSK_RUNTIME_BYTE_MISMATCH_H
#define VOSK_RUNTIME_BYTE_MISMATCH_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vosk {

/* Index of the first differing byte of a and b within n, or n. */
inline size_t FirstMismatch(const void *a, const void *b, size_t n) {
  const auto *x = static_cast<const unsigned char *>(a);
  const auto *y = static_cast<const unsigned char *>(b);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    if (u != v) break;
  }
  while (i < n && x[i] == y[i]) ++i;
  return i;
}

}  // namespace vosk

#endif  // VOSK_RUNTIME_BYTE_MISMATCH_H
