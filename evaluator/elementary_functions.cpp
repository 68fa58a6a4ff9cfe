/*
** elementary_functions.cpp - the table of elementary built-ins and their
** domain warnings.
*/
#include "evaluator/elementary_functions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/numeric_services.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "scripts/io_channels.h"

namespace vosk {

template <int32_t Message>
MathDomainWarning<Message>::MathDomainWarning() noexcept {
  CurrentNumericServices().setDeferredErrorFlag(1);
}

template <int32_t Message>
Tex MathDomainWarning<Message>::MessageText() const {
  std::string text = LoadMessage(Message);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

template <int32_t Message>
const Value *MathDomainWarning<Message>::SubstituteValue() const {
  return &SharedNanValue();
}

template class MathDomainWarning<kMessageNegativeSqrt>;
template class MathDomainWarning<kMessageNonPositiveLog>;
template class MathDomainWarning<kMessageNanArgument>;
template class MathDomainWarning<kMessageNegativeFactorial>;

namespace {

using WarningMaker = ReportObject *(*)();

template <class W>
ReportObject *MakeWarning() {
  return new W;
}

/* A warning only while it can be reported later; otherwise the plain NaN,
** and the deferred-error flag stays as it was. */
void DomainFailure(WarningMaker make, Value &result) {
  if (!IsAborted() && WarningsEnabled()) {
    ReportObject *report = make();
    if (report != nullptr) {
      result.SetWarning(report);
      return;
    }
  }
  result.SetNumber(EngineNaN());
}

double Square(double x) { return x * x; }
double SquareRoot(double x) { return std::sqrt(x); }  // sqrt(-0) is -0
double Absolute(double x) { return x < 0 ? -x : x; }  // -0 stays -0
double NaturalLog(double x) { return std::log(x); }   // log(0) is -inf, silently
double Exponential(double x) { return GuardedExp(x); }
double SineDegrees(double x) { return SinDegrees(x); }
double CosineDegrees(double x) { return CosDegrees(x); }
double ArcTanDegrees(double x) { return AtanDegrees(x); }
/* While a file is read the depth stays where it is: the reading loop runs
** only while input is not interactive, so a raised depth would stop it in
** the middle of the file and leave the file as the current input, its lines
** never run (and a file never ends while input is interactive, so the next
** statement would wait on it for ever). The statement is refused instead
** and the file reads on. */
/* The depth is a 32-bit count: a change that would carry it past either end
** is refused whole, since a wrapped depth turns interactive input into file
** reading (or back) at random. */
double InteractiveDepth(double x) {
  const int32_t depth = AdjustInteractiveDepth(0);
  const int64_t delta = RoundToLong(x);
  const bool representable = std::isfinite(x) && delta != std::numeric_limits<int64_t>::min();
  if (!representable || delta < INT32_MIN - int64_t{depth} || delta > INT32_MAX - int64_t{depth}) {
    char asked[32];
    std::snprintf(asked, sizeof asked, "%.17g", x);
    ReportMessage2(kMessageInteractiveOutOfRange, asked, std::to_string(depth).c_str(),
                   MessageClass::EvaluationError);
    return static_cast<double>(depth);
  }
  if (delta != 0 && InputFileOpen()) {
    ReportText(LoadMessage(kMessageInteractiveInFile), MessageClass::EvaluationError);
    return static_cast<double>(depth);
  }
  return static_cast<double>(AdjustInteractiveDepth(static_cast<int32_t>(delta)));
}
double Positive(double x) { return x > 0 ? 1 : 0; }
double IsZero(double x) { return std::fabs(x) < 0.000001 ? 1 : 0; }
/* ln x / ln 10 carried in extended precision and rounded to double once at
** the end, so that exact powers of ten give exact integers. The quotient of
** two double logarithms misses them (2.9999999999999996 for 1000), and the
** C library's log10 is not correctly rounded: it is one unit in the last
** place off for about one whole number in fifty (11, 40, 113, ...). */
double Log10(double x) {
  if constexpr (LDBL_MANT_DIG > DBL_MANT_DIG) {
    static const long double kLn10 = std::log(10.0L);
    return static_cast<double>(std::log(static_cast<long double>(x)) / kLn10);
  } else {
    return std::log10(x);  // no wider type to carry the quotient in
  }
}

/* Sequential product in doubles after rounding half away from zero; the
** bound is tested on x before rounding, so no product is formed past it.
** Every n from 171 on overflows to +infinity by itself. */
double Factorial(double x) {
  if (x > 709) return PositiveInfinity();
  const int16_t n = static_cast<int16_t>(RoundToLong(x));
  double p = 1;
  for (int16_t k = 1; k <= n; ++k) p *= k;
  return p;
}

struct ElementaryEntry {
  int32_t id;
  double (*compute)(double);
  /* Made for a negative argument; null when every number is in the domain. */
  WarningMaker negativeArgument;
};

const ElementaryEntry kElementaryTable[] = {
    {kBuiltinSquare, Square, nullptr},
    {kBuiltinSqrt, SquareRoot, MakeWarning<NegativeSqrtWarning>},
    {kBuiltinAbs, Absolute, nullptr},
    {kBuiltinRound, RoundHalfAway, nullptr},
    {kBuiltinLn, NaturalLog, MakeWarning<NonPositiveLogWarning>},
    {kBuiltinExp, Exponential, nullptr},
    {kBuiltinSin, SineDegrees, nullptr},
    {kBuiltinCos, CosineDegrees, nullptr},
    {kBuiltinArcTan, ArcTanDegrees, nullptr},
    {kBuiltinInteractiveDepth, InteractiveDepth, nullptr},
    {kBuiltinPositive, Positive, nullptr},
    {kBuiltinIsZero, IsZero, nullptr},
    {kBuiltinLog10, Log10, MakeWarning<NonPositiveLogWarning>},
    {kBuiltinFactorial, Factorial, MakeWarning<NegativeFactorialWarning>},
};

const ElementaryEntry *FindEntry(int32_t id) {
  for (const ElementaryEntry &entry : kElementaryTable)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

void ElementaryFunction(int32_t id, double x, Value &result) {
  if (std::isnan(x)) {  // before the id: an unknown id with NaN is no misuse
    DomainFailure(MakeWarning<NanArgumentWarning>, result);
    return;
  }
  const ElementaryEntry *entry = FindEntry(id);
  if (entry == nullptr) {
    ReportMathMessage(kMathItemUnknownFunction);
    result.SetNumber(EngineNaN());
    return;
  }
  if (x < 0 && entry->negativeArgument != nullptr) {
    DomainFailure(entry->negativeArgument, result);
    return;
  }
  result.SetNumber(entry->compute(x));
}

void ReportMathMessage(uint16_t n) {
  ReportText(LoadListString(kMathMessages, n),
             n == kMathItemUnknownFunction ? MessageClass::PlainError : MessageClass::Warning);
}

}  // namespace vosk
