// flat_api_services.cpp - the neutral defaults of the C API's services.
#include "host/flat_api_services.h"
#include "runtime/service_registry.h"

#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

std::string NoText(const Value &) { return std::string(); }
void NothingWritten() { ReportText(LoadListString(kFileWriteFailed), MessageClass::CommandError); }
void SaveModelUnavailable(const FileSpec *) { NothingWritten(); }
void SaveModuleUnavailable(ObjectId, const FileSpec *) { NothingWritten(); }
void NothingDeleted(ObjectId) {}

}  // namespace

FlatApiServices DefaultFlatApiServices() {
  return FlatApiServices{NoText, SaveModelUnavailable, SaveModuleUnavailable, NothingDeleted};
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
