/*
** pecuvel_functions.h - the callbacks Pecuvel registers. Each reads its
** arguments by position through the host and fills the result.
*/
#ifndef VOSK_PLUGINS_PECUVEL_PECUVEL_FUNCTIONS_H
#define VOSK_PLUGINS_PECUVEL_PECUVEL_FUNCTIONS_H

#include "vosk/plugin_host.h"

namespace vosk::pecuvel {

/* Annuities: every argument atomic, one number out. */
Value *FvFunction(Value *result, ArrayRef *arguments);
Value *PvFunction(Value *result, ArrayRef *arguments);
Value *PmtFunction(Value *result, ArrayRef *arguments);
Value *IPmtFunction(Value *result, ArrayRef *arguments);
Value *PPmtFunction(Value *result, ArrayRef *arguments);
Value *CumIPmtFunction(Value *result, ArrayRef *arguments);
Value *CumPrincFunction(Value *result, ArrayRef *arguments);
Value *NPerFunction(Value *result, ArrayRef *arguments);
Value *RateFunction(Value *result, ArrayRef *arguments);

/* Cash-flow series along an index. */
Value *NpvFunction(Value *result, ArrayRef *arguments);
Value *XNpvFunction(Value *result, ArrayRef *arguments);
Value *IrrFunction(Value *result, ArrayRef *arguments);
Value *XIrrFunction(Value *result, ArrayRef *arguments);

}  // namespace vosk::pecuvel

#endif
