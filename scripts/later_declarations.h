/*
** later_declarations.h - the names a model or module file declares on lines
** not read yet.
**
** A model file's statements install their texts as they end, as a script's
** do, except a text that names an object the file declares further down:
** that name means the object the file gives, not one of the same name that
** stands already, so the text waits for the end of the read. The file is
** scanned once, as plain lines, when its first statement ends.
*/
#ifndef VOSK_SCRIPTS_LATER_DECLARATIONS_H
#define VOSK_SCRIPTS_LATER_DECLARATIONS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scripts/io_channels.h"

namespace vosk {

class LaterDeclarations {
 public:
  /* Scans the file the channel reads (its name as opened). */
  explicit LaterDeclarations(IoChannel channel);
  /* Whether the name (any case) is declared on a line after the ones the
  ** channel has read and on none of those (nor given by a Rename on one of
  ** those), or whether anything may be: a later line reads another file,
  ** or the file could not be scanned. */
  bool DeclaresLater(std::string_view name) const;

 private:
  IoChannel channel_;
  bool unknown_ = false;                                  // the file could not be scanned
  std::unordered_map<std::string, int32_t> firstDeclared_;  // upper-case name: its first line
  std::unordered_map<std::string, int32_t> firstRenamedTo_;  // upper-case name: first Rename giving it
  int32_t lastRead_ = 0;                                  // last line that reads another file
};

/* The upper-case lookup form of an identifier (its first 20 characters). */
std::string LookupFormOfName(std::string_view name);

}  // namespace vosk

#endif
