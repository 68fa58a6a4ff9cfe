// catalogue_addresses_files.h - the string-list catalogue addresses read by
// the file layer, the paths and the start-up model loader. Each (list, item)
// pair names one text of the installed string-list file.
#ifndef VOSK_RUNTIME_CATALOGUE_ADDRESSES_FILES_H
#define VOSK_RUNTIME_CATALOGUE_ADDRESSES_FILES_H

namespace vosk {

struct FileCatalogueItem {
  int list;
  int item;
};

// Path marker of file references written on another platform.
inline constexpr FileCatalogueItem kCatPathMarker{1027, 10};
// File name of the start-up model, read from the home directory.
inline constexpr FileCatalogueItem kCatStartupModelName{1028, 1};
// Follows the file name when the start-up model is missing.
inline constexpr FileCatalogueItem kCatStartupModelMissing{1028, 2};
// Before and after the path of a file that could not be opened.
inline constexpr FileCatalogueItem kCatOpenFailedBefore{1030, 6};
inline constexpr FileCatalogueItem kCatOpenFailedAfter{1030, 7};
// A file could not be written, deleted or replaced.
inline constexpr FileCatalogueItem kCatFileWriteFailed{1030, 8};

}  // namespace vosk

#endif
