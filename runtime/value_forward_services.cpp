/*
** value_forward_services.cpp - temporary stand-ins (see the header): the
** pool for text bodies.
*/
#include "runtime/value_forward_services.h"

#include "runtime/pool_allocator.h"

namespace vosk {

void TexRepFree(TexRep *rep) noexcept { OperatorDelete(rep); }

xQuorvelException::~xQuorvelException() = default;

}  // namespace vosk
