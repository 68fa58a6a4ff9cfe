/*
** id_sets.h - fixed bit sets of small numbers: IdSet96 (attribute numbers
** and the like) and IdSet288 (the same words seen as three IdSet96).
** Member n is bit n mod 32 of word n div 32.
*/
#ifndef VOSK_RUNTIME_ID_SETS_H
#define VOSK_RUNTIME_ID_SETS_H

#include <cstdint>

namespace vosk {

/* Members 0 to 95; numbers outside are outside the contract. */
struct IdSet96 {
  uint32_t words[3];

  void Clear() noexcept { words[0] = words[1] = words[2] = 0; }
  void Include(int32_t n) noexcept { words[n >> 5] |= 1u << (n & 31); }
  void Exclude(int32_t n) noexcept { words[n >> 5] &= ~(1u << (n & 31)); }
  bool Contains(int32_t n) const noexcept { return (words[n >> 5] >> (n & 31)) & 1u; }
};
static_assert(sizeof(IdSet96) == 12);

/* Members 0 to 287. Include reports a number outside that range as an
** internal error and writes nothing. */
struct IdSet288 {
  static constexpr int32_t kMembers = 288;
  /* Third i holds members 96i to 96i + 95, so word w of the set is word
  ** w mod 3 of third w div 3. */
  IdSet96 thirds[3];

  void Clear() noexcept;
  IdSet288 &Include(int32_t n) noexcept;
  bool Contains(int32_t n) const noexcept;
  uint32_t Word(int32_t w) const noexcept { return thirds[w / 3].words[w % 3]; }
};
static_assert(sizeof(IdSet288) == 3 * sizeof(IdSet96));

}  // namespace vosk

#endif  // VOSK_RUNTIME_ID_SETS_H
