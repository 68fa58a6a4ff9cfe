/*
** printer.cpp - values, expression trees and call tuples written as text
** the parser reads back.
**
** Forms the grammar would read differently are written so that they read
** back to the same tree: a quote inside a quoted text is doubled, a dot
** after a number and a power of a negative number put the number in
** parentheses, and an object whose name equals the printed name of a local
** in scope is written in the global form "::Name".
*/
#include "language/printer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "language/array_text_output.h"
#include "language/lexer.h"
#include "language/parse_codes.h"
#include "language/printer_services.h"
#include "language/stored_number_text.h"
#include "language/token_text.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/number_format.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/oid_list_text.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/stack_guard.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* Print arguments above this quote texts; their width is a - 102. */
constexpr int32_t kQuotedBase = 100;
constexpr int32_t kQuotedWidthOffset = 102;
/* The number format attribute; the parameter names of a function. */
constexpr int32_t kNumberFormatAttribute = 63;
constexpr int32_t kParameterNamesAttribute = 53;
/* The print-argument system variable of results; 41 = 5 forces quoting. */
constexpr int32_t kResultPrintArgumentVariable = 1;
constexpr int32_t kQuotedStyle = 5;
constexpr int32_t kLocalNameSlots = 30;
/* The category table index of the classes that have a value. */
constexpr int32_t kValuedClassesMask = 10;
/* An Opaque value's text is cut here. */
constexpr int32_t kOpaqueTextLimit = 255;
/* Built-ins with a print form of their own. */
constexpr int32_t kBuiltinSlice = 32;
constexpr int32_t kBuiltinTableForm46 = 46;

/* Names under which locals print while an Index statement prints (slot n
** is index n - 1). */
Tex gLocalNames[kLocalNameSlots];

/* The printed names of the locals whose scope the printer is inside, upper
** case: an object of one of these names needs the global form. */
std::vector<std::string> gScope;

