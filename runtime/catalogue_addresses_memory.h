// catalogue_addresses_memory.h - string-list catalogue addresses of the
// memory texts (the out-of-memory message and the usage warnings).
//
// Each address is (list, item) in the installed string-list file. Kept in
// one small table so that the catalogue's address header can absorb it.
#ifndef VOSK_RUNTIME_CATALOGUE_ADDRESSES_MEMORY_H
#define VOSK_RUNTIME_CATALOGUE_ADDRESSES_MEMORY_H

#include <cstdint>

#include "runtime/catalogue_addresses.h"

namespace vosk::catalogue {

struct MemoryTextAddress {
  int32_t list;
  int32_t item;
};

// The addresses themselves live in the catalogue's address table.
inline constexpr MemoryTextAddress kOutOfMemory{vosk::kOutOfMemory.list, vosk::kOutOfMemory.item};
inline constexpr MemoryTextAddress kMemoryWarning80{vosk::kMemoryLowWarning.list,
                                                    vosk::kMemoryLowWarning.item};
inline constexpr MemoryTextAddress kMemoryWarning95{vosk::kMemoryVeryLowWarning.list,
                                                    vosk::kMemoryVeryLowWarning.item};
inline constexpr MemoryTextAddress kMemoryWarningAdvice{vosk::kMemoryWarningAdvice.list,
                                                        vosk::kMemoryWarningAdvice.item};

}  // namespace vosk::catalogue

#endif  // VOSK_RUNTIME_CATALOGUE_ADDRESSES_MEMORY_H
