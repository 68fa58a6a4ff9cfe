/*
** function_calls.cpp - parsing the argument lists of calls into call
** tuples.
*/
#include "language/function_calls.h"

#include <string>

#include "evaluator/builtin_table.h"
#include "language/argument_checking.h"
#include "language/call_parsing.h"
#include "language/function_parameters.h"
#include "language/lexer.h"
#include "language/parameter_declarations.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

enum : int32_t {
  kMsgMissingArgument = 40240,
  kMsgUnknownArgumentName = 40253,
  kMsgArgumentTwice = 40254,
  kMsgArgumentByName = 40255,
  kMsgTooManyArguments = 40256,
};

constexpr int32_t kParametersAttribute = 7;
/* Slice reads two or three arguments; with two the index is left out. */
constexpr int32_t kSliceId = 32;
/* Dynamic, when it is the first primary, allows time offsets. */
constexpr int32_t kDynamicId = 47;
/* The table forms: the plain table and the two probability tables. */
bool IsTableForm(int32_t id) { return id == 46 || id == 79 || id == 80; }
/* A table form is followed by its cells: the table reader turns the index
** tuple and the cells into the call. */
void ReadTableCells(int32_t id, Value &result) {
  if (!IsTableForm(id)) return;
  const Value indexes = result;
  ReadEditTable(indexes, result, id);
}

std::string Display(const NameText &name) { return std::string(name.LowerTail().View()); }

/* The parameter list of attribute 7, or a null list. */
ParameterList DeclaredParameters(ObjectId function) {
  Value parameters;
  GetAttribute(function, kParametersAttribute, parameters);
  // A call parsed before a file's read ends (an expression later in the
  // same script) installs a waiting declaration now, instead of taking the
  // function for one without parameters.
  if (parameters.kind != kArray && InstallWaitingParameters(function))
    GetAttribute(function, kParametersAttribute, parameters);
  if (parameters.kind != kArray) return ParameterList();
  return ParameterList(ValueAsArrayRef(parameters));
}

void LabelTuple(Value &tuple, ObjectId function) {
  if (ObjectClass(function) == kClassPluginFunction)
    SetArrayFunctionTuple(tuple, function);
  else
    SetArrayObjectTuple(tuple, function);
}

/* An array Value of n Empty elements (Empty when it cannot be made). */
Value EmptyTuple(int32_t n) {
  Value v;
  v.SetArray(ArrayRef(n, false));
  return v;
}

}  // namespace

namespace {

/* The characters of a name, without the blanks that pad it to full width. */
Tex NameCharacters(const NameText &name) { return TexFromChars(name.Chars(), name.Length()); }

}  // namespace

bool IsNamedArgument(NameText &name) {
  const TokenKind kind = ScanToken();
  NameText typed;
  TokenName(typed);
  name = UppercaseNameText(typed);
  if ((kind == kTokenIdentifier || kind == kTokenUnknownName) && IsValidParameterName(NameCharacters(typed)) && ExpectToken(kTokenColon))
    return true;
  UngetToken(kind);
  return false;
}

void MatchCallArguments(ObjectId function, const ParameterList &parameters, Value &result) {
  result.Clear();
  if (IsAbortFlagSet() || !RequireToken(kTokenLeftParen)) return;
  const int32_t n = parameters.Count();
  Value tuple = EmptyTuple(n);
  if (IsAbortFlagSet() || tuple.kind != kArray) return;
  LabelTuple(tuple, function);
  const std::string functionName = Display(ObjectName(function));
  bool named = false;
  int32_t p = 1;
  for (int32_t a = 1;; ++a, ++p) {
    if (IsAbortFlagSet()) break;
    // Peeked without lookup, so a parameter name is not taken for an
    // unknown identifier.
    const TokenKind next = ScanToken();
    if (next == kTokenRightParen) break;
    UngetToken(next);
    if (a > 1 && !RequireToken(kTokenComma)) break;
    NameText name;
    const bool isNamed = IsNamedArgument(name);
    if (IsAbortFlagSet()) break;
    if (named && !isNamed) {
      ReportMessage2(kMsgArgumentByName, OrdinalWord(a), functionName.c_str(), MessageClass::ReadSyntaxError);
      break;
    }
    if (isNamed) {
      named = true;
      const std::string given = Display(name);
      const int32_t k = parameters.FindParameter(NameCharacters(name));
      if (k == 0) {
        ReportMessage3(kMsgUnknownArgumentName, OrdinalWord(a), functionName.c_str(), given.c_str(),
                       MessageClass::ReadSyntaxError);
        break;
      }
      if (ArrayValueElement(tuple, k)->kind != kEmpty) {
        ReportMessage3(kMsgArgumentTwice, OrdinalWord(a), functionName.c_str(), given.c_str(),
                       MessageClass::ReadSyntaxError);
        break;
      }
      Value argument;
      ParseSequence(argument);
      SetArrayValueElement(tuple, k, argument);
      continue;
    }
    if (p > n) {
      ReportMessage1(kMsgTooManyArguments, functionName.c_str(), MessageClass::ReadSyntaxError);
      break;
    }
    if (ExpectToken(kTokenComma)) {
      UngetToken(kTokenComma);
      continue;
    }
    if (ExpectToken(kTokenRightParen)) {
      UngetToken(kTokenRightParen);
      continue;
    }
    Value argument;
    ParseSequence(argument);
    SetArrayValueElement(tuple, p, argument);
  }
  if (IsAbortFlagSet()) return;
  int32_t last = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (ArrayValueElement(tuple, i)->kind != kEmpty) {
      last = i;
      continue;
    }
    const Value &decl = parameters.Parameter(i);
    if (decl.kind == kArray && ParameterDeclaration::IsOptional(decl)) continue;
    const std::string parameter(ParameterDeclaration::Name(decl).View().substr(0, 20));
    ReportMessage3(kMsgMissingArgument, OrdinalWord(i), functionName.c_str(), parameter.c_str(),
                   MessageClass::ReadSyntaxError);
    return;
  }
  ResizeArrayValue(tuple, last);
  result = tuple;
}