class ScopedLocal {
 public:
  explicit ScopedLocal(const PStr255 &name) {
    gScope.push_back(std::string(name.View()));
    for (char &c : gScope.back()) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  ~ScopedLocal() { gScope.pop_back(); }
  ScopedLocal(const ScopedLocal &) = delete;
  ScopedLocal &operator=(const ScopedLocal &) = delete;
};

int32_t WidthOf(int32_t a) { return a > kQuotedBase ? a - kQuotedWidthOffset : a; }

void WriteWord(int32_t n) { WriteString(BuiltinObjectName(kClassReservedWord, n).View()); }

void ReportPrintError(CatalogueItem item) { ReportText(LoadListString(item), MessageClass::EvaluationError); }

bool IsNullArray(const Value &v) { return v.kind == kArray && v.Pointer() == nullptr; }
bool IsBuiltinTuple(const Value &v, int32_t id) {
  return v.kind == kArray && v.Pointer() != nullptr && ArrayKind(v) == kTupleOfBuiltin && ArrayBuiltinTupleCode(v) == id;
}
Value ElementOf(const Value &array, int32_t i) {
  Value e;
  ValueAsArrayRef(array).GetElement(i, e);
  return e;
}
Value OperandOf(const Value &node, int32_t i) {
  Value e;
  ValueExprGetOperand(node, i, e);
  return e;
}
bool IsReservedWordValue(const Value &v, int32_t n) {
  return v.kind == kObjectIdAlt && ObjectClass(v.Id()) == kClassReservedWord && BuiltinNumber(v.Id()) == n;
}

std::string UpperIdentifier(ObjectId id) {
  std::string s(ObjectIdentifierText(id).View());
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

/* Field n (from 1) of a comma-separated text, without blanks around it. */
std::string FieldOf(std::string_view text, int32_t n) {
  int32_t field = 1;
  size_t start = 0;
  while (field < n) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return std::string();
    start = comma + 1;
    ++field;
  }
  size_t end = text.find(',', start);
  if (end == std::string_view::npos) end = text.size();
  std::string s(text.substr(start, end - start));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

bool PrintedFunction() {
  const ObjectId printed = PrintedObjectOid();
  return printed != 0 && ObjectClass(printed) == kClassUserFunction;
}

/* Whether the object's name would read back as a local or parameter. */
bool NameIsCaptured(ObjectId id) {
  if (ObjectClass(id) == kClassLocalName) return false;
  const std::string name = UpperIdentifier(id);
  for (const std::string &local : gScope)
    if (local == name) return true;
  if (!PrintedFunction()) return false;
  const Tex names = GetTextAttribute(PrintedObjectOid(), kParameterNamesAttribute);
  if (names.IsEmpty()) return false;
  for (int32_t n = 1;; ++n) {
    std::string field = FieldOf(names.View(), n);
    if (field.empty()) return false;
    for (char &c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (field == name) return true;
  }
}

void PrintObjectName(ObjectId id, int16_t width) {
  if (id != PrintedObjectOid() && NameIsCaptured(id)) WriteString("::");
  AppendObjectName(id, width);
}

/* Numbers take the current number format; inside a stored definition,
** which is read back, the text that reads back as the number. */
void PrintNumber(double x) {
  if (PrintingStoredDefinition()) {
    WriteString(StoredNumberText(x));
    return;
  }
  PStr255 text;
  FormatWithCurrentNumberFormat(x, text);
  WriteString(text.View());
}

/* A quoted text whose printed form becomes a text (a definition being
** stored) keeps its line ends as they are: the "~" before a line end
** serves channels whose lines are read back or shown, and inside a stored
** definition it, and the line feed after a carriage return, would become
** part of the text. */
void WriteQuotedText(const Tex &text, int32_t a) {
  if (WidthOf(a) == 0 && PrintingIntoText())
    WriteQuotedTextAsIs(text);
  else
    (void)WriteTextField(text, -WidthOf(a), true, true);
}

/* The characters with each quote doubled: the lexer reads a doubled quote
** as one. */
std::string WithQuotesDoubled(std::string_view chars) {
  std::string doubled;
  for (char c : chars) {
    doubled += c;
    if (c == '\'') doubled += c;
  }
  return doubled;
}

void WriteQuotedPiece(std::string_view chars) {
  WriteChar('\'');
  WriteString(WithQuotesDoubled(chars));
  WriteChar('\'');
}

/* Whether a character of a text cannot be kept inside a text literal of a
** stored definition: a NUL ends the text being read (and a capture into a
** text ends there too), and a line feed does not outlive a model file, whose
** reader skips line feeds and gives every line end back as a carriage
** return. */
bool IsSpelledCharacter(char c) { return c == '\0' || c == '\n'; }

/* In a stored definition, and in any quoted text printed into a text, a
** text that holds a NUL or a line feed (as far as it is written: trailing
** blanks and NULs are not) is spelt as the joins that make it, each such
** character as Chr of its code, nested to the right because "&" drops a
** final NUL of its left operand unless that operand is a lone NUL. False,
** having written nothing, for a text without one. */
bool WriteTextWithSpelledCharacters(const Tex &text) {
  std::string chars;
  for (int32_t i = 1, n = text.TrimmedLength(); i <= n; ++i) chars += text.At(i);
  const auto spelled = [&chars](size_t from) {
    return std::find_if(chars.begin() + static_cast<std::ptrdiff_t>(from), chars.end(), IsSpelledCharacter) -
           chars.begin();
  };
  if (static_cast<size_t>(spelled(0)) == chars.size()) return false;
  const ObjectId chr = BuiltinOid(kClassBuiltinFunction, kBuiltinChr);
  int32_t open = 0;
  for (size_t start = 0;;) {
    const auto at = static_cast<size_t>(spelled(start));
    if (at == chars.size()) {
      WriteQuotedPiece(std::string_view(chars).substr(start));
      break;
    }
    if (at > start) {
      WriteChar('(');
      WriteQuotedPiece(std::string_view(chars).substr(start, at - start));
      WriteString(" & ");
      ++open;
    }
    // The last character is written alone, not joined to an empty rest.
    const bool lastCharacter = at + 1 == chars.size();
    if (!lastCharacter) WriteChar('(');
    AppendObjectName(chr, 0);
    WriteString(chars[at] == '\0' ? "(0)" : "(10)");
    if (lastCharacter) break;
    WriteString(" & ");
    ++open;
    start = at + 1;
  }
  for (; open > 0; --open) WriteChar(')');
  return true;
}

/* A quoted text doubles its quotes. */
void PrintText(const Value &value, int32_t a) {
  const Tex text = ValueAsText(value);
  const bool quoted = a > kQuotedBase;
  if (!quoted) {
    (void)WriteTextField(text, -WidthOf(a), false, true);
    return;
  }
  if ((PrintingStoredDefinition() || PrintingIntoText()) && !text.IsEmpty() && WriteTextWithSpelledCharacters(text))
    return;
  if (text.IsEmpty() || text.View().find('\'') == std::string_view::npos) {
    WriteQuotedText(text, a);
    return;
  }
  const std::string doubled = WithQuotesDoubled(text.View());
  WriteQuotedText(TexFromChars(doubled.data(), static_cast<int32_t>(doubled.size())), a);
}

void PrintParameterRef(int32_t n) {
  const PStr255 name = ParameterName(n);
  WriteString(name.View());
}

void PrintExprNode(const Value &node, int32_t a);

/* Left spines longer than this write each run of one operator level
** inside one pair of brackets: their node-by-node brackets would nest
** deeper than the parser reads. */
constexpr size_t kLongestBracketedChain = kMaxExpressionNesting / 2;

/* The operator level of op when the parser repeats that level from the
** left, so that "a op b op' c" reads back as ((a op b) op' c); 0 for the
** other operators. */
int32_t LeftDeepLevel(int32_t op) {
  switch (op) {
    case kTokenAmpersand: return 1;
    case kTokenAnd:
    case kTokenOr: return 2;
    case kTokenPlus:
    case kTokenMinus: return 3;
    case kTokenTimes:
    case kTokenDivide: return 4;
    case kTokenPower: return 5;
    default: return 0;
  }
}

/* A dot chain written without the node's parentheses (the subscript
** grammar reads an identifier or "." where the index stands). */
void PrintBareDot(const Value &v, int32_t a) {
  if (v.kind == kExpr && ValueExprArity(v) == 2 && ValueExprOperator(v) == kTokenDot) {
    PrintBareDot(OperandOf(v, 1), a);
    WriteTokenText(kTokenDot);
    PrintExpression(OperandOf(v, 2), 0);
    return;
  }
  PrintExpression(v, a);
}

/* Whether v prints as a prefix "\" or "#" form: the parser reads the
** operand of those at the power level, postfix dots included, so a "^" or
** "." written after the form would be taken into its operand. */
bool IsPrefixReadAtPowerLevel(const Value &v) {
  if (v.kind != kExpr || v.Pointer() == nullptr) return false;
  const int32_t op = ValueExprOperator(v);
  return op == kTokenReference || op == kTokenHash;
}

bool IsObjectReferenceKind(const Value &v) {
  return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef;
}

/* A local declaration, Index or While reads its body up to the end of the
** expression: as an operand it is enclosed in parentheses of its own, which
** the parser reads back without a node. */
void PrintOperand(const Value &v, int32_t a) {
  const bool enclosed = IsBuiltinTuple(v, kBuiltinLocal) || IsBuiltinTuple(v, kBuiltinIndexLocal) ||
                        IsBuiltinTuple(v, kBuiltinWhile);
  if (enclosed) WriteChar('(');
  PrintExpression(v, a);
  if (enclosed) WriteChar(')');
}

/* Subscripts and time offsets of one object print as one bracket; false
** (nothing written) when the subscripted value is no object reference. */
bool PrintSubscript(const Value &tuple, int32_t a, bool closing) {
  const int32_t id = ArrayBuiltinTupleCode(tuple);
  const Value subscripted = ElementOf(tuple, 1);
  if (IsObjectReferenceKind(subscripted)) {
    const ObjectId printed = PrintedObjectOid();
    SetPrintedObjectOid(0);
    PrintExpression(subscripted, a);
    SetPrintedObjectOid(printed);
    WriteChar('[');
  } else if (IsBuiltinTuple(subscripted, kBuiltinSubscript) || IsBuiltinTuple(subscripted, kBuiltinTimeOffset)) {
    if (!PrintSubscript(subscripted, a, false)) return false;
  } else {
    return false;
  }
  PrintBareDot(ElementOf(tuple, 2), a);
  WriteChar(id == kBuiltinTimeOffset ? '-' : '=');
  const Value position = ElementOf(tuple, 3);
  PrintExpression(position, position.kind == kText ? kPrintTopLevel : a);
  WriteString(closing ? "]" : ", ");
  return true;
}

/* The callee's name, then the arguments. A left-out argument is Empty and
** is written as the Empty word, which every argument form reads back as
** Empty (a bare "," would not do for built-ins that take a fixed number of
** arguments or a list). */
void PrintCallTuple(const Value &tuple, int32_t a, int32_t width) {
  const int32_t kind = ArrayKind(tuple);
  if (kind == kTupleOfBuiltin) {
    AppendObjectName(BuiltinOid(kClassBuiltinFunction, ArrayBuiltinTupleCode(tuple)), static_cast<int16_t>(width));
  } else if (kind == kTupleOfObject) {
    PrintObjectName(ArrayObjectTupleCode(tuple), 0);
  } else {
    PrintObjectName(ArrayFunctionTupleCode(tuple), 0);
  }
  WriteChar('(');
  SetCurrentNumberFormat(0, kNumberFormatAttribute);
  const bool slice = kind == kTupleOfBuiltin && ArrayBuiltinTupleCode(tuple) == kBuiltinSlice;
  const int32_t n = ArrayLength(tuple);
  bool first = true;
  for (int32_t i = 1; i <= n; ++i) {
    const Value e = ElementOf(tuple, i);
    // A Slice whose index was left out holds the object id 0 there.
    if (slice && i == 2 && e.kind == kObjectId && e.Id() == 0) continue;
    if (!first) WriteChar(',');
    first = false;
    PrintExpression(e, a);
  }
  WriteChar(')');
}

/* What the parser records as the range of a For of this definition. */
Value ForDescription(const Value &definition) {
  Value v;
  if (definition.kind == kArray && definition.Pointer() != nullptr && ArrayKind(definition) == kTupleOfBuiltin) {
    v.SetObjectId(BuiltinOid(kClassBuiltinFunction, ArrayBuiltinTupleCode(definition)));
    return v;
  }
  if (definition.kind == kExpr && ValueExprOperator(definition) == kTokenRange) {
    v.SetObjectId(BuiltinOid(kClassBuiltinFunction, kBuiltinSequence));
    return v;
  }
  return definition;
}

bool SameReference(const Value &x, const Value &y) {
  if (x.kind != y.kind) return false;
  if (x.kind == kObjectId || x.kind == kObjectIdAlt || x.kind == kParameterRef) return x.Id() == y.Id();
  return ValuesStructurallyEqual(x, y);
}

void PrintLocalDeclaration(const Value &tuple, int32_t a) {
  const int32_t n = ArrayLength(tuple);
  const bool each = n >= 5 && IsReservedWordValue(ElementOf(tuple, 5), kWordEach);
  const bool single = !each && n == 5;
  const bool loop = single && SameReference(ForDescription(ElementOf(tuple, 3)), ElementOf(tuple, 5));
  const Value type = ElementOf(tuple, 2);
  const bool showType = type.kind == kObjectIdAlt && !IsReservedWordValue(type, kWordValueType);
  const Value local = ElementOf(tuple, 1);

  WriteWord(loop ? kWordFor : kWordUsing);
  WriteChar(' ');
  PrintExpression(local, a);
  if (showType) {
    WriteChar(':');
    PrintExpression(type, a);
    WriteChar(' ');
  }
  WriteChar(' ');
  WriteString(LoadListString(kPrintAssignmentWord));
  WriteChar(' ');
  PrintOperand(ElementOf(tuple, 3), a);
  WriteChar(' ');
  if (each || (single && !loop)) {
    WriteWord(kWordIn);
    WriteChar(' ');
    if (each) {
      WriteWord(kWordEach);
      WriteChar(' ');
    }
    for (int32_t i = each ? 6 : 5; i <= n; ++i) {
      if (i > (each ? 6 : 5)) WriteChar(',');
      PrintExpression(ElementOf(tuple, i), a);
    }
    WriteChar(' ');
  }
  WriteWord(kWordDo);
  WriteChar(' ');
  const PStr255 name = local.kind == kParameterRef ? ParameterName(local.Id()) : PStr255();
  ScopedLocal scope(name);
  PrintExpression(ElementOf(tuple, 4), a);
}

void PrintIndexLocal(const Value &tuple, int32_t a) {
  const Value local = ElementOf(tuple, 1);
  const int32_t n = IsObjectReferenceKind(local) ? static_cast<uint16_t>(local.Id()) : 0;
  const bool slot = n >= 1 && n <= kLocalNameSlots;
  Tex kept;
  const Value nameText = ElementOf(tuple, 2);
  if (slot) {
    kept = gLocalNames[n - 1];
    gLocalNames[n - 1] = nameText.kind == kText ? ValueAsText(nameText) : Tex();
  }
  WriteString("Index ");
  PrintParameterRef(n);
  if (ArrayLength(tuple) > 4) {
    WriteChar('/');
    PrintExpression(ElementOf(tuple, 5), a);
  }
  WriteString(":=");
  PrintOperand(ElementOf(tuple, 3), a);
  WriteString(" do ");
  {
    ScopedLocal scope(ParameterName(n));
    PrintExpression(ElementOf(tuple, 4), a);
  }
  if (slot) gLocalNames[n - 1] = kept;
}

void PrintWhile(const Value &tuple, int32_t a) {
  WriteString("While ");
  if (ArrayLength(tuple) > 2) {
    PrintExpression(ElementOf(tuple, 3), a);
    WriteChar(' ');
  }
  WriteChar('(');
  PrintExpression(ElementOf(tuple, 1), a);
  WriteString(") (");
  PrintExpression(ElementOf(tuple, 2), a);
  WriteChar(')');
}

void PrintAttributeOf(const Value &tuple) {
  WriteChar('(');
  PrintExpression(ElementOf(tuple, 1), 0);
  WriteChar(' ');
  WriteWord(kWordOf);
  WriteChar(' ');
  // An object named by a text must read back as a text, not a name.
  const Value object = ElementOf(tuple, 2);
  PrintExpression(object, object.kind == kText ? kPrintTopLevel : 0);
  WriteChar(')');
}

bool TableFormHasCells(const Value &tuple) {
  const int32_t n = ArrayLength(tuple);
  if (n < 1) return false;
  IndexIdSet dims{};
  return printing::DimensionList(ElementOf(tuple, n), dims) && dims.count > 0;
}

void PrintTuple(const Value &value, int32_t a) {
  const int32_t kind = ArrayKind(value);
  if (kind != kTupleOfBuiltin) {
    PrintCallTuple(value, a, WidthOf(a));
    return;
  }
  const int32_t id = ArrayBuiltinTupleCode(value);
  switch (id) {
    case kBuiltinAttribGet: PrintAttributeOf(value); return;
    case kBuiltinSubscript:
    case kBuiltinTimeOffset:
      if (!PrintSubscript(value, a, true)) PrintCallTuple(value, a, WidthOf(a));
      return;
    case kBuiltinLocal: PrintLocalDeclaration(value, a); return;
    case kBuiltinIndexLocal: PrintIndexLocal(value, a); return;
    case kBuiltinWhile: PrintWhile(value, a); return;
    case kBuiltinTableForm46:
    case kBuiltinTableForm79:
    case kBuiltinTableForm80:
      if (TableFormHasCells(value)) {
        PrintArrayText(id, value, a);
        return;
      }
      break;
    default: break;
  }
  PrintCallTuple(value, a, WidthOf(a));
}

/* The head an array that is no call is written with. */
enum class ArrayHead { kNone, kCoded, kDimensions, kOuterIndex };

ArrayHead HeadOf(const Value &value, IndexIdSet &dims) {
  if (ArrayKind(value) == kTupleCoded) return ArrayHead::kCoded;
  if (printing::SameArrayShape(value, value)) {
    if (!printing::DimensionList(value, dims)) return ArrayHead::kNone;
    for (int32_t i = 0; i < dims.count; ++i)
      if (dims.ids[i] == 0) return ArrayHead::kNone;
    return ArrayHead::kDimensions;
  }
  return ArrayIndexOid(value) != 0 ? ArrayHead::kOuterIndex : ArrayHead::kNone;
}

/* Whether the value is written as a bare bracketed list, which after "\"
** would read as the index list of the reference operator. */
bool PrintsAsBareList(const Value &value) {
  if (value.kind != kArray || IsNullArray(value)) return false;
  const int32_t kind = ArrayKind(value);
  if (kind != kByIndex && kind != kTupleCoded) return false;
  IndexIdSet dims{};
  return HeadOf(value, dims) == ArrayHead::kNone;
}

/* Arrays that are no call: a head naming the dimensions, the bracketed
** elements, and ")" closing the head. */
void PrintArrayLiteral(const Value &value, int32_t a) {
  const int32_t width = WidthOf(a);
  IndexIdSet dims{};
  const ArrayHead head = HeadOf(value, dims);
  switch (head) {
    case ArrayHead::kNone: break;
    case ArrayHead::kCoded: WriteString(LoadListString(kPrintArrayHead)); break;
    case ArrayHead::kDimensions:
      WriteString(LoadListString(kPrintArrayHead));
      for (int32_t i = 0; i < dims.count; ++i) {
        PrintObjectName(dims.ids[i], static_cast<int16_t>(width));
        WriteChar(',');
      }
      break;
    case ArrayHead::kOuterIndex:
      WriteString(LoadListString(kPrintTableHead));
      PrintObjectName(ArrayIndexOid(value), static_cast<int16_t>(width));
      WriteChar(',');
      break;
  }
  WriteChar('[');
  const int32_t n = ArrayLength(value);
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) WriteChar(',');
    PrintExpression(ElementOf(value, i), a);
  }
  WriteChar(']');
  // The head opened a parenthesis: close it, and only it.
  if (head != ArrayHead::kNone) WriteChar(')');
}

void PrintExprNode(const Value &node, int32_t a) {
  SetCurrentNumberFormat(0, kNumberFormatAttribute);
  if (node.Pointer() == nullptr) return;
  if (StackReserveReached()) {
    ReportTooDeeplyNested(NestingKind::Evaluation);
    return;
  }
  const int32_t op = ValueExprOperator(node);
  const auto kind = static_cast<TokenKind>(op);
  switch (ValueExprArity(node)) {
    case 1:
      if (op == kTokenMinus) {
        WriteChar('(');
        WriteTokenText(kind);
        PrintOperand(OperandOf(node, 1), a);
        WriteChar(')');
      } else {
        WriteTokenText(kind);
        WriteChar('(');
        PrintOperand(OperandOf(node, 1), a);
        WriteChar(')');
      }
      return;
    case 2: {
      const Value left = OperandOf(node, 1);
      const Value right = OperandOf(node, 2);
      if (op == kTokenReference) {
        WriteTokenText(kind);
        PrintExpression(right, a);
        WriteChar('(');
        PrintOperand(left, a);
        WriteChar(')');
        return;
      }
      // A left spine of binary operators (1+2-...+n) is written in one
      // frame, as node by node: every node's "(" first, then the innermost
      // left operand, then each operator, right operand and ")". A spine
      // too long to be read back through its brackets is written with one
      // pair of them for each run of operators of one level, which reads
      // back as the same left-deep tree (1*2*3+4+5 as ((1*2*3)+4+5)).
      struct Step {
        int32_t op;
        Value right;
      };
      std::vector<Step> spine{{op, right}};
      Value innermost = left;
      while (innermost.kind == kExpr && innermost.Pointer() != nullptr && ValueExprArity(innermost) == 2 &&
             ValueExprOperator(innermost) != kTokenReference) {
        spine.push_back({ValueExprOperator(innermost), OperandOf(innermost, 2)});
        innermost = OperandOf(innermost, 1);
      }
      const bool grouped = spine.size() > kLongestBracketedChain;
      // Whether the step (counted from the innermost) closes its bracket.
      const auto closes = [&spine, grouped](size_t fromInnermost) {
        if (!grouped || fromInnermost + 1 == spine.size()) return true;
        const int32_t level = LeftDeepLevel(spine[spine.size() - 1 - fromInnermost].op);
        return level == 0 || LeftDeepLevel(spine[spine.size() - 2 - fromInnermost].op) != level;
      };
      size_t opening = 0;
      for (size_t i = 0; i < spine.size(); ++i) opening += closes(i) ? 1 : 0;
      for (size_t i = 0; i < opening; ++i) WriteChar('(');
      // "5.I" would lex as a number with a bad suffix, "-3^2" as -(3^2),
      // "#(X)^2" as #((X)^2).
      const int32_t innerOp = spine.back().op;
      const bool wrap = (innermost.kind == kNumber &&
                         (innerOp == kTokenDot || (innerOp == kTokenPower && ValueAsNumber(innermost) < 0))) ||
                        ((innerOp == kTokenDot || innerOp == kTokenPower) && IsPrefixReadAtPowerLevel(innermost));
      if (wrap) WriteChar('(');
      PrintOperand(innermost, a);
      if (wrap) WriteChar(')');
      for (size_t i = 0; i < spine.size(); ++i) {
        const Step &step = spine[spine.size() - 1 - i];
        WriteTokenText(static_cast<TokenKind>(step.op));
        // Inside a bracketed run, 2^-3^4 would read as 2^(-(3^4)), and
        // 2^#(X)^4 as 2^#((X)^4).
        const bool wrapRight =
            !closes(i) && step.op == kTokenPower &&
            ((step.right.kind == kNumber && ValueAsNumber(step.right) < 0) || IsPrefixReadAtPowerLevel(step.right));
        if (wrapRight) WriteChar('(');
        PrintOperand(step.right, step.op == kTokenDot ? 0 : a);
        if (wrapRight) WriteChar(')');
        if (closes(i)) WriteChar(')');
      }
      return;
    }
    case 3: {
      WriteChar('(');
      WriteTokenText(kind);
      WriteChar(' ');
      PrintOperand(OperandOf(node, 1), a);
      WriteChar(' ');
      WriteWord(kWordThen);
      WriteChar(' ');
      PrintOperand(OperandOf(node, 2), a);
      WriteChar(' ');
      const Value otherwise = OperandOf(node, 3);
      if (otherwise.kind != kEmpty) {
        WriteWord(kWordElse);
        WriteChar(' ');
        PrintOperand(otherwise, a);
      }
      WriteChar(')');
      return;
    }
    default: ReportPrintError(kPrintBadNodeArity); return;
  }
}

}  // namespace

