/*
** tessaron_evaluation_functions.cpp - WhatIfAll and Evaluate: the
** functions that have the engine evaluate on the plug-in's behalf.
*/
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"
#include "plugins/tessaron/tessaron_functions.h"

namespace vosk::tessaron {

namespace {

// Both functions hand the host something unevaluated and return what it computes. WhatIfAll turns
// its list into object ids, lines X up with that list, then builds an array of WhatIf calls, one
// per variable, and has the whole array evaluated at once. Evaluate parses a text first, or takes
// the value as given, and evaluates the outcome according to its kind. Bad arguments end in a
// thrown xPluginError, while an abort seen by WhatIfAll returns the result as it was passed in.
constexpr int32_t kWhatIfBuiltin = 51;
constexpr int32_t kNameLookupClass = 6;
constexpr int32_t kNameBuffer = 80;
constexpr const char *kNotAVariableList =
    "N must either be a 1-dimensional table of variables, or a variable which is defined to be a 1-dimensional "
    "table of variables";

/* The variables of the list, as ObjectIds; texts are looked up by name. */
void ResolveVariables(PluginHostInterface *host, const ArrayRef &list, int32_t n, ObjectId *ids) {
  // An empty list is refused here, so after a normal return `ids` holds at least one id and none
  // of them is 0.
  if (n == 0) throw xPluginError(kNotAVariableList);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t kind = host->GetElementKind(list, k);
    if (kind == kObjectId || kind == kObjectIdAlt || kind == kParameterRef) {
      ids[k - 1] = host->GetElementObject(list, k);
    } else if (kind == kText) {
      char name[kNameBuffer] = {};
      host->GetElementText(list, k, name, kNameBuffer);
      ids[k - 1] = host->Reserved50(name, kNameLookupClass);
    } else {
      // An element of another kind gets 0 and so shares the error below with a name the lookup did
      // not find.
      ids[k - 1] = 0;
    }
    if (ids[k - 1] == 0) throw xPluginError(kNotAVariableList);
  }
}

/* The position (from 1) among X's indexes of the index whose identifier is
** that of `index`; 0 when none. */
int32_t FindIndexByName(PluginHostInterface *host, const ArrayRef &indexes, ObjectId index) {
  char name[kNameBuffer] = {};
  host->GetObjectName(index, name, kNameBuffer);
  // Both names go through MakeText so that the host's own text comparison decides. The match is by
  // name: two different ids with equal names count as the same index.
  const Value wanted = host->MakeText(name);
  const int32_t n = host->ArraySize(indexes);
  for (int32_t k = 1; k <= n; ++k) {
    char other[kNameBuffer] = {};
    host->GetObjectName(host->GetElementObject(indexes, k), other, kNameBuffer);
    const Value candidate = host->MakeText(other);
    if (host->TextsEqual(ValueAsText(wanted), ValueAsText(candidate)) != 0) return k;
  }
  return 0;
}

}  // namespace

