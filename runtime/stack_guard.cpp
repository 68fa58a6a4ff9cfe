// stack_guard.cpp - the measured stack reserve and the "too deeply nested"
// reports.
#include "runtime/stack_guard.h"

#include <pthread.h>

#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"

namespace vosk {

namespace {

// The lowest usable address of the calling thread's stack plus its reserve;
// 0 until the thread's first question, 1 when the stack cannot be measured
// (the guard then never trips: no worse than before it existed).
thread_local uintptr_t tLimit = 0;

uintptr_t MeasureLimit() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 1;
  void *low = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0 && low != nullptr && size > 0;
  pthread_attr_destroy(&attributes);
  if (!known) return 1;
  const size_t reserve = size >= 4 * kStackReserveBytes ? kStackReserveBytes : size / 4;
  return reinterpret_cast<uintptr_t>(low) + reserve;
}

uintptr_t Limit() {
  if (tLimit == 0) tLimit = MeasureLimit();
  return tLimit;
}

// The frame address is the real stack position even where a sanitizer keeps
// local variables elsewhere.
uintptr_t Here() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

bool StackReserveReached() { return Here() < Limit(); }

size_t StackBytesLeft() {
  const uintptr_t limit = Limit();
  const uintptr_t here = Here();
  return here > limit ? here - limit : 0;
}

void ReportTooDeeplyNested(NestingKind kind) {
  const bool parsing = kind == NestingKind::Parse;
  ReportMessage(parsing ? kMessageExpressionTooDeep : kMessageEvaluationTooDeep,
                parsing ? MessageClass::SyntaxError : MessageClass::EvaluationError);
}

}  // namespace vosk
