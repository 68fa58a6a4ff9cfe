// xml_model_reader.cpp - the handlers that turn XML model elements into
// objects and attributes.
#include "scripts/xml_model_reader.h"

#include <expat.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "objects/attribute_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/caught_exceptions.h"
#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_texts.h"
#include "runtime/tex.h"
#include "scripts/exact_text_form.h"
#include "scripts/line_reader.h"
#include "scripts/object_statements.h"
#include "scripts/script_arguments.h"
#include "scripts/script_reading.h"
#include "scripts/statement_services.h"
#include "scripts/unresolved_links.h"

namespace vosk {

namespace {

// The first read of a file, and of the input after any call that made
// progress; a call that ended inside one token (a long tag) doubles it.
constexpr int32_t kChunkSize = 2048;
constexpr int32_t kLargestChunk = 64 << 20;  // past it a token costs chunks of this size
constexpr int32_t kMissingAttribute = 40071;
constexpr int32_t kNoSuchSystemVariable = 40072;
constexpr int32_t kWrongRoot = 40073;
constexpr int32_t kMalformedXml = 40075;
constexpr int32_t kMessageFileUnheldCharacter = 41153;  // "%1%" file, "%2%" line, "%3%" character
constexpr int32_t kIncludeCommand = 61;
constexpr int32_t kAttrLinkTitle = 35;  // a linked module's diagram texts
constexpr int32_t kAttrLinkDescription = 36;
constexpr int32_t kLastElementAttribute = 98;
constexpr int32_t kLastClassCode = 30;
constexpr const char *kRootName = "qorx";

// Set when the parser stopped on a file that is not well-formed XML.
bool gMalformedRead = false;

class XmlDocumentReader;

// Reports a character of the file that the engine cannot hold, at the
// line being read, and stops the read: nothing of the file is taken with a
// stand-in for it.
void StopOnUnheldCharacter(XmlDocumentReader *reader, uint32_t code);

// Whether the file being read was opened by a statement of another file
// (the input it returns to is a file, not the command input).
bool ReadFromInsideAnotherFile() {
  const ChannelState &s = Channels();
  const IoChannel below = s.inputStack[s.inputDepth];
  return below >= kFirstInputFileChannel && below <= kLastInputFileChannel;
}

/* A warning of the read that is written whatever was written before it: a
** state shows one warning until it is cleared, so the classes standing are
** kept for the host's call and cleared first (not while an error stops
** the read). */
void ReportReadWarning(const std::string &text) {
  if (!IsAbortFlagSet()) {
    KeepErrorClasses();
    ClearErrorState();
  }
  ReportText(text, MessageClass::Warning);
  KeepErrorClasses();
}

class XmlTagHandler {
 public:
  explicit XmlTagHandler(XmlDocumentReader *reader)
      : savedObject_(CurrentObject()), savedModule_(CurrentModule()), reader_(reader) {}
  virtual ~XmlTagHandler() = default;
  virtual XmlTagHandler *CreateChild(const char *, const char **) { return nullptr; }
  virtual bool End() {
    Restore();
    return ok;
  }
  virtual bool Text(const char *, int) { return true; }

  bool ok = true;

