/*
** unfilled_array.cpp - arrays made without zeroing their element block.
*/
#include "runtime/unfilled_array.h"

#include "runtime/error_state.h"
#include "runtime/memory_headroom.h"
#include "runtime/typed_allocators.h"

namespace vosk {

ArrayRef MakeUnfilledArray(int32_t count) noexcept {
  if (count < 0) return ArrayRef();
  /* The same headroom check and report as a zeroed array of this length. */
  CheckMemoryHeadroom(12 * static_cast<int64_t>(count) + 12, true);
  if (HasErrorClass(MessageClass::ResourceError)) return ArrayRef();
  ArrayBody *body = NewArrayBody(count, false);
  if (body == nullptr) {
    ReportOutOfMemory();
    return ArrayRef();
  }
  body->descriptorKind = kByIndex;
  body->descriptorCode = 0;
  return ArrayRef::Adopt(body);
}

}  // namespace vosk
