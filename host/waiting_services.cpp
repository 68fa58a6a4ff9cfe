// waiting_services.cpp - the one list of slots that wait for their owners.
//
// Each row names the table, the slot and what will own it. Until then the
// slot's stand-in reports that the function or command is not available
// ("This built-in function cannot be evaluated", "This command is not
// supported by this engine") or, for notifications nobody listens to yet,
// does nothing.
#include "host/waiting_services.h"

#include <iterator>

namespace vosk {

namespace {

const WaitingSlot kWaiting[] = {
    // Built-in families of array and probability functions still to build.
    {"BuiltinFamily", "kChanceDistGroup", "ChanceDist and the probability tables"},

    // Calls of plug-in functions.
    {"CallServices", "callPluginFunction", "calls of plug-in functions"},
};

}  // namespace

std::span<const WaitingSlot> WaitingSlots() { return {kWaiting, std::size(kWaiting)}; }

}  // namespace vosk
