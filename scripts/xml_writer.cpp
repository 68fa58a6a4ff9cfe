// xml_writer.cpp - the XML writer and the elements of an XML model file.
#include "scripts/xml_writer.h"

#include <cstdio>
#include <cstring>

#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_name_output.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/value_text_attribute.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/number_format.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/stack_guard.h"
#include "runtime/system_texts.h"
#include "runtime/tex.h"
#include "scripts/document_writers.h"
#include "scripts/exact_text_form.h"
#include "scripts/file_reference_records.h"
#include "scripts/fitted_table_texts.h"
#include "scripts/unresolved_links.h"
#include "scripts/io_channels.h"
#include "scripts/output_capture.h"
#include "scripts/save_refusals.h"
#include "scripts/shared_linked_modules.h"

namespace vosk {

namespace {

constexpr int32_t kAttrLinkTitle = 35;
constexpr int32_t kAttrLinkDescription = 36;
constexpr int32_t kAttrNumberFormat = 77;
constexpr int32_t kAttrPrecedence = 102;
constexpr int32_t kIncludeCommand = 61;
constexpr const char *kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr std::string_view kPlainPunctuation = "-'()+,./:=?;!*#@$_%";

std::unique_ptr<XMLWriter> gWriter;

NameText NameOf(const char *name) {
  NameText text;
  text.Assign(name);
  return text;
}

// The identifier of a built-in object in lower case, as element names are.
NameText ElementName(int32_t category, int32_t index) {
  NameText name;
  name.Assign(BuiltinObjectName(category, index).View());
  return name.Lower();
}

bool WrittenPlain(unsigned char c) {
  return c == ' ' || c == '\r' || c == '\n' || (c >= 'A' && c <= 'z') ||
         (c >= '0' && c <= '9') || kPlainPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

// The printed form of a value other than a text, as an attribute element
// holds it.
std::string ElementText(ObjectId object, int32_t n, const Value &value) {
  // Read back from its printed form, the value keeps every digit of its
  // numbers only when they are written as literals, not for display.
  StoredValuePrinting inFull;
  Tex captured;
  BeginOutputCapture();
  if (value.kind == kByteBlock) {
    WriteAttributeText(object, n);
  } else if (n == kAttrNumberFormat) {
    CurrentNumberFormatScope format(0, 0);
    PrintAttribute(object, n, kAttrPrecedence);
  } else {
    PrintAttributeForFile(object, n);
  }
  EndOutputCapture(captured);
  return std::string(captured.View());
}

}  // namespace

bool XmlCarries(std::string_view text) {
  // XML 1.0 has no form, not even a character reference, for the control
  // characters other than TAB, LF and CR.
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

void XmlEscape(std::string_view text) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '<': WriteString("&lt;"); continue;
      case '>': WriteString("&gt;"); continue;
      case '&': WriteString("&amp;"); continue;
      case '"': WriteString("&quot;"); continue;
      default: break;
    }
    if (WrittenPlain(c)) {
      WriteChar(ch);
      continue;
    }
    // The reference names the byte's character, as the declared UTF-8
    // gives it to every reader (the euro sign 0x80 as U+20AC).
    char reference[12];
    std::snprintf(reference, sizeof reference, "&#x%02X;", static_cast<unsigned>(CharacterOfEngineByte(c)));
    WriteString(reference);
  }
}

XMLWriter::XMLWriter() {
  attributes_.Include(kAttrParameterText);
  for (int32_t n = 0; n < IdSet288::kMembers; ++n)
    if (SavedAttributeSet(false).Contains(n)) attributes_.Include(n);
}

XMLWriter::~XMLWriter() {
  // Unlink iteratively: a deep stack must not recurse on destruction.
  while (open_) open_ = std::move(open_->next);
}

void XMLWriter::OpenTag(const char *name) { OpenNameTag(NameOf(name)); }

