/*
** sample_shuffle.h - the random pairing of Latin hypercube samples.
**
** Each stratified sample is permuted on its own, which pairs the strata of
** different quantities at random. The permutation is a single cycle through
** all positions (Sattolo's walk: j is drawn from 1 to i - 1, never i), so no
** element stays where it was; the stream of draws depends on that rule.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLE_SHUFFLE_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLE_SHUFFLE_H

#include <cstdint>

#include "functions/probability/deviates.h"
#include "runtime/array.h"
#include "runtime/error_state.h"

namespace vosk {

/* The shuffle polls for an abort at every 4096th element. */
inline constexpr int32_t kShufflePollMask = 4095;

/* Permutes the sample's shared body in place with n - 1 draws. Nothing for
** the NullArray or when any element is not a Number; an abort (polled every
** 4096 elements) leaves the sample as it is at that point. */
void ShuffleSample(ArrayRef &sample);

/* For a sampler that keeps its elements elsewhere and permutes them as
** ShuffleSample would permute n Numbers, with the same polls and draws:
** ShuffleCheckPolls makes the polls of the check that every element is a
** Number, ShuffleWalk the walk, where swap(i, j) exchanges positions i and
** j (1-based) and touch(j) may start loading position j. Each is false when
** an abort stopped it, at the point where ShuffleSample stops.
**
** The walk draws the positions of a stretch between two polls first and
** then makes its swaps, touching each position a few swaps ahead: the
** positions are random, and a swap that waits for its load costs more than
** a draw. The draws and swaps are those of one draw per swap, in order. */
bool ShuffleCheckPolls(int32_t n);

inline constexpr int32_t kShuffleTouchAhead = 8;

template <typename Swap, typename Touch>
bool ShuffleWalk(int32_t n, Swap &&swap, Touch &&touch) {
  int32_t js[kShufflePollMask + 1];
  int32_t &seed = SamplerSeed();
  int32_t i = n;
  while (i >= 2) {
    if ((i & kShufflePollMask) == 0 && IsAborted()) return false;
    // Down to the position after the next poll, or to 2.
    const int32_t afterPoll = ((i - 1) & ~kShufflePollMask) + 1;
    const int32_t end = afterPoll > 2 ? afterPoll : 2;
    const int32_t count = i - end + 1;
    for (int32_t k = 0; k < count; ++k) {
      const double u = UniformOn(seed);
      js[k] = static_cast<int32_t>(u * (i - k - 1)) + 1;
    }
    for (int32_t k = 0; k < count; ++k) {
      if (k + kShuffleTouchAhead < count) touch(js[k + kShuffleTouchAhead]);
      swap(i - k, js[k]);
    }
    i = end - 1;
  }
  return true;
}

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLE_SHUFFLE_H
