/*
** model_xml_hooks.h - the XML model writer as the object store's writers
** see it.
**
** While an XML model file is written, declarations and settings become
** elements instead of lines. The writer belongs to the scripts layer; it
** installs itself here. The defaults say no XML is being written and
** write nothing.
*/
#ifndef VOSK_OBJECTS_MODEL_XML_HOOKS_H
#define VOSK_OBJECTS_MODEL_XML_HOOKS_H

#include <cstdint>
#include <string_view>

#include "vosk/shared_records.h"

namespace vosk {

struct ModelXmlHooks {
  /* The current output is an XML model file with its writer. */
  bool (*isWritingXml)();
  /* The object as an element of its class (the writer's object form). */
  void (*writeObject)(ObjectId id, int32_t form);
  void (*openElement)(std::string_view name);
  /* One attribute of the open element; escape says whether the value's
  ** markup characters are escaped. */
  void (*writeAttribute)(std::string_view name, std::string_view value, bool escape);
  void (*closeElement)();
};

ModelXmlHooks &TheModelXmlHooks();
/* Installs hooks (null members take the defaults); answers the previous set. */
ModelXmlHooks InstallModelXmlHooks(const ModelXmlHooks &hooks);

}  // namespace vosk

#endif  // VOSK_OBJECTS_MODEL_XML_HOOKS_H