 protected:
  void Restore() {
    SelectObject(savedObject_);
    // Entering the module that is current already would change nothing; a
    // saved id that no longer names a module (the closed model's, when a
    // model is opened) cannot be entered again.
    if (savedModule_ != 0 && savedModule_ != CurrentModule() &&
        ClassInCategory(ObjectClass(savedModule_), kFamilyModules))
      EnterModule(savedModule_, true);
  }
  ObjectId savedObject_;
  ObjectId savedModule_;
  XmlDocumentReader *reader_;
};

class XmlSkipHandler : public XmlTagHandler {
 public:
  using XmlTagHandler::XmlTagHandler;
  XmlTagHandler *CreateChild(const char *, const char **) override { return new XmlSkipHandler(reader_); }
};

class XmlRejectedElementHandler : public XmlTagHandler {
 public:
  explicit XmlRejectedElementHandler(XmlDocumentReader *reader) : XmlTagHandler(reader) { ok = false; }
  XmlTagHandler *CreateChild(const char *, const char **) override { return new XmlSkipHandler(reader_); }
  bool End() override {
    Restore();
    return true;
  }
};

class XmlAskAttributeHandler : public XmlTagHandler {
 public:
  XmlAskAttributeHandler(XmlDocumentReader *reader, const char **attributes);
  XmlTagHandler *CreateChild(const char *, const char **) override { return new XmlSkipHandler(reader_); }
  // A setting naming an attribute or class that does not exist was asked
  // about when the element began; the answer to go on holds, so the element
  // is passed over and the rest of the file (the model itself) is read.
  bool End() override {
    Restore();
    return true;
  }
};

class XmlObjectHandler : public XmlTagHandler {
 public:
  // An element of the class object's class; a null class object makes a
  // handler for an object that is filled in later (an include).
  XmlObjectHandler(XmlDocumentReader *reader, ObjectId classObject, const char **attributes);
  XmlTagHandler *CreateChild(const char *name, const char **attributes) override;
  ObjectId object = 0;
  // An include whose file was not read: the module the element stood in and
  // the record it may keep; its link texts are kept with the record.
  ObjectId linkHolder = 0;
  Tex linkRecord;

 private:
  // Skips an element this one cannot hold, telling the reader.
  XmlTagHandler *PassOver(const char *element);
};

class XmlAttributeHandler : public XmlTagHandler {
 public:
  // exact: the element holds its text in the exact form.
  XmlAttributeHandler(XmlDocumentReader *reader, ObjectId object, int32_t n, bool exact)
      : XmlTagHandler(reader), object_(object), n_(n), exact_(exact) {}
  // The element takes one attribute of its own, exact; any other is
  // passed over, and the reader told, for whatever it meant is not kept.
  void PassOverUnknownAttributes(const char *element, const char **attributes) {
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
      if (std::strcmp(attributes[i], kXmlExactAttribute) == 0) continue;
      std::string text = LoadMessage(kMessageXmlAttributePassedOver);
      const std::string given = Utf8ToLatin1(attributes[i]) + "=\"" + Utf8ToLatin1(attributes[i + 1]) + "\"";
      FillPlaceholders(text, {{"%1%", ObjectText()}, {"%2%", Utf8ToLatin1(element)}, {"%3%", given}});
      ReportReadWarning(text);
    }
  }
  // An element inside the text is passed over with its contents, as any
  // element the reader does not know: the text around it stays the
  // attribute's, and the read goes on. Ending the read there would open a
  // model without every later object and no word of it, which the next
  // save would write over the whole file. The text is shorter than the
  // file's, so the reader is told.
  XmlTagHandler *CreateChild(const char *name, const char **) override {
    std::string text = LoadMessage(kMessageXmlElementPassedOver);
    const std::string element = Utf8ToLatin1(name);
    const std::string attribute(BuiltinObjectName(kClassAttribute, n_).View());
    FillPlaceholders(text, {{"%1%", ObjectText()}, {"%2%", attribute}, {"%3%", element}});
    ReportReadWarning(text);
    return new XmlSkipHandler(reader_);
  }
  bool Text(const char *text, int length) override {
    // Line ends inside a plain attribute text are stored as CR, wherever
    // the parser splits the character data; the exact form writes its own
    // as escapes, and what it holds is taken as it stands.
    for (int i = 0; i < length; ++i) text_ += text[i] == '\n' && !exact_ ? '\r' : text[i];
    return true;
  }
  bool End() override {
    if (exact_) text_ = UnescapeExactText(text_);
    if (exact_ && RefuseNulInExactText(text_, AttributeAndObjectName())) return XmlTagHandler::End();
    const Tex text = TexFromChars(text_.data(), static_cast<int32_t>(text_.size()));
    if (keptFor_ != nullptr) KeepUnresolvedLinkTextOf(keptFor_->linkHolder, keptFor_->linkRecord, n_, text);
    else SetObjectAttribute(&object_, n_, text);
    return XmlTagHandler::End();
  }
  // The text goes with the include record the handler keeps, not to an object.
  void KeepFor(const XmlObjectHandler *include) { keptFor_ = include; }

