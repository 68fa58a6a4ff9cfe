// program_search.h - finding the file a program name stands for.
//
// A name with a directory part (it holds '/') is taken against a base
// directory when it is relative, and is not searched for. A bare name is
// looked for in the directories of PATH in order, as execvp does, but
// never in the current directory: empty and relative PATH entries are
// skipped, and without PATH the list is /bin:/usr/bin. No extension is
// added. The answer is only a path: whether the file can be started shows
// when it is started.
#ifndef VOSK_PLATFORM_PROGRAM_SEARCH_H
#define VOSK_PLATFORM_PROGRAM_SEARCH_H

#include <string>
#include <string_view>

namespace vosk::platform {

// The path to start for `name` ('/' separated) into `path`; answers 0, or
// the errno of the failure: ENOENT when no file of that name was found
// (also for an empty name), EACCES when the only ones found may not be
// executed. searchPath is the value of PATH, or null when it is unset.
int FindProgram(std::string_view name, std::string_view baseDirectory, const char *searchPath,
                std::string &path);

}  // namespace vosk::platform

#endif  // VOSK_PLATFORM_PROGRAM_SEARCH_H
