/*
** tex_services.cpp - the default services behind texts.
**
** One entry per service; each is replaced here once its layer exists.
*/
#include "runtime/tex_services.h"

#include <cstdlib>

namespace vosk {

namespace {

void *AllocateWithMalloc(size_t bytes) { return std::malloc(bytes); }
void ReleaseWithFree(void *block) { std::free(block); }
void HeadroomAlwaysSufficient(size_t) {}
bool NoResourceError() { return false; }
void ReportNothing() {}
int32_t SeparatorVariableDefault() { return 1; }

constexpr TexServices kDefaults = {
    AllocateWithMalloc,        // allocate: the engine's OperatorNew
    ReleaseWithFree,           // release: OperatorDelete
    HeadroomAlwaysSufficient,  // checkHeadroom: CheckMemoryHeadroom
    NoResourceError,           // resourceErrorPending: HasErrorClass(ResourceError)
    ReportNothing,             // reportOutOfMemory: ReportOutOfMemory
    SeparatorVariableDefault,  // separatorVariable: GetSystemVariable(50)
};

TexServices g_services = kDefaults;

}  // namespace

TexServices &CurrentTexServices() { return g_services; }

const TexServices &DefaultTexServices() { return kDefaults; }

}  // namespace vosk