void PrintExpression(const Value &value, int32_t a) {
  const Value v = value;
  switch (v.kind) {
    case kEmpty: WriteString(LoadListString(kEmptyValueText)); return;
    case kNull: {
      // Written as the reserved word that reads back as Null: plain letters,
      // the same in every encoding a host may read.
      const PStr255 word = BuiltinObjectName(kClassReservedWord, kWordNull);
      WriteString(word.bytes[0] != 0 ? word.View() : std::string_view("Null"));
      return;
    }
    case kNumber: PrintNumber(ValueAsNumber(v)); return;
    case kObjectId: PrintObjectName(v.Id(), static_cast<int16_t>(WidthOf(a))); return;
    case kObjectIdAlt: PrintObjectName(v.Id(), 0); return;
    case kExpr: PrintExprNode(v, a); return;
    case kParameterRef: PrintParameterRef(v.Id()); return;
    case kArray:
      if (IsNullArray(v)) return;
      if (ArrayKind(v) == kByIndex || ArrayKind(v) == kTupleCoded)
        PrintArrayLiteral(v, a);
      else
        PrintTuple(v, a);
      return;
    case kText: PrintText(v, a); return;
    case kOidList: PrintOidList(ValueAsOidList(v), 0); return;
    case kByteBlock: WriteString(LoadListString(kPrintByteBlock)); return;
    case kOpaque: {
      OpaqueObject *object = nullptr;
      ValueAsOpaque(v, object);
      if (object == nullptr) return;
      // ValueAsOpaque hands out a counted reference; only the text is kept.
      struct Drop {
        OpaqueObject *held;
        ~Drop() { ReleaseObjectHandle(held); }
      } drop{object};
      const Tex text = object->TextForm();
      const std::string_view view = text.View();
      WriteString(view.substr(0, std::min<size_t>(view.size(), kOpaqueTextLimit)));
      return;
    }
    case kReference: {
      const Value *inner = ValueAsReference(v);
      WriteTokenText(kTokenReference);
      if (inner == nullptr) return;
      // A list follows the reference in parentheses: "\[" begins an index list.
      const bool enclosed = PrintsAsBareList(*inner);
      if (enclosed) WriteChar('(');
      PrintExpression(*inner, a);
      if (enclosed) WriteChar(')');
      return;
    }
    case kWarning: WriteString("<<Warning>>"); return;
    default: ReportPrintError(kPrintBadValueKind); return;
  }
}

