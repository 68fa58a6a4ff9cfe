// document_writers.h - the walk over a module tree that every model-file
// writer shares.
//
// A DocumentWriter turns a module, its contents and each object's
// attributes into output on the current output channel, calling one
// operation per step. The base walk decides what is written: the contents
// of a module in list order (objects with a file of their own handed to
// WriteLinkedModule, other module-like objects walked recursively), and of
// each object the attributes 11-14, 21-24 and 30-98 without 91 (and without
// 35 and 36 for an object with a file of its own, whose file-referring lines
// carry them), then the computed results when system variable 54 asks for
// them. Subclasses fill in the form of each step.
#ifndef VOSK_SCRIPTS_DOCUMENT_WRITERS_H
#define VOSK_SCRIPTS_DOCUMENT_WRITERS_H

#include <cstdint>
#include <functional>

#include "objects/attribute_output.h"
#include "runtime/id_sets.h"
#include "runtime/oid_list.h"
#include "scripts/model_document.h"
#include "vosk/shared_records.h"

namespace vosk {

// The attributes a model file writes of an object: 11-14, 21-24, 30-98
// without 91; without 35 and 36 when fileHolder is set.
IdSet288 SavedAttributeSet(bool fileHolder);

// True when the object has a file of its own (a model, linked module,
// linked library or class 16).
bool HasFileOfItsOwn(ObjectId object);
// A file saved while a script file is read (its own Save statement) holds
// what a save after the read holds: a user function whose parameter
// declaration waits for the read's end has it installed before its
// attributes are written, so its derived parameter names are written too.
void InstallDeclarationWaitingForRead(ObjectId object);

// Calls visit for each object of the list that exists, in list order. The
// ids are taken first, so visit may change the list.
void ForEachLiveObject(const OidList &list, const std::function<void(ObjectId)> &visit);

class WalkingDocumentWriter : public DocumentWriter {
 public:
  int32_t SaveMode() override { return 1; }
  void BeginFile() override {}
  void WriteModelSettings() override {}
  void WriteModelExtras() override {}
  void EndFile() override {}
  // BeginModule, WriteContents and EndModule of the module.
  void WriteModule(ObjectId module) override;

  virtual void BeginModule(ObjectId module) { WriteObject(module); }
  virtual void WriteContents(ObjectId module);
  virtual void EndModule(ObjectId) {}
  virtual void WriteLinkedModule(ObjectId) {}
  // The host hears of the object; unless aborted BeginObject, the
  // attributes and EndObject follow.
  virtual void WriteObject(ObjectId object);
  virtual void BeginObject(ObjectId) {}
  virtual void WriteAttributes(ObjectId object);
  virtual void EndObject() {}
  virtual void WriteAttribute(ObjectId, int32_t) {}
  virtual void WriteByteBlockAttribute(ObjectId, int32_t) {}
};

}  // namespace vosk

#endif
