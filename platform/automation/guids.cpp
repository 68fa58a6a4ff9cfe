// guids.cpp - GUIDs in their braced text form.
#include <cstdio>

#include "platform/hex_digits.h"
#include "vosk/com.h"

namespace vosk::com {

namespace {

// Reads n hex digits at text[at]; false when any is not one.
bool ReadHex(std::string_view text, size_t at, size_t n, uint64_t &out) {
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    // There is no length check here; GuidFromString has fixed the text at 38 characters before it
    // calls.
    int d = HexDigitValue(text[at + i]);
    if (d < 0) return false;
    // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    out = out * 16 + static_cast<uint64_t>(d);
  }
  return true;
}

}  // namespace

std::string GuidToRegistryString(const GUID &g) {
  // 38 characters and the NUL.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return text;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 characters.
bool GuidFromString(std::string_view text, GUID *guid) {
  // The size test comes before the indexed ones, so text[37] and the positions read later exist.
  if (guid == nullptr || text.size() != 38 || text[0] != '{' || text[37] != '}') return false;
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
  // Fields collect in a local, so the caller's GUID is unchanged when a later digit fails.
  GUID g{};
  uint64_t v = 0;
  if (!ReadHex(text, 1, 8, v)) return false;
  g.Data1 = static_cast<uint32_t>(v);
  if (!ReadHex(text, 10, 4, v)) return false;
  g.Data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return false;
  g.Data3 = static_cast<uint16_t>(v);
  // Pairs start every two characters; the step from 22 to 25 jumps the dash at 24.
  const size_t byteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, byteAt[i], 2, v)) return false;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  *guid = g;
  return true;
}

}  // namespace vosk::com
