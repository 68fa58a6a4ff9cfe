// file_reference_records.cpp - building, reading and converting
// file-reference records, and where a module is saved.
#include "scripts/file_reference_records.h"

#include <functional>
#include <string>
#include <string_view>

#include "runtime/catalogue_addresses.h"
#include "runtime/file_table.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/paths.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/file_spec_services.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

// Field numbers of the newest generation.
constexpr int kFirstField = 1;
constexpr int kNameField = 2;
constexpr int kGenerationField = 3;
constexpr int kPlatformField = 4;
constexpr int kVolumeField = 5;
constexpr int kXmlField = 6;
// Where the path starts in each generation.
constexpr int kNewestPathField = 7;
constexpr int kGeneration2PathField = 6;
constexpr int kGeneration1PathField = 5;
// Generation 1 keeps the references in fields 2 and 3 and the name in 4.
constexpr int kOldVolumeField = 2;
constexpr int kOldDirectoryField = 3;
constexpr int kOldNameField = 4;
// A first number of -1 marks a record with no file to write.
constexpr int32_t kNoFileFirst = -1;
constexpr int32_t kMessageReadOnlyModuleFile = 41121;  // "%1%" = class and name, "%2%" = the file
constexpr int32_t kNoVolume = -1;

std::string Field(const PStr255 &record, int n) {
  PStr255 field;
  PStrCommaField(field, record, n);
  return std::string(field.View());
}

bool FieldNumber(const PStr255 &record, int n, int32_t &number) {
  PStr255 field;
  PStrCommaField(field, record, n);
  number = 0;
  return PStrToLong(field, number);
}

// Generation 1 has a number where the newer ones have the name.
bool IsGeneration1(const PStr255 &record) {
  int32_t ignored = 0;
  return FieldNumber(record, kOldVolumeField, ignored);
}

bool IsGeneration2(const PStr255 &record) { return Field(record, kGenerationField).starts_with('1'); }

// Fields from `first` on, joined with commas, up to the first empty field.
std::string JoinedPath(const PStr255 &record, int first) {
  std::string path;
  for (int n = first;; ++n) {
    std::string field = Field(record, n);
    if (field.empty()) break;
    if (n > first) path += ',';
    path += field;
  }
  return path;
}

bool IsSeparatorChar(char c) { return c == '\\' || c == '/'; }

int CountSeparators(std::string_view s) {
  int count = 0;
  for (char c : s) count += IsSeparatorChar(c) ? 1 : 0;
  return count;
}

