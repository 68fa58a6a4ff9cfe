// model_file_connections.cpp - installing the model-file writers and the
// XML model reader.
#include "scripts/model_file_connections.h"

#include <string>

#include "objects/attribute_declarations.h"
#include "objects/class_categories.h"
#include "objects/model_xml_hooks.h"
#include "objects/object_moves.h"
#include "objects/system_variables.h"
#include "runtime/object_names.h"
#include "scripts/channel_services.h"
#include "scripts/command_table.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/script_reading.h"
#include "scripts/text_model_writer.h"
#include "scripts/xml_model_reader.h"
#include "scripts/xml_writer.h"

namespace vosk {

namespace {

// Adapts the XML writer to plain function hooks and hands these, with the text writer and the XML
// reader, to the layers that call them. Text saves reach their writer through slot 0 of the
// document, while each XML hook asks for the current XML writer anew when it runs. Connecting only
// installs handlers; no model is read or written by it.
constexpr int32_t kDefinitionAttribute = 14;

// Has static storage because the document keeps only a pointer to it and does not own it.
TextModelWriter gTextModelWriter;

bool XmlWriterExists() { return TheXmlWriter() != nullptr; }

void WriteObjectElement(ObjectId id, int32_t) { TheXmlWriter()->WriteObject(id, true); }
void OpenElement(std::string_view name) { TheXmlWriter()->OpenTag(std::string(name).c_str()); }
void CloseElement() { TheXmlWriter()->CloseCurrentTag(); }

// The name is copied because a string_view need not end in a null character, which the writer's
// C-string parameter needs.
void WriteElementAttribute(std::string_view name, std::string_view value, bool escape) {
  std::string key(name);
  if (escape) TheXmlWriter()->Attribute(key.c_str(), value);
  else TheXmlWriter()->AttributeRaw(key.c_str(), value);
}

// Nests the definition element, with the value as its body, inside the variable's element, so the
// inner tag must close first. The writer is used untested: call this only while one exists.
void WriteSystemVariableElement(ObjectId object, std::string_view value) {
  XMLWriter &writer = *TheXmlWriter();
  NameText sysvar;
  sysvar.Assign(BuiltinObjectName(kClassClassObject, kClassSystemVariable).View());
  sysvar = sysvar.Lower();
  writer.OpenNameTag(sysvar);
  writer.ObjectAttribute("name", object);
  NameText definition;
  definition.Assign(BuiltinObjectName(kClassAttribute, kDefinitionAttribute).View());
  definition = definition.Lower();
  writer.OpenNameTag(definition);
  writer.Body(value);
  writer.CloseTag(definition);
  writer.CloseTag(sysvar);
}

}  // namespace

void ConnectModelFileWriters() {
  TheModelDocument().InstallWriter(0, &gTextModelWriter);

  ChannelServices &channels = InstalledChannelServices();
  channels.createXmlWriter = CreateXmlWriter;
  channels.closeXmlCurrentTag = CloseXmlWriter;
  channels.xmlWriterExists = XmlWriterExists;

  InstallModelXmlHooks({IsWritingXml, WriteObjectElement, OpenElement, WriteElementAttribute, CloseElement});

  // Installing an empty set hands back the hooks in place, so the fields not set here survive the
  // second install.
  SystemVariableHooks sysvars = InstallSystemVariableHooks({});
  sysvars.isWritingXml = IsWritingXml;
  sysvars.writeXmlSystemVariable = WriteSystemVariableElement;
  InstallSystemVariableHooks(sysvars);

  InstallXmlModelReader(ReadXmlModel);

  // Text model files carry askattribute settings as statements of their own.
  CommandHandlers commands = InstallCommandHandlers({});
  // Putting the handlers back returns what the empty install left in place. A leave handler equal
  // to that one means no real handler was installed, so the fallback below may take its place.
  const CommandHandlers unavailable = InstallCommandHandlers(commands);
  // Every module block of a text model file ends by leaving the module; the
  // display commands' own handler, where installed, is kept.
  if (commands.leave == unavailable.leave)
    commands.leave = [](const CommandCall &call) {
      // A leave statement that names no object (0) leaves nothing.
      if (call.object != 0) LeaveModule(call.object);
    };
  commands.editLink = [](const CommandCall &) { AskAttributeCommand(); };
  // A model that came scrambled is read past its obfuscated-stream header.
  commands.obfuscated = [](const CommandCall &) { ObfuscatedStatement(); };
  InstallCommandHandlers(commands);
}

}  // namespace vosk
