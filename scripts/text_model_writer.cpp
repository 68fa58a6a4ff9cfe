// text_model_writer.cpp - writing a module tree as a text model file.
#include "scripts/text_model_writer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "evaluator/builtin_table.h"
#include "objects/attribute_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/object_name_output.h"
#include "objects/object_value.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_spine.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "scripts/exact_text_form.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/fitted_table_texts.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/shared_linked_modules.h"
#include "scripts/unresolved_links.h"

namespace vosk {

namespace {

constexpr int32_t kCloseCommand = 44;
constexpr int32_t kIncludeCommand = 61;
constexpr int32_t kAttrLinkTitle = 35;
constexpr int32_t kAttrLinkDescription = 36;
constexpr int32_t kAttrPrecedence = 102;

void WriteAttributeName(int32_t n) { WriteString(BuiltinObjectName(kClassAttribute, n).View()); }

/* Whether an object block holds a text that only the exact form carries.
** Asked before the block's first line, with a table's definition text
** fitted as the walk will write it. */
bool HoldsTextForExactForm(ObjectId object) {
  FittedTableText fitted(object);
  struct Probe {
    ObjectId object;
    IdSet288 saved;
    bool found = false;
  } probe{object, SavedAttributeSet(HasFileOfItsOwn(object))};
  ForEachAttributeNode(
      AttributeList(object),
      [](int32_t n, Value *stored, void *user) {
        Probe &p = *static_cast<Probe *>(user);
        if (p.found || !p.saved.Contains(n) || !PrintsStoredText(p.object, n)) return;
        p.found = !TextModelLineCarries(ValueAsText(*stored).View());
      },
      &probe);
  return probe.found;
}

/* Descriptor kind of a marked built-in call tuple (read, never made here). */
constexpr int32_t kTupleOfBuiltinMarked = 4;
/* A call of a distribution deeper than this in a definition is not looked
** for; the parser nests no deeper (a chain of one operator is walked along
** its left spine in a loop, not counted). */
constexpr int32_t kMaxCallDepth = 1000;

/* Whether v is a call of a built-in whose call makes a definition
** probabilistic. */
bool IsDistributionCall(const Value &v) {
  if (v.kind != kArray || ValueAsArray(v) == nullptr) return false;
  const IndexDescriptor d = ArrayDescriptor(v);
  return (d.kind == kTupleOfBuiltin || d.kind == kTupleOfBuiltinMarked) && IsDistributionBuiltin(d.code);
}

/* Whether the object's block needs its class again after its definition:
** read back, a definition that calls a distribution makes a variable-like
** object a chance variable, as the same lines typed do, while the object
** holds another class, given after the definition (the class it keeps is
** then the one given, as the block's last line gives it again). A text not
** installed yet (one that named an object made after it) is not known to
** call none: its class is given again when it was given after the text. */
bool ClassOutlivesDefinition(ObjectId object) {
  const int32_t c = ObjectClass(object);
  if (c == kClassChance || !ClassInCategory(c, kClassVariable)) return false;
  if (AttributeAsText(object, kAttrDefinitionText).Length() == 0) return false;
  const Value installed = GetAttributeCopy(object, kAttrDefinition);
  if (installed.kind == kEmpty) return ClassKeptOverDefinition(object);
  // Anywhere in it: what the parse of its text tells as it is read.
  return AnyPartHolds(installed, IsDistributionCall, kMaxCallDepth);
}

bool LinkTextsNeedExactForm(const std::vector<LinkText> &texts) {
  for (const LinkText &text : texts)
    if (!TextModelLineCarries(text.second.View())) return true;
  return false;
}

}  // namespace

namespace {

void WriteIncludeLine(const Tex &record) {
  WriteString(BuiltinObjectName(kClassCommandWord, kIncludeCommand).View());
  WriteChar(' ');
  WriteTextField(record, 0, false, false);
  EndOutputLine();
  EndOutputLine();
}

}  // namespace

// A copy written elsewhere than the file a record is relative to gets the
// record relative to itself, so it names the same linked file.
void WriteLinkedModuleLine(ObjectId module) { WriteIncludeLine(RelativeReferenceFromText(module, OutputTargetFile())); }

void WriteLinkedModuleReference(ObjectId module) {
  TextModelWriter writer;
  writer.WriteLinkedModule(module);
}

void WriteUnresolvedLinkLines(ObjectId module) {
  TextModelWriter writer;
  writer.WriteUnresolvedLinks(module);
}

void TextModelWriter::WriteUnresolvedLinks(ObjectId module) {
  ForEachSharedLinkedModule(module, [&](ObjectId linked) { WriteLinkedModule(linked); });
  ForEachUnresolvedLink(module, [&](const Tex &record, const PStr255 &readFrom, const std::vector<LinkText> &texts) {
    if (LinkTextsNeedExactForm(texts)) DeclareExactTexts();
    WriteIncludeLine(RecordReadFromFile(record, readFrom, OutputTargetFile()));
    // The qualified lines as for a linked module read, in the same order.
    for (int32_t n : {kAttrLinkTitle, kAttrLinkDescription})
      for (const LinkText &text : texts)
        if (text.first == n && !text.second.IsEmpty()) {
          WriteAttributeName(n);
          WriteChar(' ');
          WriteString(LinkedModuleName(record));
          WriteString(": ");
          WriteText(text.second.View(), [&] { WriteTextField(text.second, 0, false, true); });
          EndOutputLine();
        }
    EndOutputLine();
  });
}

void TextModelWriter::DeclareExactTexts() {
  if (exactDeclared_) return;
  WriteVersionStatement(kExactTextsVersion);
  EndOutputLine();
  exactDeclared_ = true;
}

void TextModelWriter::WriteText(std::string_view text, const std::function<void()> &writePlain) {
  if (TextModelLineCarries(text) && !(exactDeclared_ && HasExactQuotes(text))) {
    writePlain();
    return;
  }
  // Declared before the object's block as a rule; a text met here without
  // that is still written whole.
  DeclareExactTexts();
  const std::string exact = QuotedExactText(text);
  WriteTextField(TexFromChars(exact.data(), static_cast<int32_t>(exact.size())), 0, false, true);
}

void TextModelWriter::BeginFile() {
  WriteModelFileHeader();
  // A header whose own version already holds exact texts declares them.
  exactDeclared_ = VersionHoldsExactTexts(LoadListString(kFileVersionText));
}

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
  for (int32_t n : {kAttrLinkTitle, kAttrLinkDescription})
    if (!TextModelLineCarries(AttributeAsText(module, n).View())) DeclareExactTexts();
  WriteLinkedModuleLine(module);
  // An empty attribute writes no line, here as everywhere else in the file.
  for (int32_t n : {kAttrLinkTitle, kAttrLinkDescription})
    if (AttributeAsText(module, n).Length() > 0) WriteQualifiedAttribute(module, n);
  EndOutputLine();
}

