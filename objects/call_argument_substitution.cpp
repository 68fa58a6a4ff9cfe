/*
** call_argument_substitution.cpp - rebuilding a value with the arguments of
** the innermost call in place of its parameter references.
*/
#include "objects/call_argument_substitution.h"

#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_spine.h"
#include "runtime/oid_list.h"

namespace vosk {

void SubstituteCallArguments(const Value &in, Value &out) {
  const Value source = in;  // in may be reachable through out's old payload
  out = source;
  switch (source.kind) {
    case kOidList: {
      OidList fresh;
      const OidList listed = ValueAsOidList(source);
      for (OidListNode *x = listed.First(); x != nullptr; x = x->next) OidListInsert(x->id, fresh);
      out.Clear();
      SetOidList(out, fresh);
      return;
    }
    case kExpr:
      RebuildExprTree(source, out, SubstituteCallArguments);
      return;
    case kArray: {
      ArrayBody *body = ValueAsArray(source);
      if (body == nullptr) return;
      Value rebuilt;
      ValueFromArrayRef(rebuilt, MakeArray(body->count, false));
      CopyArrayDescriptor(source, rebuilt);
      for (int32_t i = 1; i <= body->count; ++i) {
        Value element;
        SubstituteCallArguments(body->Element(i), element);
        SetArrayValueElement(rebuilt, i, element);
      }
      if (IsAborted()) out.Clear();
      else out = rebuilt;
      return;
    }
    case kParameterRef:
      CallArgumentValue(source.Id(), out);
      return;
    default:
      return;  // the copy above: numbers, ids, shared texts, deep-copied references
  }
}

}  // namespace vosk
