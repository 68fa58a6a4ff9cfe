// waiting_services.cpp - the one list of slots that wait for their owners.
#include "host/waiting_services.h"

namespace vosk {

namespace {

const WaitingSlot kWaiting[] = {
    {"", "", ""},
};

}  // namespace

std::span<const WaitingSlot> WaitingSlots() { return {kWaiting + 1, std::size(kWaiting) - 1}; }

}  // namespace vosk