void ReplaceAll(std::string &s, std::string_view from, std::string_view to) {
  if (from.empty()) return;  // an empty catalogue text names nothing to replace
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// The target's directory relative to the base directory: the common part is
// cut at the last separator both share, and a "..\" is put in front for each
// separator of the base past that point. A target with nothing in common
// keeps its whole directory and volume 0.
std::string RelativeDirectory(std::string_view baseDir, std::string_view targetDir, int32_t &volume) {
  size_t shorter = baseDir.size() < targetDir.size() ? baseDir.size() : targetDir.size();
  size_t common = 0;
  // Folders are compared as the file system names them, letter case
  // included: two folders whose names differ only in case are two folders
  // here, and a path made relative across them would name the wrong file
  // (read it, or write the module over it).
  for (size_t i = 0; i < shorter && baseDir[i] == targetDir[i]; ++i)
    if (IsSeparatorChar(baseDir[i]) && IsSeparatorChar(targetDir[i])) common = i + 1;
  std::string rest(targetDir.substr(common));
  if (targetDir.starts_with(baseDir)) return rest;
  if (common == 0) {
    volume = 0;
    return rest;
  }
  PStr255 step;
  ParentDirectoryStep(step);
  int steps = CountSeparators(baseDir) - CountSeparators(baseDir.substr(0, common));
  std::string prefix;
  for (int i = 0; i < steps; ++i) prefix.append(step.View());
  return prefix + rest;
}

// A record or path past 255 characters would be cut into the name of
// another file: it is refused with a command error instead.
bool FitsInRecord(std::string_view text, std::string_view shown) {
  if (text.size() <= static_cast<size_t>(kPStrMaxLength)) return true;
  ReportText(LoadListString(kPathTooLongLead) + std::string(shown), MessageClass::CommandError);
  return false;
}

// Records are written with '\\' and "..\\", the form files written
// elsewhere and earlier hold, whatever separator the host gave.
void UseRecordSeparators(std::string &path) {
  for (char &c : path)
    if (c == '/') c = PathSeparator();
}

bool BuildRecordAgainst(int32_t first, std::string_view nameText, const FileSpec &base, const FileSpec &target,
                        PStr255 &out) {
  int32_t volume = FileSpecIsSet(base) ? base.volumeRef : 0;
  PStr255 baseDir;
  FileSpecDirectory(base, baseDir);
  PStr255 targetDir;
  PStr255 fileName;
  SplitPath(target.path, targetDir, fileName);
  std::string relative = RelativeDirectory(baseDir.View(), targetDir.View(), volume);
  relative.append(fileName.View());
  UseRecordSeparators(relative);
  std::string record = std::to_string(first) + ',' + std::string(nameText) + ",2," +
                       std::to_string(PlatformCode) + ',' + std::to_string(first == 0 ? volume : 0) +
                       ',' + (FileSpecIsXml(target) ? '1' : '0') + ',' + relative;
  if (!FitsInRecord(record, relative)) return false;
  PStrAssign(out, record);
  return true;
}

bool BuildRecord(int32_t first, std::string_view nameText, const FileSpec &target, PStr255 &out) {
  FileSpec base;
  ContainingFileSpec(PStrFrom(nameText), base);
  return BuildRecordAgainst(first, nameText, base, target, out);
}

}  // namespace

void RelativeFileReference(int32_t first, const PStr255 &nameText, const FileSpec &target, Tex &out) {
  PStr255 record;
  out = BuildRecord(first, nameText.View(), target, record) ? TexFromPStr255(record) : Tex();
}

namespace {

// Deeper than any module tree: a guard against a parent chain that loops.
constexpr int kMaxHolderDepth = 64;

void ContainingFileSpecAt(const PStr255 &nameText, FileSpec &out, int depth);

// The record's FileSpec, a relative path taken in `folder` (the engine's
// current directory when empty).
void FileSpecFromPathIn(const PStr255 &record, std::string_view folder, FileSpec &out) {
  ClearFileSpec(out);
  PStr255 path;
  FileReferencePath(record, path);
  if (path.Length() == 0) return;
  if (IsAbsolutePath(path)) {
    out.path = path;
  } else {
    std::string relative(path.View());
    std::string marker = LoadListString(kPathMarker);
    if (!marker.empty() && relative.starts_with(marker)) relative.erase(0, marker.size());
    std::string full = FullPathAgainst(folder.empty() ? EngineCurrentDirectory() : std::string(folder), relative);
    if (!FitsInRecord(full, full)) return;
    PStrAssign(out.path, full);
  }
  SetFileSpecXml(out, FileReferenceIsXml(record));
}

// An object's own record read as a FileSpec: the path is relative to the
// folder of the file that holds the object's parent, so it is resolved
// there, whatever the current directory is.
void ObjectRecordFileSpec(ObjectId object, const PStr255 &record, FileSpec &out, int depth) {
  FileSpec base;
  if (depth < kMaxHolderDepth) {
    PStr255 name;
    InstalledFileSpecServices().objectClassAndName(object, name);
    ContainingFileSpecAt(name, base, depth + 1);
  }
  PStr255 folder;
  FileSpecDirectory(base, folder);
  FileSpecFromPathIn(record, FileSpecIsSet(base) ? folder.View() : std::string_view(), out);
}

void ContainingFileSpecAt(const PStr255 &nameText, FileSpec &out, int depth) {
  ClearFileSpec(out);
  const FileSpecServices &services = InstalledFileSpecServices();
  std::string_view name = nameText.View();
  size_t blank = name.find(' ');
  if (blank != std::string_view::npos) name.remove_prefix(blank + 1);
  ObjectId object = services.findObjectByName(name);
  ObjectId start = object == 0 ? services.currentModule() : services.parentModule(object);
  if (start == 0) return;
  ObjectId holder = services.documentHoldingModule(start);
  if (holder == 0) return;
  PStr255 record = services.fileReference(holder).ToPStr255();
  if (record.Length() == 0) return;
  ConvertOldFileReference(record);
  ObjectRecordFileSpec(holder, record, out, depth);
}

}  // namespace