void XMLWriter::OpenNameTag(const NameText &name) {
  if (!declared_) {
    WriteString(kDeclaration);
    EndOutputLine();
    declared_ = true;
  }
  if (open_ && !open_->hasBody && !open_->hasChildren) {
    WriteChar('>');
    EndOutputLine();
  }
  if (open_) open_->hasChildren = true;
  WriteSpaces(depth_);
  WriteChar('<');
  WriteString(name.LowerTail().View());
  auto tag = std::make_unique<OpenTagRecord>();
  tag->name = name;
  tag->next = std::move(open_);
  open_ = std::move(tag);
  ++depth_;
}

void XMLWriter::CloseTag(const char *name) { CloseTag(NameOf(name)); }

void XMLWriter::CloseTag(const NameText &name) {
  if (!open_) throw xNoOpenTag();
  if (!open_->name.Equals(name)) throw xTagDoesNotMatch(open_->name, name);
  CloseCurrentTag();
}

void XMLWriter::CloseCurrentTag() {
  if (!open_) throw xNoOpenTag();
  if (open_->hasChildren) {
    if (open_->hasBody) EndOutputLine();
    WriteSpaces(depth_ - 1);
  }
  if (!open_->hasBody && !open_->hasChildren) {
    WriteString("/>");
  } else {
    WriteString("</");
    WriteString(open_->name.LowerTail().View());
    WriteChar('>');
  }
  EndOutputLine();
  open_ = std::move(open_->next);
  --depth_;
}

XMLWriter::OpenTagRecord &XMLWriter::Innermost(bool forAttribute) {
  if (!open_) throw xNoOpenTag();
  if (forAttribute && (open_->hasBody || open_->hasChildren)) throw xAlreadyHasBody();
  return *open_;
}

void XMLWriter::WriteAttributeStart(const char *name) {
  Innermost(true);
  WriteChar(' ');
  WriteString(name);
  WriteString("=\"");
}

void XMLWriter::AttributeRaw(const char *name, std::string_view value) {
  WriteAttributeStart(name);
  WriteString(value);
  WriteChar('"');
}

void XMLWriter::Attribute(const char *name, std::string_view value) {
  WriteAttributeStart(name);
  XmlEscape(value);
  WriteChar('"');
}

void XMLWriter::NameAttribute(const char *name, const NameText &value) {
  Attribute(name, value.LowerTail().View());
}

void XMLWriter::ObjectAttribute(const char *name, ObjectId object) {
  AttributeRaw(name, ObjectIdentifierText(object).View());
}

void XMLWriter::Body(std::string_view text) {
  OpenTagRecord &tag = Innermost(false);
  if (!tag.hasBody && !tag.hasChildren) WriteChar('>');
  else if (tag.hasChildren && !tag.hasBody) EndOutputLine();
  XmlEscape(text);
  tag.hasBody = true;
}

void XMLWriter::NumberBody(double value) {
  PStr255 text;
  NumberToTextDefault(value, 15, text);
  Body(text.View());
}

// A copy written elsewhere than the file a record is relative to gets the
// record relative to itself, so it names the same linked file.
void XMLWriter::WriteInclude(ObjectId object) {
  WriteIncludeElement(RelativeReferenceFromText(object, OutputTargetFile()), object);
}

void XMLWriter::WriteIncludeElement(const Tex &record, ObjectId object, const std::vector<LinkText> *kept) {
  // The include element's texts are refused as any attribute element's
  // are: one that XML cannot carry would leave a file that does not read
  // back, and the model in it with it.
  // The link texts take the exact form where they need it; the record is
  // a path.
  if (object != 0 && !XmlCarries(record.View())) {
    RefuseAttributeOnSave(kMessageXmlControlCharacter, object, kAttrFileReference);
    return;
  }
  OpenNameTag(ElementName(kClassCommandWord, kIncludeCommand));
  Attribute("fileinfo", record.View());
  // A reference kept for a file not found has no module: its texts are the
  // ones read with the record.
  for (int32_t n : {kAttrLinkDescription, kAttrLinkTitle}) {
    NameText name = ElementName(kClassAttribute, AttributeWrittenAs(n));
    OpenNameTag(name);
    if (object != 0) {
      TextBody(AttributeAsText(object, n).View(), false);
    } else if (kept != nullptr) {
      std::string texts;
      for (const LinkText &text : *kept)
        if (text.first == n) texts += text.second.View();
      if (!texts.empty()) TextBody(texts, false);
    }
    CloseTag(name);
  }
  CloseTag(ElementName(kClassCommandWord, kIncludeCommand));
}

