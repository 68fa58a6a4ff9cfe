// stack_guard.cpp - the measured stack reserve, the stack segments deep
// evaluation continues on, and the "too deeply nested" reports.
#include "runtime/stack_guard.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VOSK_FIBER_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOSK_FIBER_ANNOTATIONS 1
#endif
#endif
#ifdef VOSK_FIBER_ANNOTATIONS
#include <sanitizer/common_interface_defs.h>
#endif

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

/* --- stack segments ------------------------------------------------------
** A segment is an anonymous mapping whose lowest page is left inaccessible,
** so that running off its end faults rather than writing into whatever lies
** below. Its pages are only committed as the recursion touches them. A
** thread keeps the segments it made for its next deep evaluation (a loop
** near a segment's edge would otherwise map and unmap one per step) and
** unmaps them when it ends. Segments nest: the n-th in use is the n-th
** kept. */

constexpr size_t kSegmentBytes = size_t{32} << 20;

std::atomic<size_t> gBudget{kStackExtensionBudgetBytes};

struct Segment {
  void *base = nullptr;
  size_t bytes = 0;
};

struct ThreadSegments {
  std::vector<Segment> kept;
  size_t inUse = 0;
  ~ThreadSegments() {
    for (const Segment &s : kept) munmap(s.base, s.bytes);
  }
};

thread_local ThreadSegments tSegments;

size_t PageBytes() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

// The next segment to run on, made when none is kept; null when none can be.
Segment *NextSegment() {
  ThreadSegments &t = tSegments;
  if ((t.inUse + 1) * kSegmentBytes > gBudget.load(std::memory_order_relaxed)) return nullptr;
  if (t.inUse < t.kept.size()) return &t.kept[t.inUse];
  void *base = mmap(nullptr, kSegmentBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                    -1, 0);
  if (base == MAP_FAILED) return nullptr;
  if (mprotect(base, PageBytes(), PROT_NONE) != 0) {
    munmap(base, kSegmentBytes);
    return nullptr;
  }
  try {
    t.kept.push_back(Segment{base, kSegmentBytes});
  } catch (...) {
    munmap(base, kSegmentBytes);
    return nullptr;
  }
  return &t.kept.back();
}

// One switch onto a segment and back.
struct SegmentCall {
  void (*work)(void *);
  void *context;
  std::exception_ptr error;
  ucontext_t caller;
  ucontext_t callee;
#ifdef VOSK_FIBER_ANNOTATIONS
  const void *callerBottom = nullptr;
  size_t callerBytes = 0;
#endif
};

// makecontext passes int arguments only: the call's address comes in halves.
void SegmentEntry(unsigned high, unsigned low) {
  auto *call = reinterpret_cast<SegmentCall *>((static_cast<uintptr_t>(high) << 32) | static_cast<uintptr_t>(low));
#ifdef VOSK_FIBER_ANNOTATIONS
  __sanitizer_finish_switch_fiber(nullptr, &call->callerBottom, &call->callerBytes);
#endif
  // Nothing may unwind past this frame: it has no caller to unwind into.
  try {
    call->work(call->context);
  } catch (...) {
    call->error = std::current_exception();
  }
#ifdef VOSK_FIBER_ANNOTATIONS
  // The segment's work is over: its fake frames may go.
  __sanitizer_start_switch_fiber(nullptr, call->callerBottom, call->callerBytes);
#endif
  swapcontext(&call->callee, &call->caller);
}

}  // namespace

bool RunWithMoreStack(void (*work)(void *), void *context) {
  Segment *segment = NextSegment();
  if (segment == nullptr) return false;
  SegmentCall call{work, context, nullptr, {}, {}};
  if (getcontext(&call.callee) != 0) return false;
  const size_t guard = PageBytes();
  call.callee.uc_stack.ss_sp = static_cast<char *>(segment->base) + guard;
  call.callee.uc_stack.ss_size = segment->bytes - guard;
  call.callee.uc_link = nullptr;
  const auto address = reinterpret_cast<uintptr_t>(&call);
  makecontext(&call.callee, reinterpret_cast<void (*)()>(SegmentEntry), 2, static_cast<unsigned>(address >> 32),
              static_cast<unsigned>(address & 0xffffffffu));
  // While the work runs, the guard measures against the segment.
  const uintptr_t limit = Limit();
  tLimit = reinterpret_cast<uintptr_t>(segment->base) + guard + kStackReserveBytes;
  ++tSegments.inUse;
#ifdef VOSK_FIBER_ANNOTATIONS
  void *fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, call.callee.uc_stack.ss_sp, call.callee.uc_stack.ss_size);
#endif
  const int switched = swapcontext(&call.caller, &call.callee);
#ifdef VOSK_FIBER_ANNOTATIONS
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  --tSegments.inUse;
  tLimit = limit;
  if (switched != 0) return false;
  if (call.error) std::rethrow_exception(call.error);
  return true;
}

size_t SetStackExtensionBudget(size_t bytes) { return gBudget.exchange(bytes); }

bool StackReserveReached() { return Here() < Limit(); }

size_t StackBytesLeft() {
  const uintptr_t limit = Limit();
  const uintptr_t here = Here();
  return here > limit ? here - limit : 0;
}

void ReportTooDeeplyNested(NestingKind kind) {
  switch (kind) {
    case NestingKind::Parse: ReportMessage(kMessageExpressionTooDeep, MessageClass::SyntaxError); return;
    case NestingKind::Evaluation: ReportMessage(kMessageEvaluationTooDeep, MessageClass::EvaluationError); return;
    case NestingKind::ModuleTree: ReportMessage(kMessageModulesTooDeep, MessageClass::CommandError); return;
  }
}

}  // namespace vosk
