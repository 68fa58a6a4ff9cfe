// text_model_writer.h - the text model file: a script that the statement
// dispatcher reads back into the same module tree.
//
// Layout: the header lines, the changed system variables (model file
// only), attribute declarations and askattribute lines, then one block per
// module: "<class> <identifier>" (a function's parameter text follows the
// identifier directly), one "<attribute>: <value>" line per saved
// attribute, an empty line, the contents, "<close word> <identifier>" and an
// empty line. A linked module inside is only its reference line and the
// qualified lines of attributes 35 and 36; its contents live in its file.
// A text the plain line would not give back unchanged is written in the
// exact form, after a version statement that says the file holds such
// texts, before the first object or include line needing it
// (scripts/exact_text_form.h).
#ifndef VOSK_SCRIPTS_TEXT_MODEL_WRITER_H
#define VOSK_SCRIPTS_TEXT_MODEL_WRITER_H

#include <functional>
#include <string_view>

#include "scripts/document_writers.h"

namespace vosk {

class TextModelWriter : public WalkingDocumentWriter {
 public:
  void BeginFile() override;
  void WriteModelSettings() override;
  void WriteModelExtras() override;
  // The contents, then the include lines the module keeps for linked
  // files that were not found.
  void WriteContents(ObjectId module) override;
  void EndModule(ObjectId module) override;
  void WriteLinkedModule(ObjectId module) override;
  void BeginObject(ObjectId object) override;
  void EndObject() override;
  void WriteAttribute(ObjectId object, int32_t n) override;
  void WriteByteBlockAttribute(ObjectId object, int32_t n) override;

  // The value as definition text.
  virtual void WriteAttributeValue(ObjectId object, int32_t n);
  // "<attribute> <identifier>: <value>".
  virtual void WriteQualifiedAttribute(ObjectId object, int32_t n);
  // The include lines a module keeps for linked modules another module
  // holds, then for linked files that were not found.
  void WriteUnresolvedLinks(ObjectId module);

 private:
  // The value of an attribute line: a text the plain form would not give
  // back unchanged in the exact form (scripts/exact_text_form.h), anything
  // else as WriteAttributeValue writes it.
  void WriteAttributeLineValue(ObjectId object, int32_t n);
  // A text in its plain form (writePlain) or the exact form.
  void WriteText(std::string_view text, const std::function<void()> &writePlain);
  // The version statement that lets the file hold exact texts, once.
  void DeclareExactTexts();

  // The file being written holds exact texts from here on.
  bool exactDeclared_ = false;
  // The object whose block is being written (0 between blocks).
  ObjectId object_ = 0;
};

// The line that refers to a linked module's file from the file being
// written: the include word and the module's file-reference record (two
// single quotes when it has none), then an empty line.
void WriteLinkedModuleLine(ObjectId module);

// The include line and the qualified lines of a linked module, as the text
// model writer writes them inside the module that holds it; the save
// statement's listing writes them in the same place.
void WriteLinkedModuleReference(ObjectId module);

// The include lines a module keeps for linked modules another module holds
// (each as that module's reference), then for linked files that were not
// found when it was read, each with the qualified lines read with it; the
// save statement's listing writes them in the same place.
void WriteUnresolvedLinkLines(ObjectId module);

// The writers of the model document: the text model writer in slot 0.
void InstallModelFileWriters();

}  // namespace vosk

#endif
