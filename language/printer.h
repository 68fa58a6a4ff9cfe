/*
** printer.h - values and expression trees written back as text of the
** modelling language.
**
** Every print operation takes one print argument a: up to 100 it is a field
** width and texts are written bare; above 100 the width is a - 102 and
** texts are written in single quotes (each quote inside doubled). 102 is
** definition text at top level: what it writes the parser reads back to
** the same tree. There is no precedence table: every node of one, two or
** three operands is written inside parentheses of its own.
**
** Output goes to the current output channel; ValueToText captures it.
*/
#ifndef VOSK_LANGUAGE_PRINTER_H
#define VOSK_LANGUAGE_PRINTER_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The print argument of definition text at top level. */
inline constexpr int32_t kPrintTopLevel = 102;

/* Writes one value in the input syntax (arrays over indexes with their heads). */
void PrintExpression(const Value &value, int32_t a);
/* The entry of other layers: arrays over indexes go to the array text
** writer (with the optional labels beside them), everything else to
** PrintExpression (at 102 while system variable 41 is 5). labels may be
** null; the two-argument PrintValue of runtime/value_text.h comes here with
** none. */
void PrintValue(const Value &value, int32_t a, const Value *labels);
/* The result form of an object's value: the elements of an index over
** itself, the table head of any other array over indexes, else the value. */
void PrintResult(ObjectId object, const Value &value, int32_t a);
/* Computes and prints the value of an object of a model class, then ends
** the line (the line ends whatever happened). */
void PrintObjectValue(ObjectId object);
/* The name of the table built-in, then the names of the dimensions. */
void PrintTableHeader(const IndexIdSet &dims);

/* Slot n (1 to 30) of the names under which locals print; others ignored. */
void SetLocalName(const Tex &text, int32_t n);
/* The printed name of local or parameter n. */
PStr255 ParameterName(int32_t n);

/* Installs the printer into the value-text, value-computation and
** statement seams of the lower layers. */
void ConnectPrinter();

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PRINTER_H
