/*
** discreteness_info.h - whether an uncertain variable is discrete, and the
** four flags of attribute 93 that keep what was learnt about it.
**
** Attribute 93 holds four Numbers, 1 or 0: the discreteness is fixed; the
** fixed answer; the last sample examined held non-numbers; every value of
** the last sample examined was whole. The first two come only from a model
** or a script; IsDiscreteVariable rewrites the last two from the sample it
** examines, so the findings are saved with the model.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_DISCRETENESS_INFO_H
#define VOSK_FUNCTIONS_PROBABILITY_DISCRETENESS_INFO_H

#include <cstdint>

#include "objects/attribute_numbers.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kDiscretenessAttribute = kAttrDiscreteness;

/* Items of attribute 93. */
inline constexpr int32_t kDiscretenessFixed = 1;
inline constexpr int32_t kFixedDiscrete = 2;
inline constexpr int32_t kSampleHasNonNumbers = 3;
inline constexpr int32_t kSampleAllWhole = 4;

class DiscretenessInfo {
 public:
  explicit DiscretenessInfo(ObjectId object) : object_(object) {}

  /* Item n (1 to 4): true for a Number other than 0 and NaN; false when the
  ** attribute is not an array or is shorter than n. */
  bool Flag(int32_t n) const;
  /* Replaces attribute 93 with the four flags as 1 or 0. */
  void SetFlags(bool f1, bool f2, bool f3, bool f4) const;

 private:
  ObjectId object_;
};

/* Whether the variable's sample is treated as discrete: an explicit list of
** possible values; a sample holding non-numbers; the fixed answer; a sample
** of whole numbers; else what an earlier examination recorded. */
bool IsDiscreteVariable(ObjectId object);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_DISCRETENESS_INFO_H
