// shared_object_file.h - whether a file is a complete shared object that
// this process could map, checked before the loader is given it.
//
// The loader maps a library's segments as its headers describe them and
// touches them at once; a segment past the end of a truncated file faults
// the whole process (SIGBUS) instead of failing the load. The check reads
// the headers through a descriptor opened without blocking and looked at
// with fstat, so a named pipe, a device or a folder in the library's place
// is refused without waiting on it.
#ifndef VOSK_PLATFORM_SHARED_OBJECT_FILE_H
#define VOSK_PLATFORM_SHARED_OBJECT_FILE_H

#include <string>

namespace vosk::platform {

// True when the file at `path` is a regular file holding a shared object of
// this process's class, byte order and machine whose program headers and
// segments all lie inside the file. Otherwise false, with `why` saying
// what is wrong in a few words.
bool IsCompleteSharedObject(const std::string &path, std::string &why);

}  // namespace vosk::platform

#endif
