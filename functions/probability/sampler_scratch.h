/*
** sampler_scratch.h - the large working blocks of one sample (points
** already inverted, permutations), kept from one sample to the next.
**
** A sample of a million points works in some 20 MB. Fresh memory costs a
** page fault per 4 KB, which takes longer than filling the block, and
** random reads over that much memory in 4 KB pages miss the address
** translation cache at nearly every read; so blocks are aligned to 2 MB and
** asked for in large pages, and the largest block given back is kept for
** the next sample. The blocks need no clearing: their users say which
** parts hold data. One sampler per engine, so no lock.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLER_SCRATCH_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLER_SCRATCH_H

#include <cstddef>

namespace vosk {

class SamplerScratch {
 public:
  /* At least `bytes` (nothing for 0); Data() is null when the block cannot
  ** be had. */
  explicit SamplerScratch(size_t bytes);
  ~SamplerScratch();
  SamplerScratch(const SamplerScratch &) = delete;
  SamplerScratch &operator=(const SamplerScratch &) = delete;

  void *Data() const { return data_; }

 private:
  void *data_ = nullptr;
  size_t bytes_ = 0;
};

/* Frees the block kept for the next sample. */
void ReleaseSamplerScratch();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLER_SCRATCH_H
