/*
** sampler_scratch.cpp - large-page working blocks, the largest kept.
*/
#include "functions/probability/sampler_scratch.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vosk {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

struct KeptBlock {
  void *data = nullptr;
  size_t bytes = 0;
};
KeptBlock g_kept;

}  // namespace

SamplerScratch::SamplerScratch(size_t bytes) {
  if (bytes == 0) return;
  if (g_kept.data != nullptr && g_kept.bytes >= bytes) {
    data_ = g_kept.data;
    bytes_ = g_kept.bytes;
    g_kept = KeptBlock{};
    return;
  }
  const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  data_ = std::aligned_alloc(kLargePage, rounded);
  if (data_ == nullptr) return;
  bytes_ = rounded;
  // Only a hint: without large pages the block works the same, slower.
  (void)madvise(data_, rounded, MADV_HUGEPAGE);
}

SamplerScratch::~SamplerScratch() {
  if (data_ == nullptr) return;
  if (g_kept.bytes < bytes_) {
    std::free(g_kept.data);
    g_kept = KeptBlock{data_, bytes_};
  } else {
    std::free(data_);
  }
}

void ReleaseSamplerScratch() {
  std::free(g_kept.data);
  g_kept = KeptBlock{};
}

}  // namespace vosk
