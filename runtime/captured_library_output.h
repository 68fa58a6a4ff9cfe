// captured_library_output.h - the bytes a library writes to a file it is
// given only the name of.
//
// A library that opens and writes a named file itself cannot be trusted to
// report every failure: a writer that keeps what fits in its buffer and
// ignores the failed flush at close answers success for a file a full disk
// left empty. So the library is not given a file on disk at all: it gets a
// name that leads into a pipe the engine drains meanwhile, which takes any
// amount of bytes with no disk space and no file-size limit. The engine then
// writes the bytes itself, checking every write (file_replacement.h).
#ifndef VOSK_RUNTIME_CAPTURED_LIBRARY_OUTPUT_H
#define VOSK_RUNTIME_CAPTURED_LIBRARY_OUTPUT_H

#include <cstdint>
#include <functional>
#include <string>

namespace vosk {

// Runs `write` with the name it is to write to and collects what it wrote
// there into `bytes`; `code` is its answer. False, with the system's code
// in `error`, when no such name could be made (the library was not called).
bool CaptureLibraryOutput(const std::function<int32_t(const char *)> &write, int32_t &code, std::string &bytes,
                          int &error);

}  // namespace vosk

#endif