void ContainingFileSpec(const PStr255 &nameText, FileSpec &out) { ContainingFileSpecAt(nameText, out, 0); }

namespace {

/* Whether the record's path is a full path: one made while the file that
** holds its object had no file yet (a model file read without a record of
** its own), which is the same wherever the file that names it lies. */
bool HasFullPath(const PStr255 &record) {
  PStr255 path;
  FileReferencePath(record, path);
  return IsAbsolutePath(path);
}

/* The record `stored`, relative to the folder of the file `base` gives and
** naming the file `target` gives, made relative to the file written at
** `writtenAs`. When no file can be told from it, the record stands; so does
** a record written into base's own folder, unless `absoluteToo` asks that
** a full path in it be made relative as well. Both are asked only when a
** file is written. */
Tex RecordForWrittenFile(const Tex &stored, const std::function<void(FileSpec &)> &base,
                         const std::function<void(const FileSpec &base, FileSpec &)> &target,
                         const FileSpec &writtenAs, bool absoluteToo) {
  PStr255 record = stored.ToPStr255();
  int32_t first = 0;
  if (!FileSpecIsSet(writtenAs) || record.Length() == 0 || !FieldNumber(record, kFirstField, first)) return stored;
  // A relative path is opened in the engine's current directory.
  FileSpec written = writtenAs;
  if (!IsAbsolutePath(written.path)) {
    const std::string full = FullPathAgainst(EngineCurrentDirectory(), written.path.View());
    if (full.size() > static_cast<size_t>(kPStrMaxLength)) return stored;
    PStrAssign(written.path, full);
  }
  FileSpec from;
  base(from);
  PStr255 baseDir, writtenDir;
  FileSpecDirectory(from, baseDir);
  FileSpecDirectory(written, writtenDir);
  if (FileSpecIsSet(from) && baseDir.View() == writtenDir.View() && !(absoluteToo && HasFullPath(record)))
    return stored;
  FileSpec named;
  target(from, named);
  if (!FileSpecIsSet(named)) return stored;
  SetFileSpecXml(named, FileReferenceIsXml(record));
  PStr255 rebuilt;
  ConvertOldFileReference(record);
  if (!BuildRecordAgainst(first, Field(record, kNameField), written, named, rebuilt)) return stored;
  return TexFromPStr255(rebuilt);
}

}  // namespace

Tex RelativeReferenceFromText(ObjectId object, const FileSpec &writtenAs) {
  return RecordForWrittenFile(
      InstalledFileSpecServices().fileReference(object),
      [&](FileSpec &out) {
        PStr255 name;
        InstalledFileSpecServices().objectClassAndName(object, name);
        ContainingFileSpec(name, out);
      },
      [&](const FileSpec &, FileSpec &out) { ObjectFileSpec(object, out); }, writtenAs, true);
}

Tex RecordReadFromFile(const Tex &stored, const PStr255 &readFrom, const FileSpec &writtenAs) {
  return RecordForWrittenFile(
      stored,
      [&](FileSpec &out) {
        ClearFileSpec(out);
        if (readFrom.Length() == 0) return;
        const std::string full = FullPathAgainst(EngineCurrentDirectory(), readFrom.View());
        if (full.size() <= static_cast<size_t>(kPStrMaxLength)) PStrAssign(out.path, full);
      },
      [&](const FileSpec &base, FileSpec &out) { FileSpecBeside(stored, base.path, out); }, writtenAs, false);
}