void XMLWriter::WriteObject(ObjectId object, bool top) {
  // The walk is as deep as the module tree.
  if (WalkedOnMoreStack([&] { WriteObject(object, top); }, NestingKind::ModuleTree)) return;
  bool fileHolder = HasFileOfItsOwn(object);
  if (fileHolder && !top) {
    WriteInclude(object);
    return;
  }
  NameText element = ElementName(kClassClassObject, ObjectClass(object));
  OpenNameTag(element);
  ObjectAttribute("name", object);
  for (int32_t n : {kAttrLinkTitle, kAttrLinkDescription}) {
    if (fileHolder) attributes_.thirds[0].Exclude(n);
    else attributes_.Include(n);
  }
  struct Walk {
    XMLWriter *writer;
    ObjectId object;
  } walk{this, object};
  InstallDeclarationWaitingForRead(object);
  FittedTableText fitted(object);
  ObjRef record = ObjectById(object);
  ForEachAttributeNode(
      record->attributes,
      [](int32_t n, Value *stored, void *user) {
        Walk &w = *static_cast<Walk *>(user);
        if (!w.writer->attributes_.Contains(n) || stored->kind == kEmpty || DomainKeptApart(w.object, n)) return;
        Value value = *stored;
        SelfIndexRelabel relabel(w.object, n, value);
        w.writer->WriteAttributeElement(w.object, n, value);
      },
      &walk);
  ForEachLiveObject(AttributeOidList(object, kAttrContents), [&](ObjectId id) { WriteObject(id, false); });
  ForEachSharedLinkedModule(object, [&](ObjectId linked) { WriteInclude(linked); });
  ForEachUnresolvedLink(object, [&](const Tex &record, const PStr255 &readFrom, const std::vector<LinkText> &texts) {
    WriteIncludeElement(RecordReadFromFile(record, readFrom, OutputTargetFile()), 0, &texts);
  });
  CloseTag(element);
}

void XMLWriter::TextBody(std::string_view text, bool trimsTrailing) {
  if (XmlBodyCarries(text, trimsTrailing)) {
    Body(text);
    return;
  }
  AttributeRaw(kXmlExactAttribute, "1");
  Body(EscapeExactText(text));
}

void XMLWriter::WriteAttributeElement(ObjectId object, int32_t n, const Value &value) {
  NameText name = ElementName(kClassAttribute, AttributeWrittenAs(n));
  // A text kept as a Domain's value is written quoted, as the text file
  // writes it: the reader parses that element.
  if (value.kind == kText && PrintsStoredText(object, n)) {
    OpenNameTag(name);
    TextBody(ValueAsText(value).View(), true);
    CloseTag(name);
    return;
  }
  // A value written in its printed form has no exact form.
  const std::string text = ElementText(object, n, value);
  if (!XmlCarries(text)) {
    RefuseAttributeOnSave(kMessageXmlControlCharacter, object, n);
    return;
  }
  OpenNameTag(name);
  Body(text);
  CloseTag(name);
}

XMLWriter *TheXmlWriter() { return gWriter.get(); }

void CreateXmlWriter() { gWriter = std::make_unique<XMLWriter>(); }

void CloseXmlWriter() {
  if (gWriter && gWriter->HasOpenTag()) gWriter->CloseCurrentTag();
  gWriter.reset();
}

}  // namespace vosk
