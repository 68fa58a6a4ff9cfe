// flat_api_services.cpp - the neutral defaults of the C API's services.
#include "host/flat_api_services.h"
#include "runtime/service_registry.h"

#include "host/model_state.h"
#include "objects/attribute_store.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/number_output.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "scripts/output_capture.h"

namespace vosk {

namespace {

constexpr int16_t kDefaultDigits = 4;

std::string PlainValueText(const Value &value) {
  if (value.kind == kText) return std::string(TexOfValue(value).View());
  if (value.kind != kNumber) return std::string();
  Tex captured;
  BeginOutputCapture();
  WriteNumber(value.payload.number, kDefaultDigits);
  EndOutputCapture(captured);
  return std::string(captured.View());
}

void NothingWritten() { ReportText(LoadListString(kFileWriteFailed), MessageClass::CommandError); }
void SaveModelUnavailable(const FileSpec *) { NothingWritten(); }
void SaveModuleUnavailable(ObjectId, const FileSpec *) { NothingWritten(); }

}  // namespace

FlatApiServices DefaultFlatApiServices() {
  return FlatApiServices{PlainValueText, SaveModelUnavailable, SaveModuleUnavailable,
                         DeleteObjectWithContents};
}

FlatApiServices &TheFlatApiServices() {
  static FlatApiServices services = DefaultFlatApiServices();
  return services;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const FlatApiServices kRegisteredDefaults = DefaultFlatApiServices();
const bool kListed = RegisterServiceTable(
    "FlatApiServices", &TheFlatApiServices(), &kRegisteredDefaults, sizeof(FlatApiServices),
    {
     VOSK_SERVICE_SLOT(FlatApiServices, valueText),
     VOSK_SERVICE_SLOT(FlatApiServices, saveModel),
     VOSK_SERVICE_SLOT(FlatApiServices, saveModule),
     VOSK_SERVICE_SLOT(FlatApiServices, deleteObject),
    });
}  // namespace
}  // namespace vosk
