/*
** uniform_random.cpp - ran1, ran2 and ran3 with their engine-wide tables,
** and the selection among them.
**
** The steps use 32-bit arithmetic exactly as published: Schrage's method
** keeps every product of the multiplicative generators below 2^31, so the
** sequences are those of the original generators bit for bit.
*/
#include "runtime/uniform_random.h"

#include <cmath>
#include <limits>

namespace vosk {

namespace {

/* The state a reseed of ran1 or ran2 starts from: -state, or 1 when that
** is below 1 (so a positive state reseeds from 1). The most negative state
** has no int32 negation; the original's negation wrapped it to itself,
** which is below 1, so it reseeds from 1 too. */
inline int32_t ReseedStart(int32_t state) {
  return (state < 0 && state != std::numeric_limits<int32_t>::min()) ? -state : 1;
}

constexpr int kShuffleSize = 32;
constexpr int kWarmUpSteps = 8;  // steps run before the table starts filling

/* One step of state := A * state mod M by Schrage's method (M = A * Q + R
** with R < Q): no intermediate leaves the int32 range. */
template <int32_t A, int32_t M, int32_t Q, int32_t R>
inline void SchrageStep(int32_t &state) {
  const int32_t k = state / Q;
  state = A * (state - k * Q) - R * k;
  if (state < 0) state += M;
}

/* Seeding of the shuffled generators: 40 steps, the last 32 results filling
** the table from its top entry down. */
template <void (*Step)(int32_t &)>
void FillShuffleTable(int32_t &state, int32_t *table) {
  for (int j = kShuffleSize + kWarmUpSteps - 1; j >= 0; --j) {
    Step(state);
    if (j < kShuffleSize) table[j] = state;
  }
}

/* ran1: multiplier 16807 modulo 2^31 - 1, stepped with Schrage's method. */
constexpr int32_t kMsA = 16807;
constexpr int32_t kMsM = 2147483647;
constexpr int32_t kMsQ = 127773;
constexpr int32_t kMsR = 2836;
constexpr int32_t kMsDiv = 1 + (kMsM - 1) / kShuffleSize;  // 67108864
constexpr double kMsScale = 1.0 / kMsM;

struct MinimalStandardState {
  int32_t table[kShuffleSize];
  int32_t iy;  // last output; 0 until the first seeding
};
MinimalStandardState gMs = {{}, 0};

constexpr auto MsStep = SchrageStep<kMsA, kMsM, kMsQ, kMsR>;

/* ran2: two generators, 40014 mod 2147483563 and 40692 mod 2147483399. */
constexpr int32_t kC1A = 40014;
constexpr int32_t kC1M = 2147483563;
constexpr int32_t kC1Q = 53668;
constexpr int32_t kC1R = 12211;
constexpr int32_t kC2A = 40692;
constexpr int32_t kC2M = 2147483399;
constexpr int32_t kC2Q = 52774;
constexpr int32_t kC2R = 3791;
constexpr int32_t kC1Mm1 = kC1M - 1;
constexpr int32_t kCDiv = 1 + kC1Mm1 / kShuffleSize;  // 67108862
constexpr double kCScale = 1.0 / kC1M;

constexpr auto CombinedFirstStep = SchrageStep<kC1A, kC1M, kC1Q, kC1R>;
constexpr auto CombinedSecondStep = SchrageStep<kC2A, kC2M, kC2Q, kC2R>;

struct CombinedState {
  int32_t table[kShuffleSize];
  int32_t iy;      // last output
  int32_t second;  // state of the second generator
};
CombinedState gC = {{}, 0, 123456789};

/* ran3: Knuth's subtractive generator modulo 10^9. */
constexpr int32_t kSubBig = 1000000000;
constexpr int32_t kSubSeed = 161803398;
constexpr double kSubScale = 1e-9;

struct SubtractiveState {
  int32_t table[56];  // entries 1..55; entry 0 unused
  int inext;
  int inextp;
  bool seeded;
};
SubtractiveState gSub = {{}, 0, 0, false};

UniformGenerator gSelected = UniformGenerator::kMinimalStandard;

}  // namespace

double UniformMinimalStandard(int32_t &state) {
  if (state <= 0 || gMs.iy == 0) {
    state = ReseedStart(state);
    FillShuffleTable<MsStep>(state, gMs.table);
    gMs.iy = gMs.table[0];
  }
  MsStep(state);
  const int j = gMs.iy / kMsDiv;
  gMs.iy = gMs.table[j];
  gMs.table[j] = state;
  const double x = gMs.iy * kMsScale;
  return x > kUniformCeiling ? kUniformCeiling : x;
}

double UniformCombined(int32_t &state) {
  if (state <= 0) {
    state = ReseedStart(state);
    gC.second = state;
    FillShuffleTable<CombinedFirstStep>(state, gC.table);
    gC.iy = gC.table[0];
  }
  CombinedFirstStep(state);
  CombinedSecondStep(gC.second);
  const int j = gC.iy / kCDiv;
  gC.iy = gC.table[j] - gC.second;
  gC.table[j] = state;
  if (gC.iy < 1) gC.iy += kC1Mm1;
  const double x = gC.iy * kCScale;
  return x > kUniformCeiling ? kUniformCeiling : x;
}

double UniformSubtractive(int32_t &state) {
  if (state < 0 || !gSub.seeded) {
    // Widened, as |kSubSeed - |state|| overflows 32 bits for the most
    // negative states; the result matches the original's wrapped arithmetic.
    const int64_t magnitude = state < 0 ? -static_cast<int64_t>(state) : state;
    const int64_t distance = kSubSeed - magnitude;
    int32_t mj = static_cast<int32_t>((distance < 0 ? -distance : distance) % kSubBig);
    int32_t *ma = gSub.table;
    ma[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
      const int ii = (21 * i) % 55;
      ma[ii] = mk;
      mk = mj - mk;
      if (mk < 0) mk += kSubBig;
      mj = ma[ii];
    }
    for (int pass = 1; pass <= 4; ++pass) {
      for (int i = 1; i <= 55; ++i) {
        ma[i] -= ma[1 + (i + 30) % 55];
        if (ma[i] < 0) ma[i] += kSubBig;
      }
    }
    gSub.inext = 0;
    gSub.inextp = 31;
    gSub.seeded = true;
    state = 1;
  }
  if (++gSub.inext == 56) gSub.inext = 1;
  if (++gSub.inextp == 56) gSub.inextp = 1;
  int32_t mj = gSub.table[gSub.inext] - gSub.table[gSub.inextp];
  if (mj < 0) mj += kSubBig;
  gSub.table[gSub.inext] = mj;
  return mj * kSubScale;
}

void ResetUniformGenerator() { gSelected = UniformGenerator::kMinimalStandard; }

void SelectUniformGenerator(double value) {
  // Truncated through a 32-bit integer and cut to its low 16 bits; values
  // beyond 32 bits (and NaN) convert to 0x80000000, whose low half is 0.
  int32_t wide = std::numeric_limits<int32_t>::min();
  if (std::fabs(value) < 2147483648.0) wide = static_cast<int32_t>(value);
  switch (static_cast<int16_t>(wide)) {
    case 1:
      gSelected = UniformGenerator::kCombined;
      break;
    case 2:
      gSelected = UniformGenerator::kSubtractive;
      break;
    default:
      gSelected = UniformGenerator::kMinimalStandard;
      break;
  }
}

UniformGenerator SelectedUniformGenerator() { return gSelected; }

double DrawUniform(int32_t &state) {
  switch (gSelected) {
    case UniformGenerator::kCombined:
      return UniformCombined(state);
    case UniformGenerator::kSubtractive:
      return UniformSubtractive(state);
    case UniformGenerator::kMinimalStandard:
      break;
  }
  return UniformMinimalStandard(state);
}

}  // namespace vosk
