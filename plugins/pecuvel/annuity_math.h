/*
** annuity_math.h - the arithmetic of an annuity: a present value now, equal
** payments over a number of periods at a periodic rate, and a future value
** after the last period.
**
** Money received is positive and money paid negative. `atStart` puts each
** payment at the start of its period instead of its end. Periods are real
** numbers and are never rounded; divisions by zero and powers outside their
** domain give the IEEE results, with no message.
*/
#ifndef VOSK_PLUGINS_PECUVEL_ANNUITY_MATH_H
#define VOSK_PLUGINS_PECUVEL_ANNUITY_MATH_H

namespace vosk::pecuvel {

/* The payment per period, and its derivative with respect to the rate. */
double AnnuityPayment(double rate, double periods, double pv, double fv, bool atStart);
double AnnuityPaymentSlope(double rate, double periods, double pv, double fv, bool atStart);

double FutureValue(double rate, double periods, double pmt, double pv, bool atStart);
double PresentValue(double rate, double periods, double pmt, double fv, bool atStart);
/* The interest and principal parts of payment number `per`. */
double InterestPart(double rate, double per, double periods, double pv, double fv, bool atStart);
double PrincipalPart(double rate, double per, double periods, double pv, double fv, bool atStart);
/* Interest and principal paid from period `first` to `last` inclusive. */
double CumulativeInterest(double rate, double periods, double pv, double first, double last, bool atStart);
double CumulativePrincipal(double rate, double periods, double pv, double first, double last, bool atStart);
/* NaN for a rate of -1 or less. */
double PeriodCount(double rate, double pmt, double pv, double fv, bool atStart);
/* Newton's method from `guess`; NaN after 30 steps without |g| < 1e-7. */
double AnnuityRate(double periods, double pmt, double pv, double fv, bool atStart, double guess);

}  // namespace vosk::pecuvel

#endif