namespace {

/* Definition text of nested lists: the tables of the array text writer
** name an unnamed dimension by its position, which no definition can
** refer to, so they are written as bracketed lists. */
bool IsNestedListDefinition(const Value &v, int32_t a) {
  if (a <= kQuotedBase) return false;
  IndexIdSet dims{};
  if (!printing::DimensionList(v, dims) || dims.count < 2) return false;
  for (int32_t i = 0; i < dims.count; ++i)
    if (dims.ids[i] == 0) return true;
  return false;
}

}  // namespace

void PrintValue(const Value &value, int32_t a, const Value *labels) {
  const Value v = value;
  if (v.kind == kArray) {
    if (v.Pointer() != nullptr && ArrayKind(v) == kByIndex && !IsNestedListDefinition(v, a))
      PrintArrayValue(v, a, a != 0 ? 3 : 0, labels);
    else
      PrintExpression(v, a);
    return;
  }
  PrintExpression(v, GetSystemVariable(kValueTextStyleVariable) == kQuotedStyle ? kPrintTopLevel : a);
}

void PrintTableHeader(const IndexIdSet &dims) {
  AppendObjectName(BuiltinOid(kClassBuiltinFunction, kBuiltinTableForm46), 0);
  WriteChar('(');
  for (int32_t i = 0; i < dims.count; ++i) {
    if (i > 0) WriteString(", ");
    AppendObjectName(dims.ids[i], 0);
  }
  WriteChar(')');
}

