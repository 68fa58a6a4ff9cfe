// result_writers.h - writers 1 to 3 of the model document: a model's
// objects with their computed values, as delimited text rows (writer 1) or
// as a spreadsheet file in the Symbolic Link (SYLK) record layout (writers
// 2 and 3).
//
// They reuse the module walk of the model-file writers; each object gives a
// row of its class, identifier, title, units, value and description, and a
// value over indexes becomes a table of rows below it. System variable 41
// is 2 while they write, so plain numbers print in exponent style.
#ifndef VOSK_SCRIPTS_RESULT_WRITERS_H
#define VOSK_SCRIPTS_RESULT_WRITERS_H

#include <cstdint>

#include "runtime/tex.h"
#include "scripts/document_writers.h"

namespace vosk {

// The cell primitives and value walks the two formats share.
class ResultWriterBase : public WalkingDocumentWriter {
 public:
  int32_t SaveMode() override { return 2; }
  void WriteLinkedModule(ObjectId module) override { WriteModule(module); }

  virtual void NextCell() = 0;
  virtual void NextRow() = 0;
  // kind 0 a number, 1 a text.
  virtual void WriteTextCell(const Tex &text, int32_t kind) = 0;
  virtual void WriteNameCell(ObjectId object) = 0;

  void WriteValueRows(const Value &value, int32_t depth, int32_t indent);
  void WriteIndexRow(const Value &value, int32_t indent);
  void WriteValueTable(ObjectId object, const Value &value, int32_t indent);

 protected:
  // A value's text form as a cell, then NextCell.
  void WriteValueCell(const Value &value);
  void Cells(int32_t n);
};

class ResultWriter : public ResultWriterBase {
 public:
  void BeginFile() override;
  void BeginModule(ObjectId module) override;
  void WriteAttributes(ObjectId object) override;
  void EndObject() override;
  void NextCell() override;
  void NextRow() override;
  void WriteTextCell(const Tex &text, int32_t kind) override;
  void WriteNameCell(ObjectId object) override;
};

class ResultTableWriter : public ResultWriterBase {
 public:
  void BeginFile() override;
  void BeginModule(ObjectId module) override;
  void WriteAttributes(ObjectId object) override;
  void EndObject() override;
  void EndFile() override;
  void NextCell() override;
  void NextRow() override;
  void WriteTextCell(const Tex &text, int32_t kind) override;
  void WriteNameCell(ObjectId object) override;
  void WriteCellPosition();
};

// The same records as writer 2.
class ResultTableWriterB : public ResultTableWriter {};

// Writes a text's characters up to its last non-blank, with line feeds and
// tabs as blanks.
void WriteCellText(const Tex &text);
// The last record's row and column are engine-wide; a full reset clears them.
void ResetResultTablePositions();

}  // namespace vosk

#endif
