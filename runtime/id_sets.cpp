/*
** id_sets.cpp - the range-checked operations of IdSet288.
*/
#include "runtime/id_sets.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"


namespace vosk {

void IdSet288::Clear() noexcept {
  for (IdSet96 &third : thirds) third.Clear();
}

IdSet288 &IdSet288::Include(int32_t n) noexcept {
  // Callers fill these sets from fixed tables; a number beyond the set is a
  // fault of such a table, and writing it would corrupt whatever follows.
  if (n < 0 || n >= kMembers) {
    ReportCText("member outside the 288-member set", MessageClass::InternalError);
    return *this;
  }
  thirds[n / 96].Include(n % 96);
  return *this;
}

bool IdSet288::Contains(int32_t n) const noexcept {
  if (n < 0 || n >= kMembers) return false;
  return thirds[n / 96].Contains(n % 96);
}

}  // namespace vosk
