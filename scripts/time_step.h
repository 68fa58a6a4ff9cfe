// time_step.h - the position of the Time step being evaluated.
//
// Dynamic evaluation walks the Time index one step at a time; the engine
// keeps the 1-based position of the current step in one engine-wide
// integer. 0, -1 and -2 mean "not inside a step"; any other value is a step.
#ifndef VOSK_SCRIPTS_TIME_STEP_H
#define VOSK_SCRIPTS_TIME_STEP_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

// The built-in whose call tuple marks a reference to the previous step.
inline constexpr int32_t kTimeStepBuiltin = 47;

int32_t CurrentTimeStep();
// Sets the position and answers it.
int32_t SetCurrentTimeStep(int32_t step);
bool IsTimeStep(int32_t value);
bool InTimeStep();
// True for an Array value with a body that is a call tuple of the time-step
// built-in.
bool IsTimeStepTuple(const Value &value);

}  // namespace vosk

#endif
