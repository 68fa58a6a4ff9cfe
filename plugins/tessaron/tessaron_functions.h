/*
** tessaron_functions.h - the callbacks Tessaron registers, one per
** function of its table.
*/
#ifndef VOSK_PLUGINS_TESSARON_TESSARON_FUNCTIONS_H
#define VOSK_PLUGINS_TESSARON_TESSARON_FUNCTIONS_H

#include "vosk/plugin_host.h"

namespace vosk::tessaron {

Value *Unique(Value *result, ArrayRef *arguments);
Value *MDArrayToTable(Value *result, ArrayRef *arguments);
Value *MDTable(Value *result, ArrayRef *arguments);
/* Drops the argument tuple MDTable keeps for its reductions. */
void ReleaseReductionArray();
Value *IndexNames(Value *result, ArrayRef *arguments);
Value *CopyIndex(Value *result, ArrayRef *arguments);
Value *WhatIfAll(Value *result, ArrayRef *arguments);
Value *Evaluate(Value *result, ArrayRef *arguments);

}  // namespace vosk::tessaron

#endif