 private:
  // A text kept with an include whose file was not read has no object:
  // the record names its module.
  std::string ObjectText() const;
  std::string AttributeAndObjectName() const {
    return std::string(BuiltinObjectName(kClassAttribute, n_).View()) + " " +
           std::string(ObjectIdentifierText(object_).View());
  }

  ObjectId object_;
  int32_t n_;
  bool exact_;
  std::string text_;
  const XmlObjectHandler *keptFor_ = nullptr;
};

std::string XmlAttributeHandler::ObjectText() const {
  if (object_ != 0) return std::string(ObjectIdentifierText(object_).View());
  return keptFor_ != nullptr ? std::string(LinkedModuleName(keptFor_->linkRecord)) : std::string();
}

ObjectId ObjectNamed(const char *text) {
  NameText name;
  name.Assign(text);
  return FindObjectByName(UppercaseNameText(name));
}

// The class object an element name names, or 0.
ObjectId ClassObjectNamed(const char *element) {
  ObjectId id = ObjectNamed(element);
  return id != 0 && ObjectClass(id) == kClassClassObject ? id : 0;
}

XmlTagHandler *ObjectElement(XmlDocumentReader *reader, ObjectId classObject, const char **attributes,
                             ObjectId *made) {
  auto *handler = new XmlObjectHandler(reader, classObject, attributes);
  if (!handler->ok) {
    delete handler;
    return new XmlRejectedElementHandler(reader);
  }
  if (made != nullptr) *made = handler->object;
  return handler;
}

class XmlRootHandler : public XmlTagHandler {
 public:
  using XmlTagHandler::XmlTagHandler;
  XmlTagHandler *CreateChild(const char *name, const char **attributes) override {
    if (std::strcmp(name, "askattribute") == 0) return new XmlAskAttributeHandler(reader_, attributes);
    ObjectId classObject = ClassObjectNamed(name);
    if (classObject == 0) {
      std::string text = LoadMessage(kMessageXmlTopPassedOver);
      FillPlaceholders(text, {{"%1%", Utf8ToLatin1(name)}});
      ReportReadWarning(text);
      return new XmlSkipHandler(reader_);
    }
    ObjectId made = savedObject_;
    XmlTagHandler *child = ObjectElement(reader_, classObject, attributes, &made);
    savedObject_ = made;
    return child;
  }
};

// An askattribute setting's attribute or class that names no object of
// its class is refused as the same statement of a text model file is, with
// the name the element gave.
bool NamesObjectOfClass(ObjectId object, int32_t classCode, const char *given) {
  if (object != 0 && ObjectClass(object) == classCode) return true;
  std::string text = LoadListString(kObjectExpectedOfClass);
  text += BuiltinObjectName(kClassClassObject, classCode).View();
  text += ": ";
  text += Utf8ToLatin1(given != nullptr ? given : "");
  ReportText(text, MessageClass::CommandError);
  return false;
}

XmlAskAttributeHandler::XmlAskAttributeHandler(XmlDocumentReader *reader, const char **attributes)
    : XmlTagHandler(reader) {
  const char *attributeName = GetXmlAttribute("name", attributes);
  const char *className = GetXmlAttribute("function", attributes);
  ObjectId a = attributeName != nullptr ? ObjectNamed(attributeName) : 0;
  ObjectId c = className != nullptr ? ObjectNamed(className) : 0;
  bool enable = ParseXmlBoolean("enable", attributes, true);
  if (!NamesObjectOfClass(a, kClassAttribute, attributeName) || !NamesObjectOfClass(c, kClassClassObject, className)) {
    ok = false;
    return;
  }
  if (enable) AddToAttributeList(a, kAttrAskedForClasses, c);
  else RemoveFromAttributeList(a, kAttrAskedForClasses, c);
  SetAskAttribute(AttributeNumberOf(a), ClassNumberOf(c), enable);
}

int32_t ClassCodeOf(ObjectId classObject) {
  for (int32_t i = 1; i <= kLastClassCode; ++i)
    if (BuiltinOid(kClassClassObject, i) == classObject) return i;
  return 0;
}

/* A built-in function gives way to the object an element makes, as to an
** object statement. A reserved word does not: made over it, the element's
** object would be the word itself, whose attributes cannot be set, and the
** refusal would end the read; the clash is resolved instead, as for a
** statement (the object takes a name of its own). */
bool CountsAsNone(ObjectId object) {
  int32_t c = ObjectClass(object);
  return c == kClassBuiltinFunction || c == kClassPluginFunction;
}

XmlObjectHandler::XmlObjectHandler(XmlDocumentReader *reader, ObjectId classObject, const char **attributes)
    : XmlTagHandler(reader) {
  if (classObject == 0) return;
  const char *given = GetXmlAttribute("name", attributes);
  // An empty name is no name: made, the object would be named by a prompt
  // that takes the rest of the file as its answer.
  if (given == nullptr || given[0] == '\0') {
    NameText className;
    className.Assign(ObjectIdentifierText(classObject).View());
    ReportMessage2(kMissingAttribute, "name", std::string(className.Lower().View()).c_str(),
                   MessageClass::ReadSyntaxError);
    ok = false;
    return;
  }
  // The name is text of the file as character data is: in the engine's
  // 8-bit characters, as the reports that echo it show every other name.
  uint32_t unheld = 0;
  const std::string eightBit = Utf8ToLatin1(given, &unheld);
  if (unheld != 0) {
    StopOnUnheldCharacter(reader_, unheld);
    return;
  }
  const char *nameText = eightBit.c_str();
  NameText name;
  name.Assign(nameText);
  name = UppercaseNameText(name);
  // Statements only ever make identifiers: an object under another name
  // could not be referred to, nor read back from a text model file.
  if (!IsValidIdentifier(name)) {
    ReportText(std::string(kNotAnIdentifierLead) + nameText, MessageClass::ReadSyntaxError);
    ok = false;
    return;
  }
  object = FindObjectByName(name);
  if (classObject == BuiltinOid(kClassClassObject, kClassSystemVariable)) {
    if (object == 0) ReportMessage1(kNoSuchSystemVariable, nameText, MessageClass::Warning);
    return;
  }
  int32_t classCode = ClassCodeOf(classObject);
  // An attribute element names the attribute object it declares; an
  // element of any other class that meets an attribute word (a variable
  // named Title) clashes with it as a statement does: taken as that element's
  // object, the attribute word would be moved into the module, failing, and
  // the failure would end the read with the rest of the file unread.
  const bool declaresAttribute = ObjectClass(object) == kClassAttribute && classCode == kClassAttribute;
  if (object != 0 && !ModuleInputFlag() && !declaresAttribute && !CountsAsNone(object)) {
    bool replaceable = CanReplaceObject(object, classCode);
    ResolveNameClash(object, replaceable, name, classCode);
    object = FindObjectByName(UppercaseNameText(name));
  }
  if (object != 0 && CountsAsNone(object)) object = 0;
  // In module input an element of an existing object is that object's
  // statement, as a text line is: the object is taken where it is, a
  // module is entered (its elements stay inside it, not moved into the
  // module being read) and a file read again names its module.
  if (object == 0 || (ModuleInputFlag() && !declaresAttribute)) {
    // The selection rule may keep another object selected: an existing
    // object is the element's own.
    const ObjectId existing = object;
    NewObject(classCode, UppercaseNameText(name));
    object = existing != 0 && !ObjectById(existing).IsNull() ? existing : CurrentObject();
    if (object == 0) ok = false;
    return;
  }
  StatementServices &services = TheStatementServices();
  ObjectId module = CurrentModule();
  if (object != services.openModelId() && object != module && ParentModule(object) != module && module != 0 &&
      services.engineState() != 0 && classCode != kClassAttribute &&
      ClassInCategoryMask(classCode, kCategoryModelObjects))
    services.moveObjectToModule(object, module);
}

XmlTagHandler *XmlObjectHandler::CreateChild(const char *name, const char **attributes) {
  // A setting of which attributes are asked for is a statement wherever it
  // stands, as in a text model file.
  if (std::strcmp(name, "askattribute") == 0) return new XmlAskAttributeHandler(reader_, attributes);
  ObjectId found = ObjectNamed(name);
  int32_t c = found != 0 ? ObjectClass(found) : 0;
  if (c == kClassClassObject) return ObjectElement(reader_, found, attributes, nullptr);
  if (c == kClassAttribute) {
    int32_t n = AttributeNumberOf(found);
    if (n < 0 || n > kLastElementAttribute) return PassOver(name);
    auto *handler = new XmlAttributeHandler(reader_, object, n, ParseXmlBoolean(kXmlExactAttribute, attributes, false));
    handler->PassOverUnknownAttributes(name, attributes);
    if (object == 0 && linkHolder != 0 && (n == kAttrLinkTitle || n == kAttrLinkDescription)) handler->KeepFor(this);
    return handler;
  }
  if (found != 0 && found == BuiltinOid(kClassCommandWord, kIncludeCommand)) {
    const char *record = GetXmlAttribute("fileinfo", attributes);
    // The writer gives the record's bytes from 128 on as the characters of
    // the same codes: read back as those bytes, a path outside ASCII names
    // the same file again.
    uint32_t unheld = 0;
    const std::string path = Utf8ToLatin1(record != nullptr ? record : "", &unheld);
    if (unheld != 0) {
      StopOnUnheldCharacter(reader_, unheld);
      return new XmlSkipHandler(reader_);
    }
    auto *handler = new XmlObjectHandler(reader_, 0, attributes);
    // The element's attribute children belong to the module just read; a
    // file that was not read (missing, or already loaded) leaves them no
    // object, so they cannot land on whatever object was current.
    const ObjectId holder = CurrentModule();
    const Tex linkRecord = TexFromCString(path.c_str());
    if (AddModuleFromText(linkRecord) != 0) {
      handler->object = CurrentObject();
    } else {
      // A file not found leaves its record kept in the holder; the texts
      // go with it (a record not kept, as for a file already loaded, takes
      // none).
      handler->linkHolder = holder;
      handler->linkRecord = linkRecord;
    }
    return handler;
  }
  return PassOver(name);
}

XmlTagHandler *XmlObjectHandler::PassOver(const char *element) {
  // An element whose object was not read (a system variable that does not
  // exist, a linked file not found) was told of as that; its contents go
  // with it.
  if (object != 0) {
    std::string text = LoadMessage(kMessageXmlChildPassedOver);
    FillPlaceholders(text, {{"%1%", std::string(ObjectClassAndName(object).View())}, {"%2%", Utf8ToLatin1(element)}});
    ReportReadWarning(text);
  }
  return new XmlSkipHandler(reader_);
}

class XmlDocumentReader {
 public:
  explicit XmlDocumentReader(IoChannel channel) : channel_(channel) {
    parser_ = XML_ParserCreate(nullptr);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(
        parser_,
        [](void *user, const XML_Char *name, const XML_Char **attributes) {
          static_cast<XmlDocumentReader *>(user)->Guard([&](XmlDocumentReader &r) { r.StartElement(name, attributes); });
        },
        [](void *user, const XML_Char *) {
          static_cast<XmlDocumentReader *>(user)->Guard([](XmlDocumentReader &r) { r.EndElement(); });
        });
    XML_SetCharacterDataHandler(parser_, [](void *user, const XML_Char *text, int length) {
      static_cast<XmlDocumentReader *>(user)->Guard([&](XmlDocumentReader &r) { r.CharacterData(text, length); });
    });
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
  }
  ~XmlDocumentReader() {
    while (!stack_.empty()) {
      delete stack_.back();
      stack_.pop_back();
    }
    XML_ParserFree(parser_);
  }
  XmlDocumentReader(const XmlDocumentReader &) = delete;
  XmlDocumentReader &operator=(const XmlDocumentReader &) = delete;

