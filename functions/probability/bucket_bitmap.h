/*
** bucket_bitmap.h - which of a row of buckets are in use, with the nearest
** bucket in use on either side of any bucket found in a few words.
**
** One bit per bucket, and one summary bit per word of buckets telling that
** the word is not zero: a search reads the bucket's own word, and else
** walks the summary, 4096 buckets per word, to the nearest word in use.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_BUCKET_BITMAP_H
#define VOSK_FUNCTIONS_PROBABILITY_BUCKET_BITMAP_H

#include <cstdint>

namespace vosk {

class BucketBitmap {
 public:
  BucketBitmap() = default;
  ~BucketBitmap() { Free(); }
  BucketBitmap(const BucketBitmap &) = delete;
  BucketBitmap &operator=(const BucketBitmap &) = delete;

  /* Room for `buckets` buckets, none in use; false when the words cannot be
  ** allocated (the bitmap is then empty). */
  bool Allocate(int32_t buckets);
  void Free();

  bool InUse(int32_t b) const { return (words_[b >> 6] >> (b & 63)) & 1; }
  void Mark(int32_t b) {
    const int32_t w = b >> 6;
    words_[w] |= uint64_t{1} << (b & 63);
    summary_[w >> 6] |= uint64_t{1} << (w & 63);
  }
  /* The nearest bucket in use below / above b, or -1. */
  int32_t Below(int32_t b) const;
  int32_t Above(int32_t b) const;
  /* The word holding b's bit, for a prefetch. */
  const uint64_t *WordOf(int32_t b) const { return &words_[b >> 6]; }

 private:
  uint64_t *words_ = nullptr;    // bit b: bucket b in use
  uint64_t *summary_ = nullptr;  // bit w: word w not zero
  int32_t summaryCount_ = 0;
};

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_BUCKET_BITMAP_H
