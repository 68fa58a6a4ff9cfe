/*
** tex_services.cpp - the services behind texts.
**
** One entry per service. Bodies come from the engine pool, the memory
** headroom and the error state are the engine's; system variable 50 keeps
** its default until the system variables exist.
*/
#include "runtime/tex_services.h"
#include "runtime/service_registry.h"

#include "runtime/error_state.h"
#include "runtime/memory_headroom.h"
#include "runtime/pool_allocator.h"

namespace vosk {

namespace {

// A text body is a large allocation site: the usage warnings are allowed.
void CheckHeadroomWithWarnings(size_t bytes) { CheckMemoryHeadroom(static_cast<int64_t>(bytes), true); }
bool ResourceErrorPending() { return HasErrorClass(MessageClass::ResourceError); }
int32_t SeparatorVariableDefault() { return 1; }

constexpr TexServices kDefaults = {
    OperatorNew,                // allocate
    OperatorDelete,             // release
    CheckHeadroomWithWarnings,  // checkHeadroom
    ResourceErrorPending,       // resourceErrorPending: HasErrorClass(ResourceError)
    ReportOutOfMemory,          // reportOutOfMemory
    SeparatorVariableDefault,   // separatorVariable: GetSystemVariable(50) once it exists
};

TexServices g_services = kDefaults;

}  // namespace

TexServices &CurrentTexServices() { return g_services; }

const TexServices &DefaultTexServices() { return kDefaults; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "TexServices", &g_services, &kDefaults, sizeof(TexServices),
    {
     VOSK_OWNED_SLOT(TexServices, allocate),
     VOSK_OWNED_SLOT(TexServices, release),
     VOSK_OWNED_SLOT(TexServices, checkHeadroom),
     VOSK_OWNED_SLOT(TexServices, resourceErrorPending),
     VOSK_OWNED_SLOT(TexServices, reportOutOfMemory),
     VOSK_SERVICE_SLOT(TexServices, separatorVariable),
    });
}  // namespace
}  // namespace vosk