void ObjectFileSpec(ObjectId object, FileSpec &out) {
  ClearFileSpec(out);
  PStr255 record = InstalledFileSpecServices().fileReference(object).ToPStr255();
  if (record.Length() == 0) return;
  ConvertOldFileReference(record);
  ObjectRecordFileSpec(object, record, out, 0);
}

void FileReferencePath(const PStr255 &record, PStr255 &out) {
  PStr255 current = record;
  ConvertOldFileReference(current);
  std::string path = JoinedPath(current, IsGeneration2(current) ? kGeneration2PathField : kNewestPathField);
  // Read with this platform's separator, whichever form the record has, so
  // paths compare and a full path is known as one.
  for (char &c : path)
    if (c == '\\') c = '/';
  PStrAssign(out, path);
}

bool FileReferenceIsXml(const PStr255 &record) {
  if (IsGeneration2(record)) return false;
  return Field(record, kXmlField).starts_with('1');
}

void ConvertOldFileReference(PStr255 &record) {
  if (!IsGeneration1(record)) return;
  int32_t volume = 0;
  int32_t directory = 0;
  int32_t first = 0;
  FieldNumber(record, kOldVolumeField, volume);
  FieldNumber(record, kOldDirectoryField, directory);
  FieldNumber(record, kFirstField, first);
  if (volume == kNoVolume) directory = 0;
  FileSpec spec;
  MakeFileSpec(spec, PStrFrom(JoinedPath(record, kGeneration1PathField)), volume, directory);
  FileSpecVolume(spec, spec.volumeRef);
  spec.directoryRef = 0;
  // A record that cannot be rebuilt stays as it was (the error is reported).
  PStr255 rebuilt;
  if (BuildRecord(first, Field(record, kOldNameField), spec, rebuilt)) record = rebuilt;
}

void ConvertPlatformFileReference(PStr255 &record, int32_t platform) {
  bool generation2 = IsGeneration2(record);
  std::string path = JoinedPath(record, generation2 ? kGeneration2PathField : kNewestPathField);
  auto text = [](CatalogueItem item) { return LoadListString(item); };
  PStr255 parentStep;
  ParentDirectoryStep(parentStep);
  std::string step(parentStep.View());
  std::string separator(1, PathSeparator());
  switch (platform) {
    case 3:
      ReplaceAll(path, text(kPlatform3ParentStep), step);
      ReplaceAll(path, text(kPlatform3Separator), separator);
      break;
    case 2:
      ReplaceAll(path, text(kPlatform2ParentStep), step);
      ReplaceAll(path, text(kPlatform2Separator), separator);
      break;
    case 1: {
      std::string marker = text(kPathMarker);
      std::string parent = text(kParentStep);
      if (!marker.empty() && path.starts_with(marker)) path.erase(0, marker.size());
      // Leading parent steps become "..\" one after the other.
      for (size_t at = 0; !parent.empty() && path.compare(at, parent.size(), parent) == 0;
           at += step.size())
        path.replace(at, parent.size(), step);
      ReplaceAll(path, marker, separator);
      break;
    }
    default:
      break;
  }
  // The XML flag of the newest generation stays; its path follows it.
  std::string rebuilt = Field(record, kFirstField) + ',' + Field(record, kNameField) + ',' +
                        Field(record, kGenerationField) + ',' + std::to_string(PlatformCode) + ',' +
                        Field(record, kVolumeField) + ',';
  if (!generation2) rebuilt += Field(record, kXmlField) + ',';
  rebuilt += path;
  if (FitsInRecord(rebuilt, path)) PStrAssign(record, rebuilt);
}

namespace {

/* The record in the current generation and with this platform's path. */
PStr255 CurrentRecord(const Tex &record) {
  PStr255 current = record.ToPStr255();
  ConvertOldFileReference(current);
  int32_t platform = 0;
  if (!FieldNumber(current, kPlatformField, platform) || platform != PlatformCode)
    ConvertPlatformFileReference(current, platform);
  return current;
}

}  // namespace

