// memory_reporting.cpp - connects the memory headroom check to the message
// layer: its resource errors, quiet aborts, catalogue texts and command
// output go through the reporter, the catalogue and the output sink.
//
// The system-variable switch and the host hooks that only the memory
// warnings use keep the headroom's neutral defaults until their owners
// connect them.
#include "runtime/memory_headroom.h"
#include "runtime/memory_reporting.h"

#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

void ReportCatalogueText(int32_t list, int32_t item, int32_t messageClass) {
  ReportText(LoadListString(static_cast<uint16_t>(list), static_cast<uint16_t>(item)),
             static_cast<MessageClass>(messageClass));
}

std::string CatalogueText(int32_t list, int32_t item) {
  return LoadListString(static_cast<uint16_t>(list), static_cast<uint16_t>(item));
}

void WriteToChannel(int32_t channel, std::string_view text) { WriteStringToChannel(channel, text); }

void LineEndOnChannel(int32_t channel) { WriteLineEnd(channel); }

}  // namespace

void ConnectMemoryReporting() {
  HeadroomServices services = DefaultHeadroomServices();
  services.isAbortFlagSet = IsAbortFlagSet;
  services.reportCatalogueText = ReportCatalogueText;
  services.abortQuietly = AbortQuietly;
  services.catalogueText = CatalogueText;
  services.writeString = WriteToChannel;
  services.writeLineEnd = LineEndOnChannel;
  services.onMessageStart = ServiceOnMessageStart;
  services.onResourceErrorChanged = ServiceOnResourceErrorChanged;
  EngineMemoryHeadroom().SetServices(services);
}

}  // namespace vosk
