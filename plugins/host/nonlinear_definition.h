// nonlinear_definition.h - NLPDEFINE: a non-linear program whose objective
// and left-hand sides stay model expressions, evaluated by the optimizer's
// callbacks while it searches.
#ifndef VOSK_PLUGINS_HOST_NONLINEAR_DEFINITION_H
#define VOSK_PLUGINS_HOST_NONLINEAR_DEFINITION_H

#include <cstdint>

#include "runtime/array.h"
#include "tools/optimizer-standin/voskopt.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kNlpDefineId = 148;

inline constexpr int32_t kMessageBadNlType = 40299;         // "NlType option must be L, N, or D"
inline constexpr int32_t kMessageNlpNotLoaded = 40310;      // "NLP could not be defined."
inline constexpr int32_t kMessageNlpNotDefined = 40311;     // a query on an NLP without handle
inline constexpr int32_t kMessageChoiceNotText = 40319;     // "The %1% parameter must be a string"
inline constexpr int32_t kMessageChoiceNotAllowed = 40320;  // "%2%" not allowed for the %1% parameter
inline constexpr int32_t kMessageParameterNoFrame = 40321;  // a parameter decision variable out of its frame
inline constexpr int32_t kMessageInitialIndexes = 40330;    // initial value over another index
inline constexpr int32_t kMessageInitialNotNumber = 40331;  // non-numeric initial value

// The built-in: the problem Value, or Empty after a reported failure.
void NlpDefine(const ArrayRef &arguments, Value &result);

// 'L', 'N' or 'D' from the first character, upper-cased; reports
// kMessageBadNlType and raises xLpException otherwise.
char CheckNlTypeText(const Value &v);

// The optimizer's callbacks (voskopt.h): they evaluate the problem's
// expressions at the trial values; 1 stops the solve.
int32_t NlpEvaluateCallback(VoskoptProblem lp, int32_t numcols, int32_t numrows, double *objval, double *lhs,
                            double *var, int32_t varone, int32_t vartwo);
int32_t NlpJacobianCallback(VoskoptProblem lp, int32_t numcols, int32_t numrows, int32_t nzspace, double *objval,
                            double *obj, int32_t *matbeg, int32_t *matcnt, int32_t *matind, double *matval,
                            double *var, char *objtype, char *matvaltype);

}  // namespace vosk

#endif