void ParseBuiltinCallArguments(int32_t id, Value &result) {
  const ObjectId object = BuiltinOid(kClassBuiltinFunction, id);
  ParserState &parser = TheParserState();
  const ParameterList declared = DeclaredParameters(object);
  if (!declared.AsArray().IsNull()) {
    MatchCallArguments(object, declared, result);
    if (!IsAbortFlagSet() && result.kind == kArray) {
      SetArrayBuiltinTuple(result, id);
      if (IsDistributionBuiltin(id)) parser.distributionCall = true;
      ReadTableCells(id, result);
    }
    return;
  }
  result.Clear();
  const int32_t group = BuiltinGroup(id);
  if (IsStandaloneBuiltin(id)) {
    if (parser.primaryCount != 1)
      ReportStandaloneBuiltin(id);
    else if (id == kDynamicId)
      parser.timeOffsetsAllowed = true;
  }
  if (IsDistributionBuiltin(id)) parser.distributionCall = true;
  Value tuple;
  if (group == 1) {
    tuple = EmptyTuple(1);
    if (!IsAbortFlagSet() && tuple.kind == kArray) {
      Value argument;
      ParsePrimary(argument);
      SetArrayValueElement(tuple, 1, argument);
    }
  } else if (RequireToken(kTokenLeftParen)) {
    bool read = false;
    if (ExpectToken(kTokenRightParen)) {
      // With nothing required the list is empty; otherwise the ")" counts
      // as read and the missing argument is an error at what follows.
      if (RequiredArgumentCount(object) == 0) {
        tuple = EmptyTuple(0);
        read = true;
      }
    }
    if (!read && group == -1) {
      ArrayRef elements(0, false);
      ParseListElements(elements, kTokenRightParen);
      tuple.SetArray(elements);
    } else if (!read && id == kSliceId) {
      tuple = EmptyTuple(3);
      Value first, second, third;
      ParseSequence(first);
      if (!IsAbortFlagSet() && RequireToken(kTokenComma)) ParseSequence(second);
      if (!IsAbortFlagSet()) {
        if (ExpectToken(kTokenComma)) {
          ParseSequence(third);
        } else {
          third = second;
          second = ObjectIdValue(0);
        }
      }
      if (!IsAbortFlagSet()) RequireToken(kTokenRightParen);
      SetArrayValueElement(tuple, 1, first);
      SetArrayValueElement(tuple, 2, second);
      SetArrayValueElement(tuple, 3, third);
    } else if (!read) {
      tuple = EmptyTuple(group);
      for (int32_t i = 1; i <= group && tuple.kind == kArray; ++i) {
        if (i > 1 && !RequireToken(kTokenComma)) break;
        Value argument;
        ParseSequence(argument);
        if (IsAbortFlagSet()) break;
        SetArrayValueElement(tuple, i, argument);
      }
      if (!IsAbortFlagSet()) RequireToken(kTokenRightParen);
    }
  }
  if (tuple.kind == kArray) result = tuple;
  if (!IsAbortFlagSet() && result.kind == kArray) SetArrayBuiltinTuple(result, id);
  if (!IsAbortFlagSet() && result.kind == kArray) ReadTableCells(id, result);
}

void ParseFunctionCallArguments(ObjectId function, Value &result) {
  if (IsAbortFlagSet()) return;
  const ParameterList declared = DeclaredParameters(function);
  if (!declared.AsArray().IsNull()) {
    MatchCallArguments(function, declared, result);
    return;
  }
  result.Clear();
  if (!RequireToken(kTokenLeftParen)) return;
  const int32_t n = ParameterCount(function);
  const int32_t r = static_cast<int32_t>(RequiredArgumentCount(function));
  if (n == 0) {
    ReportSyntaxError(kParseFunctionWithoutParameters.item);
    RequireToken(kTokenRightParen);
    return;
  }
  Value tuple = EmptyTuple(n);
  if (IsAbortFlagSet() || tuple.kind != kArray) return;
  LabelTuple(tuple, function);
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1 && !IsAbortFlagSet()) {
      if (!ExpectToken(kTokenComma)) {
        if (i > r) {
          ResizeArrayValue(tuple, i - 1);
          break;
        }
        ReportExpectedToken(kTokenComma);
      }
    }
    if (i > r && ExpectToken(kTokenRightParen)) {
      UngetToken(kTokenRightParen);
      break;
    }
    if (IsAbortFlagSet()) break;
    Value argument;
    ParseSequence(argument);
    SetArrayValueElement(tuple, i, argument);
  }
  RequireToken(kTokenRightParen);
  result = tuple;
}

void ConnectCallParsing() {
  // The table reader belongs to the array layer and the unloaded plug-ins'
  // names to the plug-in manager: keep whatever they installed.
  const CallParsingServices previous = InstallCallParsingServices({});
  InstallCallParsingServices(
      {ParseBuiltinCallArguments, ParseFunctionCallArguments, previous.readEditTable, previous.unloadedPluginOf});
}

}  // namespace vosk
