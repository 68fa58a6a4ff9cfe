// file_specs.cpp - FileSpec operations.
#include "scripts/file_specs.h"

#include <cctype>
#include <string_view>

#include "runtime/file_table.h"
#include "runtime/paths.h"

namespace vosk {

// Fills, copies, compares and queries FileSpec values, field by field or whole. The setters store
// what they are given without touching the disk; the existence test and the temporary name go to
// the runtime's file functions. One case-blind suffix test serves both the choice of the XML flag
// and the recognition of model file names, so the two agree on which names count.
void ClearFileSpec(FileSpec &spec) { spec = FileSpec{}; }

void MakeFileSpec(FileSpec &spec, const PStr255 &path, int32_t volume, int32_t directory) {
  spec.path = path;
  spec.volumeRef = volume;
  spec.directoryRef = directory;
  spec.isXml = 0;
}

void CopyFileSpec(const FileSpec &source, FileSpec &destination) { destination = source; }

void SetFileSpecName(FileSpec &spec, const PStr255 &path) { spec.path = path; }
void SetFileSpecVolume(FileSpec &spec, int32_t volume) { spec.volumeRef = volume; }
void SetFileSpecDirectory(FileSpec &spec, int32_t directory) { spec.directoryRef = directory; }

bool SetFileSpecXml(FileSpec &spec, bool xml) {
  spec.isXml = xml ? 1 : 0;
  return xml;
}

namespace {

constexpr std::string_view kXmlModelSuffix = ".xml";
constexpr std::string_view kTextModelSuffix = ".qel";

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  // Without this check the subtraction below would wrap around for a short name. "Model.XML" has 9
  // characters and the suffix 4, so 5 are dropped and ".XML" is compared.
  if (name.size() < suffix.size()) return false;
  name.remove_prefix(name.size() - suffix.size());
  // Only the name is lowered, so a suffix passed in must be lower case already. The cast keeps
  // bytes above 127 from reaching tolower as negative values, which is undefined.
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != suffix[i]) return false;
  return true;
}

}  // namespace

void SetFileSpecXmlByName(FileSpec &spec) {
  const std::string_view name = spec.path.View();
  if (EndsWithIgnoringCase(name, kXmlModelSuffix)) SetFileSpecXml(spec, true);
  else if (EndsWithIgnoringCase(name, kTextModelSuffix)) SetFileSpecXml(spec, false);
}

bool NamesModelFile(std::string_view name) {
  return EndsWithIgnoringCase(name, kTextModelSuffix) || EndsWithIgnoringCase(name, kXmlModelSuffix);
}

bool FileSpecIsSet(const FileSpec &spec) { return spec.path.Length() != 0; }
bool FileSpecIsXml(const FileSpec &spec) { return spec.isXml != 0; }

void FileSpecName(const FileSpec &spec, PStr255 &path) { path = spec.path; }
void GetFileSpecVolumeRef(const FileSpec &spec, int32_t &volume) { volume = spec.volumeRef; }
void GetFileSpecDirectoryRef(const FileSpec &spec, int32_t &directory) { directory = spec.directoryRef; }

void GetFileSpecParts(const FileSpec &spec, PStr255 &path, int32_t &volume, int32_t &directory) {
  path = spec.path;
  volume = spec.volumeRef;
  directory = spec.directoryRef;
}

bool FileSpecEquals(const FileSpec &a, const FileSpec &b) {
  // The XML flag is left out too: specs differing only in format are equal.
  return a.path.View() == b.path.View() && a.volumeRef == b.volumeRef;
}

// The directory reference takes no part in the lookup.
bool FileSpecExists(const FileSpec &spec) { return FileExists(spec.path, spec.volumeRef); }
bool FileSpecExists(int32_t, const FileSpec &spec) { return FileSpecExists(spec); }

void MakeTempPathFor(PStr255 &path) { MakeTempFileName(path); }

}  // namespace vosk
