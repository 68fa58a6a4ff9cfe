// files_kept_by_modules.cpp - the files the modules of the open model are
// kept in, and the refusal of a save onto one of them.
#include "scripts/files_kept_by_modules.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/paths.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/statement_services.h"

namespace vosk {

namespace {

// Deeper than any module tree: a guard against a contents list that loops.
constexpr int kMaxModuleDepth = 64;

// The full path with "." and ".." folded and, when the folder exists, its
// symbolic links resolved: two spellings of a file not yet written compare
// equal.
std::string NormalizedPath(std::string_view path) {
  const std::string full = FullPathAgainst(EngineCurrentDirectory(), OsPath(path));
  // Only the folder is resolved, since the file itself may not exist yet. For "/a/b/m.qel" the cut
  // is 4 and the folder "/a/b"; for "/m.qel" the cut is 0 and the folder must be "/", not an empty
  // string.
  const size_t cut = full.find_last_of('/');
  if (cut == std::string::npos) return full;
  const std::string folder = cut == 0 ? std::string("/") : full.substr(0, cut);
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return full;
  std::string out(resolved);
  // The root already ends in a slash; adding another would make equal paths differ.
  if (out != "/") out += '/';
  return out + full.substr(cut + 1);
}

void CollectFileHolders(ObjectId module, std::vector<ObjectId> &out, int depth) {
  // The outermost module has depth 0, so modules down to depth 64 are still visited.
  if (module == 0 || depth > kMaxModuleDepth) return;
  // A module is added before those inside it, so holders come outermost first and ModuleKeptInFile
  // answers in that order.
  if (ClassInCategory(ObjectClass(module), kFamilyOwnFile)) out.push_back(module);
  // The inner modules are gathered first and descended into only once the walk over the contents
  // list has ended.
  std::vector<ObjectId> inner;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    if (ObjectById(id) != nullptr && ClassInCategory(ObjectClass(id), kFamilyModules)) inner.push_back(id);
    return false;
  });
  for (ObjectId id : inner) CollectFileHolders(id, out, depth + 1);
}

}  // namespace

bool NamesSameFile(std::string_view a, std::string_view b) {
  const std::string pathA = OsPath(a);
  const std::string pathB = OsPath(b);
  struct stat statA {};
  struct stat statB {};
  const bool existsA = stat(pathA.c_str(), &statA) == 0;
  const bool existsB = stat(pathB.c_str(), &statB) == 0;
  // Device and inode also match hard links and symbolic links to one file, which comparing paths
  // would miss.
  if (existsA && existsB) return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
  // A file that exists cannot be one that does not, so the spelling need not be compared.
  if (existsA != existsB) return false;
  return NormalizedPath(a) == NormalizedPath(b);
}

ObjectId ModuleKeptInFile(const FileSpec &target, const std::function<bool(ObjectId)> &mayWrite) {
  if (!FileSpecIsSet(target)) return 0;
  std::vector<ObjectId> holders;
  CollectFileHolders(TheStatementServices().openModelId(), holders, 0);
  const std::string targetPath(target.path.View());
  for (ObjectId module : holders) {
    // Accepted modules are passed over before their file is looked up, so a module can be saved
    // onto its own file.
    if (mayWrite(module)) continue;
    FileSpec own;
    ObjectFileSpec(module, own);
    // A module with no path set has no file to protect yet.
    if (FileSpecIsSet(own) && NamesSameFile(targetPath, own.path.View())) return module;
  }
  return 0;
}

bool RefuseFileOfAnotherModule(const FileSpec &target, const std::function<bool(ObjectId)> &mayWrite) {
  const ObjectId module = ModuleKeptInFile(target, mayWrite);
  if (module == 0) return false;
  const std::string path(target.path.View());
  const std::string name(ObjectClassAndName(module).View());
  ReportMessage2(kMessageSaveOntoModuleFile, path.c_str(), name.c_str(), MessageClass::CommandError);
  return true;
}

bool RefuseFileOfAnotherModule(const FileSpec &target, ObjectId module) {
  // Modules nested inside the saved one are not accepted either, so their files stay protected.
  return RefuseFileOfAnotherModule(target, [module](ObjectId id) { return id == module; });
}

}  // namespace vosk