void PrintResult(ObjectId object, const Value &value, int32_t a) {
  if (value.kind != kArray || value.Pointer() == nullptr || ArrayKind(value) != kByIndex || ArrayIndexOid(value) == 0) {
    PrintValue(value, a, nullptr);
    return;
  }
  IndexIdSet dims{};
  if (!printing::DimensionList(value, dims) || dims.count == 0) {
    PrintValue(value, a, nullptr);
    return;
  }
  if (dims.count > 1 || dims.ids[0] != object) {
    PrintTableHeader(dims);
    return;
  }
  PrintValue(value, a, nullptr);
}

void PrintObjectValue(ObjectId object) {
  const int32_t a = GetSystemVariable(kResultPrintArgumentVariable);
  if (ClassInCategoryMask(ObjectClass(object), kValuedClassesMask)) {
    Value value;
    seam::ComputeObjectValue(object, value, false);
    // The object's result is what is printed: an index's own elements
    // then print as a plain list.
    struct Printed {
      ObjectId kept = PrintedObjectOid();
      ~Printed() { SetPrintedObjectOid(kept); }
    } printed;
    SetPrintedObjectOid(object);
    if (!IsAborted()) PrintResult(object, value, a);
  }
  EndOutputLine();
}

void SetLocalName(const Tex &text, int32_t n) {
  if (n >= 1 && n <= kLocalNameSlots) gLocalNames[n - 1] = text;
}