  void Parse();
  void StopOnUnheld(uint32_t code);

 private:
  /* Runs one handler. An exception must not cross the parser's C frames:
  ** it is reported here, once, and the read stops as after a syntax error. */
  template <class Handler>
  void Guard(Handler &&handler) {
    ++events_;
    try {
      handler(*this);
    } catch (...) {
      ReportCaughtException();
      stop_ = true;
      XML_StopParser(parser_, XML_FALSE);
    }
  }
  // Fills the chunk from the file, one buffer of the file layer after
  // another, up to its end.
  int32_t ReadChunk(unsigned char *buffer, int32_t chunk, bool &ended) {
    int32_t got = 0;
    while (got < chunk && !ended) {
      const int32_t piece = FileReadChunk(channel_, buffer + got, chunk - got, ended);
      if (piece <= 0) break;
      got += piece;
    }
    return got;
  }
  void NoteLine() { SetInputLineNumber(channel_, static_cast<int32_t>(XML_GetCurrentLineNumber(parser_))); }
  void StartElement(const char *name, const char **attributes);
  void EndElement();
  void CharacterData(const char *text, int length);
  void Push(XmlTagHandler *handler) { stack_.push_back(handler); }
  void PopInnermost() {
    delete stack_.back();
    stack_.pop_back();
  }