void RefreshFileReference(const Tex &record, int32_t &first, FileSpec &spec, PStr255 &nameText) {
  const PStr255 current = CurrentRecord(record);
  FileSpecFromPath(0, current, spec);
  FieldNumber(current, kFirstField, first);
  PStrCommaField(nameText, current, kNameField);
}

void FileSpecFromPath(int32_t, const PStr255 &record, FileSpec &out) { FileSpecFromPathIn(record, {}, out); }

void FileSpecBeside(const Tex &record, const PStr255 &holderPath, FileSpec &out) {
  ClearFileSpec(out);
  if (holderPath.Length() == 0) return;
  PStr255 folder, name;
  SplitPath(holderPath, folder, name);
  const std::string full = FullPathAgainst(EngineCurrentDirectory(), folder.View());
  FileSpecFromPathIn(CurrentRecord(record), full, out);
}

bool ModuleFileSpec(ObjectId module, bool ask, bool copy, FileSpec &out) {
  ClearFileSpec(out);
  const FileSpecServices &services = InstalledFileSpecServices();
  PStr255 nameNow;
  services.objectClassAndName(module, nameNow);
  PStr255 record = services.fileReference(module).ToPStr255();
  ConvertOldFileReference(record);
  int32_t first = 0;
  bool hasFile = record.Length() != 0 && FieldNumber(record, kFirstField, first) && first != kNoFileFirst;
  if (hasFile && !ask && !copy) {
    ObjectRecordFileSpec(module, record, out, 0);
    // The path is absolute; a relative one is taken in the current directory.
    const bool readOnly = IsAbsolutePath(out.path) ? IsReadOnlyFile(std::string(out.path.View()).c_str())
                                                   : IsReadOnlyInCurrentDirectory(out);
    // Its file is there but may not be written: the system's refusal, said
    // with the file, not the statement's fault.
    if (readOnly) {
      ReportMessage2(kMessageReadOnlyModuleFile, std::string(nameNow.View()).c_str(), OsPath(out.path.View()).c_str(),
                     MessageClass::EvaluationError);
      ClearFileSpec(out);
      return false;
    }
  }
  // A save that writes nothing must not pass for a successful one.
  if (!hasFile || ask || copy || !FileSpecIsSet(out)) {
    ClearFileSpec(out);
    ReportText(LoadListString(kNoFileToWriteLead) + std::string(nameNow.View()), MessageClass::CommandError);
    return false;
  }
  if (nameNow.View() != Field(record, kNameField)) {
    Tex renewed;
    RelativeFileReference(first, nameNow, out, renewed);
    if (renewed.Length() == 0) {  // refused as too long, already reported
      ClearFileSpec(out);
      return false;
    }
    services.storeFileReference(module, renewed);
    // Only the model's own file is the model file: a linked module's file
    // kept as such would be where a later save writes the whole model.
    if (module == services.documentModel()) services.setModelFilePath(out);
  }
  return true;
}

void DefaultFileReference(ObjectId object, Tex &out) {
  PStr255 name;
  InstalledFileSpecServices().objectClassAndName(object, name);
  RelativeFileReference(0, name, LastOpenedFile(), out);
}

void AdoptFileReference(ObjectId object, const Tex &text) {
  if (text.Length() == 0) return;
  // A module defined inside the file being read is not that file's own
  // module: the file already belongs to the module that holds it. Taking
  // it would make the next save write this module over its holder's file,
  // so the record the file gives is kept as it stands.
  PStr255 name;
  InstalledFileSpecServices().objectClassAndName(object, name);
  FileSpec holder;
  ContainingFileSpec(name, holder);
  bool insideFileRead = FileSpecIsSet(holder) && FileSpecEquals(holder, LastOpenedFile());
  Tex record = text;
  if (!insideFileRead) DefaultFileReference(object, record);
  uint16_t quiet = QuietMode();
  SetQuietMode(1);
  InstalledFileSpecServices().storeFileReference(object, record);
  SetQuietMode(quiet);
}

}  // namespace vosk
