// waiting_services.h - the service slots whose owners are not built yet.
//
// Every other slot of every service table is connected to its owner at
// engine start. A slot listed here keeps its stand-in, which reports that
// the function or command it waits for is not available. When its owner is
// built, the owner connects it and the row leaves this list in the same
// change; the whole-engine test fails for a listed slot that is connected
// and for an unlisted slot that is not.
#ifndef VOSK_HOST_WAITING_SERVICES_H
#define VOSK_HOST_WAITING_SERVICES_H

#include <span>

namespace vosk {

struct WaitingSlot {
  const char *table;     // the service table (struct) name
  const char *slot;      // the member
  const char *waitsFor;  // the function, command or library that will own it
};

std::span<const WaitingSlot> WaitingSlots();

}  // namespace vosk

#endif