void TextModelWriter::WriteContents(ObjectId module) {
  WalkingDocumentWriter::WriteContents(module);
  WriteUnresolvedLinks(module);
}

void TextModelWriter::BeginObject(ObjectId object) {
  // Before the object's line: declared between its attribute lines, the
  // statement would end the skipping of lines that follow an object line
  // the reader refused, and they would change the object before it.
  if (!exactDeclared_ && HoldsTextForExactForm(object)) DeclareExactTexts();
  object_ = object;
  WriteString(ObjectClassAndName(object).View());
  // A function without parameters has an empty parameter text, which
  // written as a text ('') would stand on the object line after the name.
  if (ObjectClass(object) == kClassUserFunction && AttributeAsText(object, kAttrParameterText).Length() > 0)
    WriteAttributeValue(object, kAttrParameterText);
  EndOutputLine();
}

void TextModelWriter::EndObject() {
  const ObjectId object = object_;
  object_ = 0;
  if (object != 0 && ClassOutlivesDefinition(object)) {
    WriteAttributeName(kAttrClass);
    WriteString(": ");
    WriteString(BuiltinObjectName(kClassClassObject, ObjectClass(object)).View());
    EndOutputLine();
  }
  EndOutputLine();
}

void TextModelWriter::WriteAttribute(ObjectId object, int32_t n) {
  WriteAttributeName(AttributeWrittenAs(n));
  WriteString(": ");
  WriteAttributeLineValue(object, n);
  EndOutputLine();
}

void TextModelWriter::WriteAttributeLineValue(ObjectId object, int32_t n) {
  // Only a text written as it stands can take the exact form; a value
  // written as an expression is read back as one.
  if (!PrintsStoredText(object, n)) {
    WriteAttributeValue(object, n);
    return;
  }
  const Tex text = AttributeAsText(object, n);
  WriteText(text.View(), [&] { WriteAttributeValue(object, n); });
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
  // A text still to parse is written as its parse, which may be a table.
  const bool toParse = HoldsTextToParse(object, n);
  std::optional<StoredValuePrinting> inFull;
  if (kind != kText || toParse) inFull.emplace();
  if (kind != kArray && !toParse) {
    PrintAttribute(object, n, kAttrPrecedence);
    return;
  }
  // A table prints over several lines, and a file of this version ends an
  // attribute at its line end (no joining inside parentheses): the lines go
  // out as continued lines, so a stored result reads back whole.
  Tex text;
  {
    OutputCapture capture(text);
    PrintAttributeForFile(object, n);
  }
  if (!text.IsEmpty()) WriteTextField(text, 0, false, true);
}

void TextModelWriter::WriteQualifiedAttribute(ObjectId object, int32_t n) {
  WriteAttributeName(n);
  WriteChar(' ');
  WriteString(ObjectIdentifierText(object).View());
  WriteString(": ");
  WriteAttributeLineValue(object, n);
  EndOutputLine();
}

}  // namespace vosk
