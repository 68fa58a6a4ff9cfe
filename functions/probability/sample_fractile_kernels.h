/*
** sample_fractile_kernels.h - fractiles read off samples: GetFractile,
** FractileTable and the kernels the element-wise driver runs for them.
**
** A sample is sorted once per kernel call (and resampled to the sample size
** when its length differs) and then serves every probability asked of it.
** A sample of texts, of a variable whose possible values are texts, is read
** as the positions of its texts among those values; the fractile position
** is turned back into a value by truncation.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLE_FRACTILE_KERNELS_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLE_FRACTILE_KERNELS_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

inline constexpr int32_t kGetFractileId = 15;
inline constexpr int32_t kFractileTableId = 64;
inline constexpr int32_t kFractileIndexVariable = 56;
/* Item of the math-message list: a probability outside [0, 1]. */
inline constexpr uint16_t kMathProbabilityOutside = 9;

/* p a Number: SampleFractile of the sorted sample; p over Run: a fractile
** per element (NaN where p holds no number); anything else Empty. */
void FractilesOfSortedSample(const ArrayRef &sorted, const Value &p, Value &out);

/* The fractile p of a numeric sample over Run; a Number is its own
** fractile; anything else Empty. */
void Builtin15Kernel(const Value &sample, const Value &p, Value &out);
/* The fractiles of a sample at every probability of P, over P's index; a
** Number gives itself at every position. */
void Builtin64Kernel(const Value &sample, const Value &probabilities, Value &out);

/* The element of values at each position, truncated toward zero; a
** position below 1, beyond the list or NaN gives Empty. An array of
** positions gives an array of elements over the same index. */
void ValueAtPosition(const Value &position, const Value &values, Value &out);
/* The fractile p of a sample of texts, read as positions among the
** possible values; a value whose outer level is another index gives one
** fractile per element. A text not among the values gives Empty. */
void TextSampleFractile(const Value &x, const Value &p, const Value &values, Value &out);
/* As TextSampleFractile with the object's possible values, Run first moved
** innermost in x. */
void TextFractileOfObject(const Value &x, ObjectId object, const Value &p, Value &out);
/* As TextFractileOfObject with the values given; the result in canonical
** order. */
void TextFractileAmong(const Value &x, const Value &values, const Value &p, Value &out);
/* The values the fractiles of the object's sample read among: its possible
** values or Domain when they are texts, else, for a sample not of numbers,
** the outcomes of its ChanceDist. Empty when none is known. */
Value TextValuesOfSample(ObjectId object, const Value &sample);

/* GetFractile(X, p): args holds X unevaluated and p. */
void EvalGetFractile(const Value &args, Value &out, int32_t mode);
/* The index object titled as the system variable's object (its title and
** definition text), created when absent; 0 when it cannot be had. */
ObjectId TitledIndexOfSystemVariable(int32_t number);
/* FractileTable(X) over the fractile index named by system variable 56:
** written is X as the call wrote it, x its value in probabilistic mode. */
void EvalFractileTable(const Value &written, const Value &x, Value &out);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLE_FRACTILE_KERNELS_H
