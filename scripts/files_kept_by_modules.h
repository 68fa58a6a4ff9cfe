// files_kept_by_modules.h - the files the modules of the open model are kept
// in, and the refusal of a save onto one of them.
//
// Every module of a file of its own (the model, a linked module, a linked
// library) is read from and saved to its file. A save that puts anything
// else in that file replaces the module's only copy on disk: the next open
// reads the wrong content, or loses the module, and a later save of the
// model writes references to a module that is no longer there. Such a save
// writes nothing.
#ifndef VOSK_SCRIPTS_FILES_KEPT_BY_MODULES_H
#define VOSK_SCRIPTS_FILES_KEPT_BY_MODULES_H

#include <functional>
#include <string_view>

#include "runtime/file_spec.h"
#include "vosk/shared_records.h"

namespace vosk {

// True when the two engine paths name one file: the same device and inode
// when both exist, otherwise the same full path (relative paths taken in the
// engine's current directory, "." and ".." folded, the folder's symbolic
// links resolved when it exists).
bool NamesSameFile(std::string_view a, std::string_view b);

// The first module of a file of its own in the open model (the model
// itself included) that `mayWrite` does not accept and whose file is
// `target`; 0 when there is none.
ObjectId ModuleKeptInFile(const FileSpec &target, const std::function<bool(ObjectId)> &mayWrite);

// Reports, as a command error naming the target and the module, a save
// whose target is the file of a module `mayWrite` does not accept, and
// answers true: such a save must write nothing.
bool RefuseFileOfAnotherModule(const FileSpec &target, const std::function<bool(ObjectId)> &mayWrite);
// The same for a save of `module` alone, which may write its own file only.
bool RefuseFileOfAnotherModule(const FileSpec &target, ObjectId module);

}  // namespace vosk

#endif  // VOSK_SCRIPTS_FILES_KEPT_BY_MODULES_H
