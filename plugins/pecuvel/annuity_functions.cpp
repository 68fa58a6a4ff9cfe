/*
** annuity_functions.cpp - Fv, Pv, Pmt, IPmt, PPmt, CumIPmt, CumPrinc, NPer
** and Rate: their arguments read from the call, their defaults, and the
** number they make.
**
** Type is true exactly when it is given and not 0. None of these raises a
** message of its own: an argument that is not a number makes the host
** throw, and bad arithmetic gives NaN or an infinity.
*/
#include <cmath>

#include "plugins/pecuvel/annuity_math.h"
#include "plugins/pecuvel/pecuvel_functions.h"
#include "plugins/support/argument_given.h"
#include "plugins/support/plugin_memory.h"

namespace vosk::pecuvel {

namespace {

double Required(ArrayRef *arguments, int32_t position) {
  return PluginHost()->GetElementNumber(*arguments, position);
}

double Optional(ArrayRef *arguments, int32_t position, double fallback) {
  return ArgumentGiven(*arguments, static_cast<uint32_t>(position)) ? Required(arguments, position) : fallback;
}

bool TypeFlag(ArrayRef *arguments, int32_t position) { return Optional(arguments, position, 0) != 0.0; }

/* NaN comes from the host, as every plug-in's does. */
Value *Number(Value *result, double number) {
  *result = PluginHost()->MakeNumber(std::isnan(number) ? PluginHost()->NaN() : number);
  return result;
}

}  // namespace

Value *FvFunction(Value *result, ArrayRef *arguments) {
  return Number(result, FutureValue(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                    Optional(arguments, 4, 0), TypeFlag(arguments, 5)));
}

Value *PvFunction(Value *result, ArrayRef *arguments) {
  return Number(result, PresentValue(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                     Optional(arguments, 4, 0), TypeFlag(arguments, 5)));
}

Value *PmtFunction(Value *result, ArrayRef *arguments) {
  return Number(result, AnnuityPayment(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                       Optional(arguments, 4, 0), TypeFlag(arguments, 5)));
}

Value *IPmtFunction(Value *result, ArrayRef *arguments) {
  return Number(result, InterestPart(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                     Required(arguments, 4), Optional(arguments, 5, 0), TypeFlag(arguments, 6)));
}

Value *PPmtFunction(Value *result, ArrayRef *arguments) {
  return Number(result, PrincipalPart(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                      Required(arguments, 4), Optional(arguments, 5, 0), TypeFlag(arguments, 6)));
}

/* The periods run from Start_per (default 0, so from the first) to End_per
** (default the last). */
Value *CumIPmtFunction(Value *result, ArrayRef *arguments) {
  const double periods = Required(arguments, 2);
  return Number(result, CumulativeInterest(Required(arguments, 1), periods, Required(arguments, 3),
                                           Optional(arguments, 4, 0), Optional(arguments, 5, periods),
                                           TypeFlag(arguments, 6)));
}

Value *CumPrincFunction(Value *result, ArrayRef *arguments) {
  const double periods = Required(arguments, 2);
  return Number(result, CumulativePrincipal(Required(arguments, 1), periods, Required(arguments, 3),
                                            Optional(arguments, 4, 0), Optional(arguments, 5, periods),
                                            TypeFlag(arguments, 6)));
}

Value *NPerFunction(Value *result, ArrayRef *arguments) {
  return Number(result, PeriodCount(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                    Optional(arguments, 4, 0), TypeFlag(arguments, 5)));
}

Value *RateFunction(Value *result, ArrayRef *arguments) {
  return Number(result, AnnuityRate(Required(arguments, 1), Required(arguments, 2), Required(arguments, 3),
                                    Optional(arguments, 4, 0), TypeFlag(arguments, 5), Optional(arguments, 6, 0.1)));
}

}  // namespace vosk::pecuvel
