/*
** definition_sources.h - the file and line a definition text was read from.
**
** A definition read from a file is parsed when it is first needed, often
** long after the file was read, or while another file is being read. Its
** reports then name the place the text came from: the scripts layer notes
** the place when it sets the text, and the parse of that text names the
** object, so that the message location is that place instead of the line
** being read at the moment.
**
** A noted place holds for the text it was noted with: once the object's
** text is another (typed, or set through the host), the place is not used.
*/
#ifndef VOSK_RUNTIME_DEFINITION_SOURCES_H
#define VOSK_RUNTIME_DEFINITION_SOURCES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "vosk/shared_records.h"

namespace vosk {

void NoteDefinitionSource(ObjectId object, std::string_view file, int32_t line, std::string_view text);
/* The object's text was given again, from no file: its noted place, if
** any, holds no more (even for the same text). */
void ForgetDefinitionSource(ObjectId object);
/* Forgets every noted place (engine start and end). */
void ForgetDefinitionSources();

/* While alive, the messages of the parse of the object's text are located
** at the place noted for that text, when there is one. Scopes nest. */
class DefinitionSourceScope {
 public:
  DefinitionSourceScope(ObjectId object, std::string_view text);
  ~DefinitionSourceScope();
  DefinitionSourceScope(const DefinitionSourceScope &) = delete;
  DefinitionSourceScope &operator=(const DefinitionSourceScope &) = delete;

 private:
  std::string previous_;
};

/* The location text of the definition being parsed (the line lead, the
** line, the file lead and the file), or empty when none applies. */
const std::string &ParsedDefinitionLocation();

}  // namespace vosk

#endif  // VOSK_RUNTIME_DEFINITION_SOURCES_H
