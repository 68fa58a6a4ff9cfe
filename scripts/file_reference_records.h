// file_reference_records.h - file-reference records: the text form of a
// file's location that a model keeps in attribute 51 of each object with a
// file of its own (the model, linked modules, linked libraries).
//
// A record is a string of comma-separated fields whose path is relative to
// the file that holds the object's parent, so a model and its linked files
// move together. Three generations exist; this engine writes the newest:
//
//   generation 3: first, class-and-name, "2", platform, volume, xml, path...
//   generation 2: first, class-and-name, "1", platform, volume, path...
//   generation 1: first, volume, directory, class-and-name, path...
//
// The path may itself hold commas: it is every field from its first one on,
// joined again with commas, up to the first empty field.
#ifndef VOSK_SCRIPTS_FILE_REFERENCE_RECORDS_H
#define VOSK_SCRIPTS_FILE_REFERENCE_RECORDS_H

#include <cstdint>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// The newest record for target, relative to the file that holds the object
// named by nameText (a class name, a blank and an identifier). Records are
// written with '\' and "..\" whatever separator the target's path has ('/'
// is read as well). A record that would pass 255 characters is refused with
// a command error: out is then empty.
void RelativeFileReference(int32_t first, const PStr255 &nameText, const FileSpec &target, Tex &out);
// The file that holds the named object's parent module (the current module
// when no object has that name); empty when it has none. A relative record
// is resolved in the folder of the file that holds its own object's parent.
void ContainingFileSpec(const PStr255 &nameText, FileSpec &out);
// The file the object's own record names, resolved in the folder its record
// is relative to; empty when the object has no record.
void ObjectFileSpec(ObjectId object, FileSpec &out);
// The object's record as a file written at `written` names the same file:
// relative to that file's folder. A file written where the record's own
// base lies (or an object whose file cannot be found from its record) keeps
// the record as stored.
Tex RelativeReferenceFromText(ObjectId object, const FileSpec &written);
// The same for a record read in the file at `readFrom` and kept as read (a
// reference to a linked file that was not found): relative to that file.
Tex RecordReadFromFile(const Tex &stored, const PStr255 &readFrom, const FileSpec &written);
// The record's path fields joined with commas, with '/' for either separator.
void FileReferencePath(const PStr255 &record, PStr255 &out);
bool FileReferenceIsXml(const PStr255 &record);
// Rewrites a generation-1 record as a generation-3 one; other records stay.
void ConvertOldFileReference(PStr255 &record);
// Rewrites a record written on another platform (its platform field) with
// this platform's separators.
void ConvertPlatformFileReference(PStr255 &record, int32_t platform);
// Reads a record of any generation or platform into its parts.
void RefreshFileReference(const Tex &record, int32_t &first, FileSpec &spec, PStr255 &nameText);
// The FileSpec a record names: its path made absolute against the engine's
// current directory when relative, references 0, the record's XML flag.
void FileSpecFromPath(int32_t ignored, const PStr255 &record, FileSpec &out);
// The FileSpec a record names with its relative path taken in the folder
// of the file at holderPath (the file that holds the record), after the
// conversions of RefreshFileReference; empty when holderPath is.
void FileSpecBeside(const Tex &record, const PStr255 &holderPath, FileSpec &out);
// The file a module is saved to. When there is none to write (no record, a
// first number of -1, asked for a choice or a copy, or a file that is
// read-only) a command error names the module and the answer is false. A
// module renamed since its record was made gets a new record.
bool ModuleFileSpec(ObjectId module, bool ask, bool copy, FileSpec &out);
// The record of the file most recently opened, relative to the file that
// holds the object.
void DefaultFileReference(ObjectId object, Tex &out);
// Called when a file being read sets attribute 51: where the file was
// actually found wins over the stored text, unless the object lies inside
// the module whose file is being read (then the text is kept). An empty
// text changes nothing.
void AdoptFileReference(ObjectId object, const Tex &text);

}  // namespace vosk

#endif
