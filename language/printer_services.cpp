/*
** printer_services.cpp - the printer's hooks and their defaults.
*/
#include "language/printer_services.h"
#include "runtime/service_registry.h"

#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/service_tables.h"
#include "runtime/value.h"

namespace vosk {

namespace {

bool IsIndexedArray(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr && ArrayKind(v) == kByIndex; }

/* Two values have one shape when both are scalars, or both arrays over the
** same index with the same length whose elements have one shape pairwise
** and with the first element of the first value. */
bool WalkSameShape(const Value &a, const Value &b) {
  const bool arrayA = IsIndexedArray(a);
  if (arrayA != IsIndexedArray(b)) return false;
  if (!arrayA) return true;
  if (ArrayIndexOid(a) != ArrayIndexOid(b) || ArrayLength(a) != ArrayLength(b)) return false;
  const int32_t n = ArrayLength(a);
  if (n == 0) return true;
  const Value &first = *ArrayValueElement(a, 1);
  for (int32_t i = 1; i <= n; ++i) {
    const Value &x = *ArrayValueElement(a, i);
    const Value &y = *ArrayValueElement(b, i);
    if (!WalkSameShape(x, first) || !WalkSameShape(x, y)) return false;
  }
  return true;
}

void WalkDimensions(const Value &value, IndexIdSet &dims) {
  dims = IndexIdSet{};
  const Value *level = &value;
  while (IsIndexedArray(*level)) {
    if (dims.count >= 15) {
      dims = IndexIdSet{};
      return;
    }
    dims.ids[dims.count++] = ArrayIndexOid(*level);
    if (ArrayLength(*level) == 0) break;
    level = ArrayValueElement(*level, 1);
  }
}

/* Ascending only: the printer asks for 1 to n. */
void IntegerList(int32_t start, int32_t end, Value &out) {
  const int32_t n = end >= start ? end - start + 1 : 0;
  ArrayRef list = MakeArray(n, false);
  out.Clear();
  if (list.IsNull()) return;
  list.SetIndexOid(0);
  for (int32_t i = 1; i <= n; ++i) {
    Value x;
    x.SetNumber(start + i - 1);
    list.Body()->SetElement(i, x);
  }
  ValueFromArrayRef(out, list);
}

void PlainCopy(const Value &in, Value &out) { out = in; }

/* Labels evaluate through the object store's evaluation seam. */
void EvaluateThroughStore(const Value &in, Value &out, int32_t mode) { seam::EvaluateValue(in, out, mode); }

constexpr PrinterServices kDefaults = {WalkSameShape, WalkDimensions, IntegerList, PlainCopy, EvaluateThroughStore};
PrinterServices gServices = kDefaults;

}  // namespace

PrinterServices &ThePrinterServices() { return gServices; }

PrinterServices InstallPrinterServices(const PrinterServices &services) {
  const PrinterServices previous = gServices;
  PrinterServices s = services;
  FillDefault(s.sameArrayShape, kDefaults.sameArrayShape);
  FillDefault(s.dimensionList, kDefaults.dimensionList);
  FillDefault(s.makeIntegerSequence, kDefaults.makeIntegerSequence);
  FillDefault(s.deepCopyValue, kDefaults.deepCopyValue);
  FillDefault(s.evaluateValue, kDefaults.evaluateValue);
  gServices = s;
  return previous;
}

void ResetPrinterServices() { (void)InstallPrinterServices({}); }

namespace printing {

bool SameArrayShape(const Value &a, const Value &b) { return gServices.sameArrayShape(a, b); }

bool DimensionList(const Value &value, IndexIdSet &dims) {
  dims = IndexIdSet{};
  gServices.dimensionList(value, dims);
  return dims.count > 0;
}

void MakeIntegerSequence(int32_t n, Value &out) {
  if (n >= 1) {
    gServices.makeIntegerSequence(1, n, out);
    return;
  }
  out.Clear();
  ArrayRef empty = MakeArray(0, false);
  if (empty.IsNull()) return;
  empty.SetIndexOid(0);
  ValueFromArrayRef(out, empty);
}

void DeepCopyValue(const Value &in, Value &out) { gServices.deepCopyValue(in, out); }
void EvaluateLabelValue(const Value &in, Value &out) { gServices.evaluateValue(in, out, 0); }

}  // namespace printing

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "PrinterServices", &gServices, &kDefaults, sizeof(PrinterServices),
    {
     VOSK_SERVICE_SLOT(PrinterServices, sameArrayShape),
     VOSK_SERVICE_SLOT(PrinterServices, dimensionList),
     VOSK_SERVICE_SLOT(PrinterServices, makeIntegerSequence),
     VOSK_SERVICE_SLOT(PrinterServices, deepCopyValue),
     VOSK_OWNED_SLOT(PrinterServices, evaluateValue),
    });
}  // namespace
}  // namespace vosk
