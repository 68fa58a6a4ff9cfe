/*
** array_block_connections.cpp - the dimension queries installed where value
** computation asks for them.
*/
#include "functions/array/array_block_connections.h"

#include "functions/array/dimensions.h"
#include "objects/value_compute_services.h"

namespace vosk {

namespace {

int32_t LevelCount(const Value &value) { return DimensionCount(value); }

}  // namespace

void ConnectArrayBlocks() {
  ValueComputeServices &services = TheValueComputeServices();
  services.dimensionCount = LevelCount;
  services.isSelfIndexedList = IsSelfIndexedList;
}

}  // namespace vosk
