/*
** printer_services.h - what the printer and the array text writer ask of
** the array functions and the evaluator, each one hook with a default.
**
** The array functions and the deep copy belong to later layers. Until their
** owners install them the defaults walk the nesting of arrays over indexes
** themselves (the shape and dimension rules the array functions apply), an
** integer sequence is a list of 1 to n, a deep copy is a copy and labels
** evaluate through the object store's evaluation seam.
*/
#ifndef VOSK_LANGUAGE_PRINTER_SERVICES_H
#define VOSK_LANGUAGE_PRINTER_SERVICES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

struct PrinterServices {
  /* Whether every element of every level of both values has one shape. */
  bool (*sameArrayShape)(const Value &a, const Value &b);
  /* The dimension ids of a value from the outside in (0 for the unnamed
  ** dimension); count 0 when they cannot be gathered. */
  void (*dimensionList)(const Value &value, IndexIdSet &dims);
  /* out becomes the list start, ..., end over the unnamed dimension. */
  void (*makeIntegerSequence)(int32_t start, int32_t end, Value &out);
  /* out becomes a copy of in that shares no array or node with it. */
  void (*deepCopyValue)(const Value &in, Value &out);
  /* Evaluates index labels when system variable 68 asks for it. */
  void (*evaluateValue)(const Value &in, Value &out, int32_t mode);
};

PrinterServices &ThePrinterServices();
/* Installs services (null members take the defaults); answers the previous set. */
PrinterServices InstallPrinterServices(const PrinterServices &services);
void ResetPrinterServices();

/* The printer's calls of the hooks, in a namespace of their own so that
** they never clash with the owners' functions of the same names. */
namespace printing {
bool SameArrayShape(const Value &a, const Value &b);
/* False when the value has no level or too many to list. */
bool DimensionList(const Value &value, IndexIdSet &dims);
/* The labels 1 to n; an empty list for n below 1. */
void MakeIntegerSequence(int32_t n, Value &out);
void DeepCopyValue(const Value &in, Value &out);
void EvaluateLabelValue(const Value &in, Value &out);
}  // namespace printing

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PRINTER_SERVICES_H
