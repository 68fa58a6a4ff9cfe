// pstr_bytes.h - byte-level access to a PStr255 by its fixed layout (byte 0
// the length, characters from byte 1, no terminator), for the file layer,
// paths and system services.
#ifndef VOSK_RUNTIME_PSTR_BYTES_H
#define VOSK_RUNTIME_PSTR_BYTES_H

#include <cstddef>
#include <string>
#include <string_view>

#if __has_include("runtime/pstr255.h")
#include "runtime/pstr255.h"
#else
namespace vosk {
// Stand-in until the length-prefixed string type is available: the same
// 256-byte layout.
struct PStr255 {
  unsigned char bytes[256];
};
}  // namespace vosk
#endif

namespace vosk {

static_assert(sizeof(PStr255) == 256, "a PStr255 is 256 bytes: length byte and 255 characters");

namespace pstr_bytes {

inline unsigned char *Raw(PStr255 &s) { return reinterpret_cast<unsigned char *>(&s); }
inline const unsigned char *Raw(const PStr255 &s) {
  return reinterpret_cast<const unsigned char *>(&s);
}
inline int Length(const PStr255 &s) { return Raw(s)[0]; }
inline std::string_view View(const PStr255 &s) {
  return {reinterpret_cast<const char *>(Raw(s)) + 1, static_cast<size_t>(Raw(s)[0])};
}
// Sets the string to `text`, cut at 255 characters.
inline void Assign(PStr255 &s, std::string_view text) {
  size_t n = text.size() < 255 ? text.size() : 255;
  Raw(s)[0] = static_cast<unsigned char>(n);
  for (size_t i = 0; i < n; ++i) Raw(s)[i + 1] = static_cast<unsigned char>(text[i]);
}
inline PStr255 Make(std::string_view text) {
  PStr255 s{};
  Assign(s, text);
  return s;
}

}  // namespace pstr_bytes
}  // namespace vosk

#endif
