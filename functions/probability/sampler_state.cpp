/*
** sampler_state.cpp - the spare deviate, the unit-interval list and the
** sampler's start and end.
**
** The list body is held by a plain pointer rather than a static ArrayRef so
** that nothing is released during static destruction, after the engine's
** allocator may be gone; SamplingShutdown releases it.
*/
#include "functions/probability/sampler_state.h"

#include "functions/probability/normal_strata.h"
#include "functions/probability/sampler_scratch.h"
#include "functions/probability/sampling_dispatch.h"
#include "runtime/sampler_seed.h"

namespace vosk {

namespace {

double g_spareNormalDeviate = 0.0;
ArrayBody *g_unitIntervalList = nullptr;

// Filled whenever the body exists: a list built while an abort is pending
// is kept for the engine's life, so it must not stay unfilled.
ArrayBody *NewUnitIntervalList() {
  ArrayRef list(2, false);
  if (!list.IsNull()) {
    list.Body()->Element(1).SetNumber(0.0);
    list.Body()->Element(2).SetNumber(1.0);
  }
  ArrayBody *body = list.Body();
  ArrayBody::AddReference(body);
  return body;
}

}  // namespace

double &SpareNormalDeviate() { return g_spareNormalDeviate; }

void SamplingInit() {
  g_spareNormalDeviate = 0.0;
  SamplerSeed() = kInitialSamplerSeed;
  ArrayBody::Release(g_unitIntervalList);
  g_unitIntervalList = NewUnitIntervalList();
}

void SamplingShutdown() {
  ArrayBody::Release(g_unitIntervalList);
  g_unitIntervalList = nullptr;
  ReleaseStrataCaches();
  ReleaseSamplerScratch();
  ReleaseUniformSampleList();
}

ArrayRef UnitIntervalList() {
  if (g_unitIntervalList == nullptr) g_unitIntervalList = NewUnitIntervalList();
  return ArrayRef::Share(g_unitIntervalList);
}

void SetRunIndex(ArrayRef &sample) {
  if (!sample.IsNull()) sample.SetIndexOid(kRunIndexOid);
}

}  // namespace vosk
