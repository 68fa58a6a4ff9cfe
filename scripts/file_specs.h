// file_specs.h - operations on FileSpec, the record that names a file the
// engine reads or writes (see runtime/file_spec.h for its fields).
//
// A FileSpec is a plain value: copied whole, owned by whoever holds it. A
// spec with an empty path names no file.
#ifndef VOSK_SCRIPTS_FILE_SPECS_H
#define VOSK_SCRIPTS_FILE_SPECS_H

#include <cstdint>
#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"

namespace vosk {

void ClearFileSpec(FileSpec &spec);
// Sets path and references; the XML flag becomes false.
void MakeFileSpec(FileSpec &spec, const PStr255 &path, int32_t volume, int32_t directory);
void CopyFileSpec(const FileSpec &source, FileSpec &destination);
void SetFileSpecName(FileSpec &spec, const PStr255 &path);
void SetFileSpecVolume(FileSpec &spec, int32_t volume);
void SetFileSpecDirectory(FileSpec &spec, int32_t directory);
// Sets the XML flag and answers it.
bool SetFileSpecXml(FileSpec &spec, bool xml);
// A name ending in ".xml" says the XML model format, one ending in ".qel"
// the text format (letter case aside): the flag becomes what the name says,
// so that a file named for one format never holds the other. Any other name
// leaves the flag as it was.
void SetFileSpecXmlByName(FileSpec &spec);
// True when the name ends in a model file's suffix (text or XML).
bool NamesModelFile(std::string_view name);
bool FileSpecIsSet(const FileSpec &spec);
bool FileSpecIsXml(const FileSpec &spec);
void FileSpecName(const FileSpec &spec, PStr255 &path);
void GetFileSpecVolumeRef(const FileSpec &spec, int32_t &volume);
void GetFileSpecDirectoryRef(const FileSpec &spec, int32_t &directory);
void GetFileSpecParts(const FileSpec &spec, PStr255 &path, int32_t &volume, int32_t &directory);
// Paths equal byte for byte (case counts) and volumes equal; directory
// references are not compared.
bool FileSpecEquals(const FileSpec &a, const FileSpec &b);
// A file with the FileSpec's path exists. The second form ignores its first
// argument.
bool FileSpecExists(const FileSpec &spec);
bool FileSpecExists(int32_t ignored, const FileSpec &spec);
// Replaces the path by a free temporary name beside it.
void MakeTempPathFor(PStr255 &path);

}  // namespace vosk

#endif
