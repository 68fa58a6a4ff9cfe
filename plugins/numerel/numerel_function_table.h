/*
** numerel_function_table.h - the functions Numerel registers, in their
** registration order, and the callbacks built so far.
**
** The order is the order of registration and of deletion; the tests of the
** entry points rely on it.
*/
#ifndef VOSK_PLUGINS_NUMEREL_NUMEREL_FUNCTION_TABLE_H
#define VOSK_PLUGINS_NUMEREL_NUMEREL_FUNCTION_TABLE_H

#include "vosk/plugin_host.h"

namespace vosk::numerel {

/* A library code of 1 to 7 asks the engine to place the function in its
** built-in library code - 1; kOwnLibrary adds it to Numerel's library. */
constexpr uint32_t kOwnLibrary = 99;

struct MathFunction {
  const char *name;
  const char *declaration;
  PluginFunction function;
  const char *description;
  uint32_t libraryCode;
  int32_t versionRequired;  // attribute 90 when not 0
};

struct FunctionLibrary {
  const char *title;
  const char *identifier;
  const char *description;
};

constexpr int kFunctionCount = 33;
extern const MathFunction mathFunctionTable[kFunctionCount];
extern const FunctionLibrary mathLibrary;

/* Elementary functions: angles follow the engine's angle unit. */
Value *Mod(Value *result, ArrayRef *arguments);
Value *Ceil(Value *result, ArrayRef *arguments);
Value *Floor(Value *result, ArrayRef *arguments);
Value *IsNaN(Value *result, ArrayRef *arguments);
Value *IsNumber(Value *result, ArrayRef *arguments);
Value *IsText(Value *result, ArrayRef *arguments);
Value *IsUndef(Value *result, ArrayRef *arguments);
Value *IsReference(Value *result, ArrayRef *arguments);
Value *Tan(Value *result, ArrayRef *arguments);
Value *ArcCos(Value *result, ArrayRef *arguments);
Value *ArcSin(Value *result, ArrayRef *arguments);
Value *ArcTan2(Value *result, ArrayRef *arguments);
Value *CosH(Value *result, ArrayRef *arguments);
Value *SinH(Value *result, ArrayRef *arguments);
Value *TanH(Value *result, ArrayRef *arguments);
Value *Radians(Value *result, ArrayRef *arguments);
Value *Degrees(Value *result, ArrayRef *arguments);

/* The gamma and beta family. */
Value *GammaFn(Value *result, ArrayRef *arguments);
Value *LGamma(Value *result, ArrayRef *arguments);
Value *BetaFn(Value *result, ArrayRef *arguments);
Value *GammaI(Value *result, ArrayRef *arguments);
Value *GammaIInv(Value *result, ArrayRef *arguments);
Value *BetaI(Value *result, ArrayRef *arguments);

/* Counting: out-of-range arguments give a deferred warning. */
Value *Combinations(Value *result, ArrayRef *arguments);
Value *Permutations(Value *result, ArrayRef *arguments);

/* Matrices over two indexes each. */
Value *MatrixMultiply(Value *result, ArrayRef *arguments);
Value *Regression(Value *result, ArrayRef *arguments);
Value *EigenDecomp(Value *result, ArrayRef *arguments);
Value *SingularValueDecomp(Value *result, ArrayRef *arguments);
/* The index SVDINDEX of this engine start. */
ObjectId SvdIndex();
/* Clears the id of EigenDecomp's .item index, giving back its reference
** when `giveBack` is set: each engine start makes its own. */
void ForgetItemIndex(bool giveBack);

/* The error function and the normal distribution. */
Value *Erf(Value *result, ArrayRef *arguments);
Value *ErfInv(Value *result, ArrayRef *arguments);
Value *CumNormal(Value *result, ArrayRef *arguments);
Value *CumNormalInv(Value *result, ArrayRef *arguments);

}  // namespace vosk::numerel

#endif
