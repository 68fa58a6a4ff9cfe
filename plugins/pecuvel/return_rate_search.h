/*
** return_rate_search.h - the root search of the internal rates of return:
** the x = 1 + rate at which a discounted sum of cash flows is zero.
*/
#ifndef VOSK_PLUGINS_PECUVEL_RETURN_RATE_SEARCH_H
#define VOSK_PLUGINS_PECUVEL_RETURN_RATE_SEARCH_H

#include <optional>

namespace vosk::pecuvel {

/* The discounted sum of a series of flows as a function of x, with its
** first two derivatives. Aborted is asked after every evaluation. The
** search sets a unit, a power of two near the largest flow, and the sums
** are then those of the flows divided by it: exactly the same digits, but
** flows near the largest double and their powers stay finite. */
class DiscountedSum {
 public:
  virtual ~DiscountedSum() = default;
  virtual double Sum(double x) = 0;
  virtual double Slope(double x) = 0;
  virtual double Curvature(double x) = 0;
  virtual bool Aborted() = 0;
  /* The largest flow's magnitude, in the flows' own unit. */
  virtual double Scale() = 0;
  virtual void SetUnit(double unit) = 0;
};

/* The rate (x - 1) where the sum is within 1e-6 of zero, or within 1e-6 of
** the largest flow's magnitude where that is below 1, searched from x0;
** NaN when none is found; no value when an abort stopped the search.
**
** The main search never tries a rate below zero from a non-negative
** guess; from a negative one it gives up rather than go to -100% or
** below, where no rate lies. Only when it gives up is the range between a
** rate of -1 and the guess scanned, halving x from x0, and then the range
** above the guess, doubling x, for a change of sign to bisect, so a
** negative rate of return, or one the guess lay on the wrong side of, is
** found too and every root the main search finds stays as it was. */
std::optional<double> SearchReturnRate(DiscountedSum &sum, double x0);

}  // namespace vosk::pecuvel

#endif
