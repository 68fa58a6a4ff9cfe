// text_limit_warning.h - the warning that a text made by joining others was
// cut to the longest a text may hold (kTexMaxLength), so that no cut passes
// unseen.
#ifndef VOSK_RUNTIME_TEXT_LIMIT_WARNING_H
#define VOSK_RUNTIME_TEXT_LIMIT_WARNING_H

#include <cstdint>

namespace vosk {

// Warns when `wanted` characters, the length the joined text would have
// had, exceed the limit; nothing otherwise.
void WarnWhenTextCut(int64_t wanted);

}  // namespace vosk

#endif
