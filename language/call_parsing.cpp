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

CallParsingServices Defaults() { return {DefaultParseBuiltinCall, DefaultParseFunctionCall}; }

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
  Installed() = next;
  return previous;
}

void ResetCallParsingServices() { Installed() = Defaults(); }

void ParseBuiltinCall(int32_t id, Value &result) { Installed().parseBuiltinCall(id, result); }
void ParseFunctionCall(ObjectId function, Value &result) { Installed().parseFunctionCall(function, result); }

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
    });
}  // namespace
}  // namespace vosk
