/*
** bucket_bitmap.cpp - the two-level bitmap of buckets in use.
*/
#include "functions/probability/bucket_bitmap.h"

#include <bit>
#include <cstddef>
#include <new>

namespace vosk {

// Finds the nearest bucket in use on either side of a given one without testing buckets singly.
// words_ has one bit per bucket and summary_ one bit per word, so Below and Above try the bucket's
// own word, then let the summary skip empty words. They rely on a set summary bit meaning a
// nonzero word, and on an earlier successful Allocate.
bool BucketBitmap::Allocate(int32_t buckets) {
  Free();
  // The sum is taken in 64 bits so that it cannot overflow; 100 buckets need 163 / 64 = 2 words.
  const auto wordCount = static_cast<int32_t>((static_cast<int64_t>(buckets) + 63) / 64);
  summaryCount_ = (wordCount + 63) / 64;
  words_ = new (std::nothrow) uint64_t[static_cast<std::size_t>(wordCount)]();
  summary_ = new (std::nothrow) uint64_t[static_cast<std::size_t>(summaryCount_)]();
  if (words_ == nullptr || summary_ == nullptr) {
    Free();
    return false;
  }
  return true;
}

void BucketBitmap::Free() {
  delete[] words_;
  delete[] summary_;
  words_ = nullptr;
  summary_ = nullptr;
  summaryCount_ = 0;
}

int32_t BucketBitmap::Below(int32_t b) const {
  int32_t w = b >> 6;
  // The mask excludes b itself: b = 70 keeps bits 0 to 5 of word 1, buckets 64 to 69.
  const uint64_t bits = words_[w] & ((uint64_t{1} << (b & 63)) - 1);
  if (bits != 0) return (w << 6) + 63 - std::countl_zero(bits);
  int32_t s = w >> 6;
  uint64_t summary = summary_[s] & ((uint64_t{1} << (w & 63)) - 1);
  while (summary == 0) {
    if (--s < 0) return -1;
    summary = summary_[s];
  }
  w = (s << 6) + 63 - std::countl_zero(summary);
  return (w << 6) + 63 - std::countl_zero(words_[w]);
}

int32_t BucketBitmap::Above(int32_t b) const {
  int32_t w = b >> 6;
  const int shift = (b & 63) + 1;
  // Shifting a 64-bit value by 64 is undefined, so the word's last bit is handled apart.
  const uint64_t bits = shift == 64 ? 0 : words_[w] & (~uint64_t{0} << shift);
  if (bits != 0) return (w << 6) + std::countr_zero(bits);
  int32_t s = w >> 6;
  const int summaryShift = (w & 63) + 1;
  uint64_t summary = summaryShift == 64 ? 0 : summary_[s] & (~uint64_t{0} << summaryShift);
  while (summary == 0) {
    if (++s >= summaryCount_) return -1;
    summary = summary_[s];
  }
  w = (s << 6) + std::countr_zero(summary);
  return (w << 6) + std::countr_zero(words_[w]);
}

}  // namespace vosk
