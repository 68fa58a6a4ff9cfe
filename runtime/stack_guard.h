// stack_guard.h - the limits on nesting that keep deep input from
// exhausting the calling thread's stack.
//
// Work that must recurse (evaluation of nested expressions and of chains of
// objects, the parser, walks over definitions) asks StackReserveReached
// before it goes one level deeper; when the answer is yes it reports
// "too deeply nested" (ReportTooDeeplyNested) and returns, so the host's
// process never ends on a stack overflow. The guard measures the stack the
// calling thread really has, so it holds on any thread a host calls from and
// in builds whose frames are larger (the sanitizer build).
//
// Evaluation goes deeper than the host's stack: a chain of ten thousand
// objects, each computed from the one before, needs more than the 8 MB a
// process's first thread has. Where the reserve is reached the evaluator
// goes on on a stack segment of its own (RunWithMoreStack), up to a budget
// per thread; only past the budget is the nesting reported.
#ifndef VOSK_RUNTIME_STACK_GUARD_H
#define VOSK_RUNTIME_STACK_GUARD_H

#include <cstddef>
#include <cstdint>

namespace vosk {

// Stack kept free below the deepest level the engine enters: room for the
// report and for the unwinding that follows it. A thread whose whole stack
// is smaller keeps a quarter of it instead.
inline constexpr size_t kStackReserveBytes = size_t{1} << 20;

// The deepest expression nesting the parser accepts: brackets, calls,
// unary operators, If forms and ";" sequences each count one level.
// Chains of one binary operator (1+1+...+1) do not nest and have no limit.
inline constexpr int32_t kMaxExpressionNesting = 500;

// True when fewer than the reserve's bytes of the calling thread's stack are
// left. Cheap: one comparison after the first call on a thread.
bool StackReserveReached();

// Reports "Expression too deeply nested" (while parsing: a SyntaxError),
// "Evaluation too deeply nested" (while evaluating: an EvaluationError) or
// "Modules too deeply nested" (a walk over the module tree: a CommandError);
// each aborts, so every level above returns.
enum class NestingKind { Parse, Evaluation, ModuleTree };
void ReportTooDeeplyNested(NestingKind kind);

// For tests: the stack bytes the calling thread has left.
size_t StackBytesLeft();

// The extra stack a thread may take in segments, in all, by default.
inline constexpr size_t kStackExtensionBudgetBytes = size_t{128} << 20;

// Runs work(context) on a fresh stack segment of the calling thread and
// answers true; an exception it throws passes to the caller as if thrown
// here. False, with work not run, when the thread's budget is spent or no
// segment can be had: the caller then reports the nesting.
bool RunWithMoreStack(void (*work)(void *), void *context);

template <class Work>
bool RunWithMoreStack(Work &work) {
  return RunWithMoreStack([](void *w) { (*static_cast<Work *>(w))(); }, &work);
}

// For a recursive walk as deep as its input: while the calling thread has
// stack above the reserve, answers false and the caller goes on here.
// Otherwise runs rest (the rest of the walk from this level) on a segment of
// its own, or reports the nesting when none can be had, and answers true:
// the caller returns what rest left it.
template <class Rest>
bool WalkedOnMoreStack(Rest &&rest, NestingKind kind) {
  if (!StackReserveReached()) return false;
  if (!RunWithMoreStack(rest)) ReportTooDeeplyNested(kind);
  return true;
}

// The stack a call from a host wants of its thread. A host may call from a
// thread of any stack size (a few tens of kilobytes are common for worker
// threads), and not every path through the engine asks the guard before it
// goes deeper: a call that finds less than this left runs whole on a
// segment (OnAmpleStack).
inline constexpr size_t kHostCallStackBytes = size_t{1} << 20;

// Runs work() on the calling thread when it has kHostCallStackBytes left
// above its reserve, otherwise on a stack segment; on the calling thread
// too when no segment can be had (the guard's reports then stand).
template <class Work>
void OnAmpleStack(Work &&work) {
  if (StackBytesLeft() >= kHostCallStackBytes || !RunWithMoreStack(work)) work();
}

// For tests: sets the budget of every thread's segments (0: none) and
// answers the previous one.
size_t SetStackExtensionBudget(size_t bytes);

}  // namespace vosk

#endif
