/*
** format_services.cpp - the default services behind number formats and the
** text functions.
**
** One entry per service; each stand-in is replaced here once its layer
** exists.
*/
#include "runtime/format_services.h"
#include "runtime/service_registry.h"

#include "runtime/error_state.h"
#include "runtime/output_sink.h"
#include "runtime/settings.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

// Defaults of the system variables read here: 1 (significant digits) and 41
// (the number-output mode).
int32_t SystemVariableDefault(int32_t number) { return number == 1 ? 4 : 0; }

void CatalogueText(uint16_t list, uint16_t item, PStr255 &out) { PStrAssign(out, LoadListString(list, item)); }

void TruthWordDefault(bool truth, PStr255 &out) { PStrAssign(out, truth ? "True" : "False"); }
void NoAttributeText(ObjectId, int32_t, PStr255 &out) { out.SetLength(0); }
void WriteToCurrentChannel(const PStr255 &text) { WriteString(text.View()); }

constexpr FormatServices kDefaults = {
    SystemVariableDefault,  // systemVariable: GetSystemVariable (stand-in)
    CatalogueText,          // catalogueText: LoadListString
    TruthWordDefault,       // truthWord: the names of the reserved words True and False (stand-in)
    NoAttributeText,        // attributeText: AttributeAsText, installed by the object store
    IsAborted,              // isAborted
    WriteToCurrentChannel,  // writeString: WriteString
    ReadLocaleSettings,     // readLocaleSettings
};

FormatServices g_services = kDefaults;

}  // namespace

FormatServices &CurrentFormatServices() { return g_services; }

const FormatServices &DefaultFormatServices() { return kDefaults; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "FormatServices", &g_services, &kDefaults, sizeof(FormatServices),
    {
     VOSK_SERVICE_SLOT(FormatServices, systemVariable),
     VOSK_OWNED_SLOT(FormatServices, catalogueText),
     VOSK_SERVICE_SLOT(FormatServices, truthWord),
     VOSK_SERVICE_SLOT(FormatServices, attributeText),
     VOSK_OWNED_SLOT(FormatServices, isAborted),
     VOSK_OWNED_SLOT(FormatServices, writeString),
     VOSK_OWNED_SLOT(FormatServices, readLocaleSettings),
    });
}  // namespace
}  // namespace vosk
