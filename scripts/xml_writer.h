// xml_writer.h - the writer of XML model files.
//
// One writer exists while channel 14 is open for XML output. It keeps a
// stack of open elements, writes the declaration before the first element,
// indents each element one blank per enclosing element and escapes text.
// An element with attributes only is one line ending in "/>"; text after
// children starts on a new, unindented line. Misuse (an attribute after a
// body or a child, a close naming another element, anything without an
// open element) throws and leaves the stack as it was.
//
// Output goes to the current output channel; line ends are CR LF.
#ifndef VOSK_SCRIPTS_XML_WRITER_H
#define VOSK_SCRIPTS_XML_WRITER_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/exceptions.h"
#include "runtime/id_sets.h"
#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "scripts/unresolved_links.h"
#include "vosk/shared_records.h"

namespace vosk {

// Writes text with the markup characters as entities and every byte outside
// letters, digits, blank, CR, LF and "-'()+,./:=?;!*#@$_%" as "&#xHH;".
void XmlEscape(std::string_view text);
// False when the text holds a control character other than TAB, LF and CR,
// which no XML 1.0 file can carry. A text attribute takes the exact form
// instead; a value in its printed form or a file-reference record holding
// one is refused, and the save fails with a message naming the object and
// the attribute.
bool XmlCarries(std::string_view text);

class XMLWriter {
 public:
  class xException : public xQuorvelException {
   public:
    const char *what() const noexcept override { return "XMLWriter::xException"; }
  };
  class xTagDoesNotMatch : public xException {
   public:
    xTagDoesNotMatch(const NameText &open, const NameText &given) : open(open), given(given) {}
    const char *what() const noexcept override { return "XMLWriter::xTagDoesNotMatch"; }
    NameText open;
    NameText given;
  };
  class xNoOpenTag : public xException {
   public:
    const char *what() const noexcept override { return "XMLWriter::xNoOpenTag"; }
  };
  class xAlreadyHasBody : public xException {
   public:
    const char *what() const noexcept override { return "XMLWriter::xAlreadyHasBody"; }
  };

  XMLWriter();
  ~XMLWriter();
  XMLWriter(const XMLWriter &) = delete;
  XMLWriter &operator=(const XMLWriter &) = delete;

  void OpenTag(const char *name);
  void OpenNameTag(const NameText &name);
  void CloseTag(const NameText &name);
  void CloseTag(const char *name);
  void CloseCurrentTag();
  bool HasOpenTag() const { return open_ != nullptr; }

  void AttributeRaw(const char *name, std::string_view value);
  void Attribute(const char *name, std::string_view value);
  // The name with every character after the first in lower case.
  void NameAttribute(const char *name, const NameText &value);
  // The object's identifier as displayed, unescaped.
  void ObjectAttribute(const char *name, ObjectId object);
  void Body(std::string_view text);
  // An attribute element's text as its body, in the exact form (marked by
  // the element's attribute exact="1") when the plain body would not read
  // back unchanged; trimsTrailing tells whether the plain body drops
  // trailing blanks and tabs.
  void TextBody(std::string_view text, bool trimsTrailing);
  void NumberBody(double value);

  // One object element with its attribute elements and, for a module, its
  // contents; an object with a file of its own, unless top, becomes an
  // include element referring to that file.
  void WriteObject(ObjectId object, bool top);
  void WriteAttributeElement(ObjectId object, int32_t n, const Value &value);

 private:
  struct OpenTagRecord {
    NameText name;
    bool hasBody = false;
    bool hasChildren = false;
    std::unique_ptr<OpenTagRecord> next;
  };
  OpenTagRecord &Innermost(bool forAttribute);
  void WriteAttributeStart(const char *name);
  void WriteInclude(ObjectId object);
  // The include element of a record; the two attribute elements hold the
  // object's texts, or for object 0 the texts kept with the record.
  void WriteIncludeElement(const Tex &record, ObjectId object, const std::vector<LinkText> *kept = nullptr);

  std::unique_ptr<OpenTagRecord> open_;
  int32_t depth_ = 0;
  bool declared_ = false;
  IdSet288 attributes_{};
};

// The writer of the open XML channel, or null.
XMLWriter *TheXmlWriter();
void CreateXmlWriter();
// Closes the innermost element (the root, when a file is closed) and ends
// the writer.
void CloseXmlWriter();

}  // namespace vosk

#endif
