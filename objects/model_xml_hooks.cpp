/*
** model_xml_hooks.cpp - the neutral XML model writer.
*/
#include "objects/model_xml_hooks.h"
#include "runtime/service_registry.h"

#include "runtime/service_tables.h"

namespace vosk {

namespace {

bool NotWritingXml() { return false; }
void NoObject(ObjectId, int32_t) {}
void NoElement(std::string_view) {}
void NoAttribute(std::string_view, std::string_view, bool) {}
void NoClose() {}

constexpr ModelXmlHooks kDefaults = {NotWritingXml, NoObject, NoElement, NoAttribute, NoClose};
ModelXmlHooks gHooks = kDefaults;

}  // namespace

ModelXmlHooks &TheModelXmlHooks() { return gHooks; }

ModelXmlHooks InstallModelXmlHooks(const ModelXmlHooks &hooks) {
  // Copied by value before the assignment below, so the caller can pass it back later to restore
  // the earlier writer.
  const ModelXmlHooks previous = gHooks;
  ModelXmlHooks h = hooks;
  FillDefault(h.isWritingXml, kDefaults.isWritingXml);
  FillDefault(h.writeObject, kDefaults.writeObject);
  FillDefault(h.openElement, kDefaults.openElement);
  FillDefault(h.writeAttribute, kDefaults.writeAttribute);
  FillDefault(h.closeElement, kDefaults.closeElement);
  // Assigned only after the null members are filled, because callers use the pointers without a
  // test.
  gHooks = h;
  return previous;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ModelXmlHooks", &gHooks, &kDefaults, sizeof(ModelXmlHooks),
    {
     VOSK_SERVICE_SLOT(ModelXmlHooks, isWritingXml),
     VOSK_SERVICE_SLOT(ModelXmlHooks, writeObject),
     VOSK_SERVICE_SLOT(ModelXmlHooks, openElement),
     VOSK_SERVICE_SLOT(ModelXmlHooks, writeAttribute),
     VOSK_SERVICE_SLOT(ModelXmlHooks, closeElement),
    });
}  // namespace
}  // namespace vosk
