/*
** definition_sources.cpp - the noted places of definition texts, and the
** location of the one being parsed.
*/
#include "runtime/definition_sources.h"

#include <unordered_map>

#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

struct Source {
  std::string location;  // the message location: line lead, line, file lead, file
  std::string text;      // the definition text the place holds for
};

std::unordered_map<ObjectId, Source> &Sources() {
  static std::unordered_map<ObjectId, Source> sources;
  return sources;
}

std::string gCurrentLocation;

}  // namespace

void NoteDefinitionSource(ObjectId object, std::string_view file, int32_t line, std::string_view text) {
  std::string location = LoadListString(kInputLineLead);
  location += std::to_string(line);
  location += LoadListString(kDefinitionSourceFileLead);
  location += file;
  Sources()[object] = Source{std::move(location), std::string(text)};
}

void ForgetDefinitionSource(ObjectId object) { Sources().erase(object); }

void ForgetDefinitionSources() {
  Sources().clear();
  gCurrentLocation.clear();
}

DefinitionSourceScope::DefinitionSourceScope(ObjectId object, std::string_view text) : previous_(gCurrentLocation) {
  const auto found = Sources().find(object);
  if (found != Sources().end() && found->second.text == text) gCurrentLocation = found->second.location;
  else gCurrentLocation.clear();
}

DefinitionSourceScope::~DefinitionSourceScope() { gCurrentLocation = previous_; }

const std::string &ParsedDefinitionLocation() { return gCurrentLocation; }

}  // namespace vosk
