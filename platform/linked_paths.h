// linked_paths.h - following a path's symbolic links to the file they name,
// for writers that replace a file by renaming a new one over it: the rename
// must land on the file a link names, never on the link.
#ifndef VOSK_PLATFORM_LINKED_PATHS_H
#define VOSK_PLATFORM_LINKED_PATHS_H

#include <string>

namespace vosk::platform {

// The path with its last component's symbolic links followed, as the
// system's own lookup would (at most 40 of them); the path itself when it
// is no link. The answer may name a file that does not exist yet (the
// target of a dangling link). `loop` is set when the path is still a link
// after the last hop (a loop, or a chain longer than the system follows).
std::string FollowLinks(const std::string &path, bool &loop);

}  // namespace vosk::platform

#endif
