/*
** array_block_connections.cpp - the dimension queries installed where value
** computation asks for them.
*/
#include "functions/array/array_block_connections.h"

#include "functions/array/dimensions.h"
#include "objects/value_compute_services.h"

namespace vosk {

void ConnectArrayBlocks() {
  ValueComputeServices &services = TheValueComputeServices();
  services.dimensionCount = CountDimensionLevels;
  services.isSelfIndexedList = TestSelfIndexedList;
}

}  // namespace vosk