Value *WhatIfAll(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value ident = host->GetElement(*arguments, 1);
  const Value varList = host->GetElement(*arguments, 2);
  // Noted before the list is replaced by its elements. Without an index id there is nothing to
  // look for among X's indexes, so a plain list never slices X.
  const bool listIsIndex = varList.kind == kObjectId;
  const Value variables = listIsIndex ? host->GetIndexElements(varList.Id()) : varList;
  if (ident.kind != kObjectId) throw xPluginError("V must be a valid variable.");
  // X is evaluated once, up front, so the calls built below carry computed values and not the
  // expression.
  Value x = host->EvaluateValue(host->GetElement(*arguments, 3), 0);
  if (host->IsAborted()) return result;
  if (variables.kind != kArray) throw xPluginError("N must be a 1-dimensional list of variables");
  const ArrayRef list = ValueAsArrayRef(variables);
  const int32_t n = host->ArraySize(list);
  // For n = 0 room for one id is still requested, which avoids a zero-sized block;
  // ResolveVariables then throws and the guard below frees it.
  void *block = PluginAllocate(sizeof(ObjectId) * static_cast<size_t>(n > 0 ? n : 1));
  if (block == nullptr) throw xPluginInsufficientMemory();
  struct Freed {
    void *block;
    ~Freed() { PluginFree(block); }
  } freed{block};
  ObjectId *ids = static_cast<ObjectId *>(block);
  ResolveVariables(host, list, n, ids);

  // A scalar X answers with no list or with an empty one.
  ArrayRef indexes = host->IndexListOfValue(x);
  if (indexes.IsNull() || host->ArraySize(indexes) == 0) throw xPluginError("There are no indexes associated with the third parameter");
  bool sliced = false;
  if (listIsIndex) {
    const int32_t at = FindIndexByName(host, indexes, varList.Id());
    if (at != 0) {
      // The list's index moves outermost; those before it keep their order.
      const Value moved = host->GetElement(indexes, at);
      // Runs from the back so that an entry is read before it is overwritten. With indexes [P, Q,
      // V] and at = 3, slot 3 takes Q, slot 2 takes P, and V goes to slot 1, giving [V, P, Q].
      for (int32_t k = at; k > 1; --k) host->SetElement(indexes, k, host->GetElement(indexes, k - 1));
      host->SetElement(indexes, 1, moved);
      x = host->ReorderDimensions(x, indexes);
      // After the reordering the outer size is the length along the list's index. It has to equal
      // n because slice k is paired with variable k.
      if (host->ArraySize(ValueAsArrayRef(x)) != n) {
        throw xPluginError(
            "The number of rows in the third argument must correspond to the number variables in the second "
            "argument.");
      }
      sliced = true;
    }
  }

  ArrayRef calls = host->NewArray(n, 0);
  const ObjectId over = host->GetArrayIndex(list);
  // The result runs over the same index as the variable list, or over the object being evaluated
  // when the list has none.
  host->SetArrayIndex(calls, over != 0 ? over : host->EvaluatingObject());
  for (int32_t k = 1; k <= n; ++k) {
    ArrayRef call = host->NewArray(3, 0);
    host->SetElement(call, 1, ident);
    Value variable;
    variable.SetKind(kObjectId);
    variable.SetObjectId(ids[k - 1]);
    host->SetElement(call, 2, variable);
    // With three variables and a sliced X, call 2 gets just the second slice. An X that does not
    // run over the list's index goes whole to each call.
    host->SetElement(call, 3, sliced ? host->GetElement(ValueAsArrayRef(x), k) : x);
    // The tuple becomes the arguments of a call of the engine's WhatIf.
    call.Body()->descriptorKind = kTupleOfBuiltin;
    call.Body()->descriptorCode = kWhatIfBuiltin;
    Value element;
    element.SetArray(call);
    host->SetElement(calls, k, element);
  }
  Value pending;
  pending.SetArray(calls);
  *result = host->EvaluateValue(pending, 0);
  return result;
}

Value *Evaluate(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const uint8_t mode = host->CallMode();
  Value value = host->GetElement(*arguments, 1);
  if (value.kind == kText) {
    // A null buffer of size 0 asks for the length alone, so the text may be of any length. For
    // "A+B" that is 3: four bytes are allocated and text[3] ends the string.
    const int32_t length = host->GetElementText(*arguments, 1, nullptr, 0);
    char *text = static_cast<char *>(PluginAllocate(static_cast<size_t>(length) + 1));
    if (text == nullptr) throw xPluginInsufficientMemory();
    host->GetElementText(*arguments, 1, text, length + 1);
    text[length] = 0;
    try {
      value = host->ParseText(text);
    } catch (...) {
      PluginFree(text);
      throw;
    }
    PluginFree(text);
  }
  // Applies to parsed and directly passed values alike. A text that comes out of the parser is
  // returned as it is, not parsed a second time.
  if (value.kind == kObjectId) {
    *result = host->GetObjectValue(value.Id(), mode);
  } else if (value.kind == kExpr || value.kind == kArray) {
    *result = host->EvaluateValue(value, mode);
  } else {
    *result = value;
  }
  return result;
}

}  // namespace vosk::tessaron