  XML_Parser parser_;
  IoChannel channel_;
  uint64_t events_ = 0;  // handler calls so far
  std::deque<XmlTagHandler *> stack_;
  bool stop_ = false;
};

void XmlDocumentReader::Parse() {
  bool ended = false;
  int32_t chunk = kChunkSize;
  do {
    // The parser's own buffer takes the input: what it keeps of an
    // unfinished token is not copied again.
    void *buffer = XML_GetBuffer(parser_, chunk);
    const int32_t got = buffer != nullptr ? ReadChunk(static_cast<unsigned char *>(buffer), chunk, ended) : 0;
    OnReadProgress();
    const uint64_t eventsBefore = events_;
    if (buffer == nullptr || XML_ParseBuffer(parser_, got, ended ? 1 : 0) == XML_STATUS_ERROR) {
      if (XML_GetErrorCode(parser_) != XML_ERROR_NONE) {
        NoteLine();
        ReportMessage(kMalformedXml, MessageClass::ReadSyntaxError);
        // Only the outermost file holds the model being opened; a linked
        // module's file read from inside another file is that module's part
        // alone, and the model around it stays whole.
        if (!ReadFromInsideAnotherFile()) gMalformedRead = true;
      }
      stop_ = true;
    }
    // A call that handled nothing ended inside one token (a long tag): the
    // parser reads such a token again from its start with every call, so
    // the next call brings twice the input, and a token of any length
    // costs time in proportion to its length, not to its square.
    chunk = events_ != eventsBefore ? kChunkSize : std::min(chunk * 2, kLargestChunk);
  } while (!stop_ && !IsAborted() && !ended);
  while (!stack_.empty()) {
    stack_.back()->End();
    PopInnermost();
  }
  CloseInputFileChannel();
  // The messages of the read stand in the output; the call's record keeps
  // their classes so the host still learns that the read failed.
  KeepErrorClasses();
  ClearErrorState();
}

void XmlDocumentReader::StopOnUnheld(uint32_t code) {
  if (stop_) return;
  NoteLine();
  const ChannelRecord &record = Channels().channels[channel_];
  const UnheldCharacter unheld{code, static_cast<size_t>(XML_GetCurrentLineNumber(parser_))};
  ReportUnheldCharacter(kMessageFileUnheldCharacter, record.name ? record.name->View() : std::string_view(), unheld,
                        MessageClass::ReadSyntaxError);
  if (!ReadFromInsideAnotherFile()) gMalformedRead = true;
  stop_ = true;
}

void StopOnUnheldCharacter(XmlDocumentReader *reader, uint32_t code) { reader->StopOnUnheld(code); }

void XmlDocumentReader::StartElement(const char *name, const char **attributes) {
  if (stop_) return;
  NoteLine();
  if (stack_.empty()) {
    if (std::strcmp(name, kRootName) != 0) {
      std::string eightBit = Utf8ToLatin1(name);
      ReportMessage1(kWrongRoot, eightBit.c_str(), MessageClass::ReadSyntaxError);
      StopReadingAfterError();
      if (IsAborted()) stop_ = true;
    }
    if (!IsAborted()) Push(new XmlRootHandler(this));
    return;
  }
  XmlTagHandler *child = stack_.back()->CreateChild(name, attributes);
  if (child == nullptr) {
    stop_ = true;
    return;
  }
  if (!child->ok) {
    // The call's record keeps the refusal's class through the question.
    KeepErrorClasses();
    StopReadingAfterError();
    if (IsAborted()) stop_ = true;
  }
  if (stop_) delete child;
  else Push(child);
}

void XmlDocumentReader::EndElement() {
  if (stop_) return;
  NoteLine();
  if (stack_.empty()) {
    stop_ = true;
    return;
  }
  if (!stack_.back()->End()) stop_ = true;
  PopInnermost();
  // A setting the element's text could not make (a rename to a name in
  // use, a class that cannot be taken) is met as a faulty statement of a
  // text model file is: the reader is asked whether to go on, and the rest
  // of the file is read when it does, instead of ending the read unasked.
  if (!stop_ && IsAborted()) {
    StopReadingAfterError();
    if (IsAborted()) stop_ = true;
  }
}

void XmlDocumentReader::CharacterData(const char *text, int length) {
  if (stop_) return;
  NoteLine();
  if (stack_.empty()) return;
  uint32_t unheld = 0;
  std::string eightBit = Utf8ToLatin1(std::string_view(text, static_cast<size_t>(length)), &unheld);
  if (unheld != 0) {
    StopOnUnheld(unheld);
    return;
  }
  if (!stack_.back()->Text(eightBit.data(), static_cast<int>(eightBit.size()))) stop_ = true;
}

}  // namespace

