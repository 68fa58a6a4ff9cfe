// text_model_writer.cpp - writing a module tree as a text model file.
#include "scripts/text_model_writer.h"

#include <optional>
#include <string>
#include <vector>

#include "objects/attribute_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_name_output.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/save_refusals.h"
#include "scripts/unresolved_links.h"

namespace vosk {

namespace {

constexpr int32_t kCloseCommand = 44;
constexpr int32_t kIncludeCommand = 61;
constexpr int32_t kAttrLinkTitle = 35;
constexpr int32_t kAttrLinkDescription = 36;
constexpr int32_t kAttrPrecedence = 102;

void WriteAttributeName(int32_t n) { WriteString(BuiltinObjectName(kClassAttribute, n).View()); }

/* The reader of text model files takes an escape character for the user's
** break: the line that holds it is dropped and reading stops short. A text
** holding one is refused instead of written, and the save fails. */
bool RefusedForEscape(ObjectId object, int32_t n) {
  constexpr char kEscape = '\x1b';
  if (AttributeAsText(object, n).View().find(kEscape) == std::string_view::npos) return false;
  RefuseAttributeOnSave(kMessageTextModelEscape, object, n);
  return true;
}

}  // namespace

namespace {

// A copy written elsewhere than the file a record is relative to gets the
// record relative to itself, so it names the same linked file.
FileSpec FileBeingWritten() {
  const ChannelRecord &output = Channels().channels[CurrentOutputChannel()];
  FileSpec written;
  if (output.targetSpec) written = *output.targetSpec;
  return written;
}

void WriteIncludeLine(const Tex &record) {
  WriteString(BuiltinObjectName(kClassCommandWord, kIncludeCommand).View());
  WriteChar(' ');
  WriteTextField(record, 0, false, false);
  EndOutputLine();
  EndOutputLine();
}

}  // namespace

void WriteLinkedModuleLine(ObjectId module) { WriteIncludeLine(RelativeReferenceFromText(module, FileBeingWritten())); }

void WriteLinkedModuleReference(ObjectId module) {
  TextModelWriter writer;
  writer.WriteLinkedModule(module);
}

void WriteUnresolvedLinkLines(ObjectId module) {
  ForEachUnresolvedLink(module, [&](const Tex &record, const PStr255 &readFrom, const std::vector<LinkText> &texts) {
    WriteIncludeLine(RecordReadFromFile(record, readFrom, FileBeingWritten()));
    // The qualified lines as for a linked module read, in the same order.
    for (int32_t n : {kAttrLinkTitle, kAttrLinkDescription})
      for (const LinkText &text : texts)
        if (text.first == n && !text.second.IsEmpty()) {
          WriteAttributeName(n);
          WriteChar(' ');
          WriteString(LinkedModuleName(record));
          WriteString(": ");
          WriteTextField(text.second, 0, false, true);
          EndOutputLine();
        }
    EndOutputLine();
  });
}

void TextModelWriter::BeginFile() { WriteModelFileHeader(); }

void TextModelWriter::WriteModelSettings() { SaveSystemVariables(); }

void TextModelWriter::WriteModelExtras() {
  WriteAttributeDeclarations();
  WriteAskAttributeSettings();
}

void TextModelWriter::EndModule(ObjectId module) {
  WriteString(BuiltinObjectName(kClassCommandWord, kCloseCommand).View());
  WriteChar(' ');
  WriteString(ObjectIdentifierText(module).View());
  EndOutputLine();
  EndOutputLine();
}

void TextModelWriter::WriteLinkedModule(ObjectId module) {
  WriteLinkedModuleLine(module);
  // An empty attribute writes no line, here as everywhere else in the file.
  for (int32_t n : {kAttrLinkTitle, kAttrLinkDescription})
    if (AttributeAsText(module, n).Length() > 0) WriteQualifiedAttribute(module, n);
  EndOutputLine();
}

void TextModelWriter::WriteContents(ObjectId module) {
  WalkingDocumentWriter::WriteContents(module);
  WriteUnresolvedLinkLines(module);
}

void TextModelWriter::BeginObject(ObjectId object) {
  WriteString(ObjectClassAndName(object).View());
  if (ObjectClass(object) == kClassUserFunction) WriteAttributeValue(object, kAttrParameterText);
  EndOutputLine();
}

void TextModelWriter::EndObject() { EndOutputLine(); }

void TextModelWriter::WriteAttribute(ObjectId object, int32_t n) {
  if (RefusedForEscape(object, n)) return;
  WriteAttributeName(n);
  WriteString(": ");
  WriteAttributeValue(object, n);
  EndOutputLine();
}

void TextModelWriter::WriteByteBlockAttribute(ObjectId object, int32_t n) {
  WriteAttributeName(n);
  WriteString(": ");
  WriteAttributeText(object, n);
  EndOutputLine();
}

void TextModelWriter::WriteAttributeValue(ObjectId object, int32_t n) {
  const int32_t kind = GetAttributeCopy(object, n).kind;
  // A value other than a text (a Domain list, a number) is read back from
  // its printed form: its numbers are written with every digit a literal
  // keeps, not in the display format, or they would read back as others.
  std::optional<StoredValuePrinting> inFull;
  if (kind != kText) inFull.emplace();
  if (kind != kArray) {
    PrintAttribute(object, n, kAttrPrecedence);
    return;
  }
  // A table prints over several lines, and a file of this version ends an
  // attribute at its line end (no joining inside parentheses): the lines go
  // out as continued lines, so a stored result reads back whole.
  Tex text;
  {
    OutputCapture capture(text);
    PrintAttribute(object, n, kAttrPrecedence);
  }
  if (!text.IsEmpty()) WriteTextField(text, 0, false, true);
}

void TextModelWriter::WriteQualifiedAttribute(ObjectId object, int32_t n) {
  if (RefusedForEscape(object, n)) return;
  WriteAttributeName(n);
  WriteChar(' ');
  WriteString(ObjectIdentifierText(object).View());
  WriteString(": ");
  WriteAttributeValue(object, n);
  EndOutputLine();
}

}  // namespace vosk
