/*
** model_xml_hooks.cpp - the neutral XML model writer.
*/
#include "objects/model_xml_hooks.h"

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
  const ModelXmlHooks previous = gHooks;
  ModelXmlHooks h = hooks;
  FillDefault(h.isWritingXml, kDefaults.isWritingXml);
  FillDefault(h.writeObject, kDefaults.writeObject);
  FillDefault(h.openElement, kDefaults.openElement);
  FillDefault(h.writeAttribute, kDefaults.writeAttribute);
  FillDefault(h.closeElement, kDefaults.closeElement);
  gHooks = h;
  return previous;
}

}  // namespace vosk
