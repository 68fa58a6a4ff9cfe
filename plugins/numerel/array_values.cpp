/*
** array_values.cpp - index lengths, array Values and References for the
** matrix functions.
*/
#include "plugins/numerel/array_values.h"

#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

// The elements are fetched from the host on each call, so the length is the index's current one.
int32_t IndexLength(ObjectId index) {
  const Value elements = PluginHost()->GetIndexElements(index);
  return PluginHost()->ArraySize(ValueAsArrayRef(elements));
}

Value ArrayValue(const ArrayRef &array) {
  Value v;
  v.SetArray(array);
  return v;
}

// The boxed copy belongs to the returned Value, so later changes to `source` itself do not replace
// it. A failed allocation throws before any Reference is built.
Value ReferenceTo(const Value &source) {
  Value *boxed = NewBoxedCopy(&source);
  if (boxed == nullptr) throw xPluginInsufficientMemory();
  Value reference;
  reference.kind = kReference;
  reference.payload.pointer = boxed;
  return reference;
}

}  // namespace vosk::numerel
