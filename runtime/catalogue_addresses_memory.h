// catalogue_addresses_memory.h - string-list catalogue addresses of the
// memory texts (the out-of-memory message and the usage warnings).
//
// Each address is (list, item) in the installed string-list file. Kept in
// one small table so that the catalogue's address header can absorb it.
#ifndef VOSK_RUNTIME_CATALOGUE_ADDRESSES_MEMORY_H
#define VOSK_RUNTIME_CATALOGUE_ADDRESSES_MEMORY_H

#include <cstdint>

namespace vosk::catalogue {

struct MemoryTextAddress {
  int32_t list;
  int32_t item;
};

inline constexpr MemoryTextAddress kOutOfMemory{1030, 10};        // reported as a resource error
inline constexpr MemoryTextAddress kMemoryWarning80{1030, 11};    // first part: over 80% in use
inline constexpr MemoryTextAddress kMemoryWarning95{1030, 12};    // first part: over 95% in use
inline constexpr MemoryTextAddress kMemoryWarningAdvice{1030, 13};  // second part of either warning

}  // namespace vosk::catalogue

#endif  // VOSK_RUNTIME_CATALOGUE_ADDRESSES_MEMORY_H
