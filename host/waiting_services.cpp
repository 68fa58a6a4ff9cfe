// waiting_services.cpp - the one list of slots that wait for their owners.
//
// Each row names the table, the slot and what will own it. Until then the
// slot's stand-in reports that the function or command is not available
// ("This built-in function cannot be evaluated", "This command is not
// supported by this engine") or, for notifications nobody listens to yet,
// does nothing.
#include "host/waiting_services.h"

#include <array>

namespace vosk {

namespace {

// Every slot has its owner now. A slot added before its owner is built
// gets a row here: {"Table", "slot", "what will own it"}.
const std::array<WaitingSlot, 0> kWaiting{};

}  // namespace

std::span<const WaitingSlot> WaitingSlots() { return {kWaiting.data(), kWaiting.size()}; }

}  // namespace vosk
