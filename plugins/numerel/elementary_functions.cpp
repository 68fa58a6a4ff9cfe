/*
** elementary_functions.cpp - Numerel's elementary functions: remainder,
** rounding, the kind tests, trigonometry and the angle conversions.
**
** Every parameter is atomic, so each call sees one number (or one Value for
** the kind tests). Angles follow the engine's angle unit, asked afresh at
** every conversion because a model may change it between calls. The
** conversions multiply before they divide, which keeps Radians(180) exactly
** pi and Degrees(pi) exactly 180.
*/
#include <cmath>

#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

namespace {

constexpr double kPi = 3.141592653589793;

double DegreesToRadians(double x) { return (x * kPi) / 180.0; }
double RadiansToDegrees(double x) { return (x * 180.0) / kPi; }

bool UsesDegrees() { return PluginHost()->UsesDegrees() == 1; }
double DegreesToRadiansIfSet(double x) { return UsesDegrees() ? DegreesToRadians(x) : x; }
double RadiansToDegreesIfSet(double x) { return UsesDegrees() ? RadiansToDegrees(x) : x; }

/* One number in, one number out. */
template <double (*F)(double)>
Value *Unary(Value *result, ArrayRef *arguments) {
  return Answer(result, F(NumberAt(arguments, 1)));
}

double TanOf(double x) { return std::tan(DegreesToRadiansIfSet(x)); }
double ArcCosOf(double x) { return RadiansToDegreesIfSet(std::acos(x)); }
double ArcSinOf(double x) { return RadiansToDegreesIfSet(std::asin(x)); }
double CosHOf(double x) { return std::cosh(DegreesToRadiansIfSet(x)); }
double SinHOf(double x) { return std::sinh(DegreesToRadiansIfSet(x)); }
double TanHOf(double x) { return std::tanh(DegreesToRadiansIfSet(x)); }
double CeilOf(double x) { return std::ceil(x); }
double FloorOf(double x) { return std::floor(x); }

/* Argument 1 as it came; a Warning is replaced by the value it stands for
** when `substitute` is set, so that the test sees the warned result. */
Value ArgumentValue(ArrayRef *arguments, bool substitute) {
  Value v = PluginHost()->GetElement(*arguments, 1);
  if (substitute && v.kind == kWarning) {
    const Value *stand = ValueAsWarning(v)->SubstituteValue();
    Value replacement = stand != nullptr ? *stand : Value();
    v = replacement;
  }
  return v;
}

template <bool Substitute, bool (*Test)(const Value &)>
Value *KindTest(Value *result, ArrayRef *arguments) {
  const Value v = ArgumentValue(arguments, Substitute);
  return Answer(result, Test(v) ? 1.0 : 0.0);
}

bool HoldsNaN(const Value &v) { return v.kind == kNumber && std::isnan(v.payload.number); }
bool HoldsNumber(const Value &v) { return v.kind == kNumber; }
bool HoldsText(const Value &v) { return v.kind == kText; }
bool HoldsNothing(const Value &v) { return v.kind == kEmpty || v.kind == kNull; }
bool HoldsReference(const Value &v) { return v.kind == kReference; }

}  // namespace

Value *Mod(Value *result, ArrayRef *arguments) {
  const double x = NumberAt(arguments, 1);
  const double y = NumberAt(arguments, 2);
  return Answer(result, std::fmod(x, y));
}

Value *ArcTan2(Value *result, ArrayRef *arguments) {
  const double x = NumberAt(arguments, 1);
  const double y = NumberAt(arguments, 2);
  // X is the vertical coordinate: the first argument of atan2.
  return Answer(result, RadiansToDegreesIfSet(std::atan2(x, y)));
}

Value *Ceil(Value *result, ArrayRef *arguments) { return Unary<CeilOf>(result, arguments); }
Value *Floor(Value *result, ArrayRef *arguments) { return Unary<FloorOf>(result, arguments); }
Value *Tan(Value *result, ArrayRef *arguments) { return Unary<TanOf>(result, arguments); }
Value *ArcCos(Value *result, ArrayRef *arguments) { return Unary<ArcCosOf>(result, arguments); }
Value *ArcSin(Value *result, ArrayRef *arguments) { return Unary<ArcSinOf>(result, arguments); }
Value *CosH(Value *result, ArrayRef *arguments) { return Unary<CosHOf>(result, arguments); }
Value *SinH(Value *result, ArrayRef *arguments) { return Unary<SinHOf>(result, arguments); }
Value *TanH(Value *result, ArrayRef *arguments) { return Unary<TanHOf>(result, arguments); }
Value *Radians(Value *result, ArrayRef *arguments) { return Unary<DegreesToRadians>(result, arguments); }
Value *Degrees(Value *result, ArrayRef *arguments) { return Unary<RadiansToDegrees>(result, arguments); }

Value *IsNaN(Value *result, ArrayRef *arguments) { return KindTest<true, HoldsNaN>(result, arguments); }
Value *IsNumber(Value *result, ArrayRef *arguments) { return KindTest<true, HoldsNumber>(result, arguments); }
Value *IsText(Value *result, ArrayRef *arguments) { return KindTest<false, HoldsText>(result, arguments); }
Value *IsUndef(Value *result, ArrayRef *arguments) { return KindTest<true, HoldsNothing>(result, arguments); }
Value *IsReference(Value *result, ArrayRef *arguments) {
  return KindTest<false, HoldsReference>(result, arguments);
}

}  // namespace vosk::numerel