std::string Utf8ToLatin1(std::string_view text, uint32_t *unheld) {
  if (unheld != nullptr) *unheld = 0;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int follow = c >= 240 && c <= 247 ? 3 : c >= 224 ? 2 : c >= 192 ? 1 : 0;
    if (c < 192 || c > 247) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    uint32_t code = c & (follow == 1 ? 0x1Fu : follow == 2 ? 0x0Fu : 0x07u);
    ++i;
    for (int k = 0; k < follow && i < text.size(); ++k, ++i)
      code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    // Below 256 a character is the byte of its code, as the writer once gave
    // the bytes 128 to 159; above, the engine's set places it or has none.
    char byte = static_cast<char>(code);
    if (code >= 256 && !EngineByteOf(code, byte)) {
      byte = '_';
      if (unheld != nullptr && *unheld == 0) *unheld = code;
    }
    out += byte;
  }
  return out;
}

const char *GetXmlAttribute(const char *name, const char **attributes) {
  if (attributes == nullptr) return nullptr;
  for (int i = 0; attributes[i] != nullptr; i += 2)
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  return nullptr;
}

bool ParseXmlBoolean(const char *name, const char **attributes, bool defaultValue) {
  const char *value = GetXmlAttribute(name, attributes);
  if (value == nullptr || *value == '\0') return defaultValue;
  auto prefixOf = [value](const char *word) {
    size_t n = std::strlen(value);
    return n <= std::strlen(word) && strncasecmp(value, word, n) == 0;
  };
  if (prefixOf("no") || std::strcmp(value, "0") == 0 || prefixOf("false")) return false;
  if (prefixOf("yes") || std::strcmp(value, "1") == 0 || prefixOf("true")) return true;
  return defaultValue;
}

bool MalformedXmlRead() { return gMalformedRead; }
void ForgetMalformedXmlRead() { gMalformedRead = false; }

void ReadXmlModel(IoChannel channel) {
  XmlDocumentReader reader(channel);
  reader.Parse();
}

}  // namespace vosk
