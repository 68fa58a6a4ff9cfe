/*
** call_parsing.cpp - the call-parsing hooks and their defaults.
*/
#include "language/call_parsing.h"
#include "runtime/service_registry.h"

#include "language/parser.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/service_tables.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Without a call parser a call is a syntax error at its name. */
void DefaultParseBuiltinCall(int32_t, Value &result) {
  result.Clear();
  ReportSyntaxError(kParseUnexpectedObject.item);
}

void DefaultParseFunctionCall(ObjectId, Value &result) {
  result.Clear();
  ReportSyntaxError(kParseUnexpectedObject.item);
}

/* Without the table reader the index tuple stands as read. */
void DefaultReadEditTable(const Value &indexes, Value &result, int32_t) { result = indexes; }

/* Without the plug-in manager no plug-in is known. */
std::string DefaultUnloadedPluginOf(const NameText &) { return std::string(); }

CallParsingServices Defaults() {
  return {DefaultParseBuiltinCall, DefaultParseFunctionCall, DefaultReadEditTable, DefaultUnloadedPluginOf};
}

CallParsingServices &Installed() {
  static CallParsingServices services = Defaults();
  return services;
}

}  // namespace

CallParsingServices InstallCallParsingServices(const CallParsingServices &services) {
  CallParsingServices previous = Installed();
  CallParsingServices next = services;
  const CallParsingServices fallback = Defaults();
  FillDefault(next.parseBuiltinCall, fallback.parseBuiltinCall);
  FillDefault(next.parseFunctionCall, fallback.parseFunctionCall);
  FillDefault(next.readEditTable, fallback.readEditTable);
  FillDefault(next.unloadedPluginOf, fallback.unloadedPluginOf);
  Installed() = next;
  return previous;
}

void ResetCallParsingServices() { Installed() = Defaults(); }

void ParseBuiltinCall(int32_t id, Value &result) { Installed().parseBuiltinCall(id, result); }
void ParseFunctionCall(ObjectId function, Value &result) { Installed().parseFunctionCall(function, result); }
void ReadEditTable(const Value &indexes, Value &result, int32_t code) {
  Installed().readEditTable(indexes, result, code);
}
std::string UnloadedPluginOf(const NameText &name) { return Installed().unloadedPluginOf(name); }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const CallParsingServices kRegisteredDefaults = Defaults();
const bool kListed = RegisterServiceTable(
    "CallParsingServices", &Installed(), &kRegisteredDefaults, sizeof(CallParsingServices),
    {
     VOSK_SERVICE_SLOT(CallParsingServices, parseBuiltinCall),
     VOSK_SERVICE_SLOT(CallParsingServices, parseFunctionCall),
     VOSK_SERVICE_SLOT(CallParsingServices, readEditTable),
     VOSK_SERVICE_SLOT(CallParsingServices, unloadedPluginOf),
    });
}  // namespace
}  // namespace vosk