PStr255 ParameterName(int32_t n) {
  if (PrintedFunction()) {
    const Tex names = GetTextAttribute(PrintedObjectOid(), kParameterNamesAttribute);
    if (!names.IsEmpty()) {
      const std::string field = FieldOf(names.View(), n);
      if (!field.empty()) return PStrFrom(field);
    }
  }
  if (n >= 1 && n <= kLocalNameSlots && !gLocalNames[n - 1].IsEmpty()) return gLocalNames[n - 1].ToPStr255();
  return PStrFrom(LoadListString(kPrintUnnamedLocalLead) + std::to_string(n));
}

namespace {

/* The lower layers' print hooks: a negative argument is a field width. */
void PrintValueHook(const Value &value, int32_t a) { PrintValue(value, a, nullptr); }
Tex PrintedDefinitionText(const Value &value) {
  Tex text;
  ValueToText(text, value, kPrintTopLevel);
  return text;
}

}  // namespace

void ConnectPrinter() {
  ValueTextServices text = CurrentValueTextServices();
  text.printValue = PrintValueHook;
  (void)InstallValueTextServices(text);
  ValueComputeServices compute = TheValueComputeServices();
  compute.printValue = PrintedDefinitionText;
  (void)InstallValueComputeServices(compute);
}

}  // namespace vosk
