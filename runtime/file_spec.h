// file_spec.h - the FileSpec record: which file a file operation
// names. The file layer reads its path and volume reference; the operations
// that build, copy and compare FileSpecs live with the file-reference
// code of the script layer.
#ifndef VOSK_RUNTIME_FILE_SPEC_H
#define VOSK_RUNTIME_FILE_SPEC_H

#include <cstdint>

#include "runtime/pstr255.h"

namespace vosk {

struct FileSpec {
  PStr255 path;           // as the user or the model file gave it; may use '\'
  int32_t volumeRef = 0;  // kept for the record; unused on this platform
  int32_t directoryRef = 0;
  uint8_t isXml = 0;
};

}  // namespace vosk

#endif
