/*
** later_declarations.cpp - the names a model or module file declares on
** lines not read yet.
*/
#include "scripts/later_declarations.h"

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/name_text.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

bool StartsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool InName(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

/* The words of a statement that read another file: what it gives cannot be
** seen in this one. */
constexpr std::array<std::string_view, 6> kReadingWords = {"READ", "OPEN", "INCLUDE", "ADDMODULE", "LINKMODULE",
                                                          "LOAD"};

/* The statement word (upper case) that gives an object a new name. */
constexpr std::string_view kRenameWord = "RENAME";

/* Whether the word names a class: a line it begins declares an object. */
bool IsClassWord(std::string_view word) {
  const ObjectId named = FindObjectByName(HostNameText(word));
  return named != 0 && ObjectClass(named) == kClassClassObject;
}

/* The identifier at pos (blanks skipped), pos moved past it; empty when none. */
std::string_view NextName(std::string_view line, size_t &pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || !StartsName(line[pos])) return {};
  const size_t start = pos;
  while (pos < line.size() && InName(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace

std::string LookupFormOfName(std::string_view name) {
  std::string upper(name.substr(0, 20));
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

LaterDeclarations::LaterDeclarations(IoChannel channel) : channel_(channel) {
  const ChannelRecord &record = Channels().channels[channel];
  std::ifstream in;
  if (record.name) in.open(std::string(record.name->View()), std::ios::binary);
  if (!in) {
    unknown_ = true;
    return;
  }
  // A line "Class Name ..." declares Name. A line "Rename Old New" gives
  // an object that stands already the name New: a text naming New before
  // the Rename finds nothing, on every road alike; one after it means that
  // object, as typed, though the file declares New again further down.
  // Lines are counted as the reader counts them: LF, CR LF and a CR alone
  // each end one.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int32_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    ++number;
    size_t pos = 0;
    const std::string_view firstWord = NextName(line, pos);
    if (firstWord.empty()) continue;
    const std::string first = LookupFormOfName(firstWord);
    // One given no file reads none (a file asks no one for the name).
    const bool namesAFile = line.find_first_not_of(" \t", pos) != std::string_view::npos;
    for (std::string_view word : kReadingWords)
      if (first == word && namesAFile) lastRead_ = number;
    const std::string_view second = NextName(line, pos);
    if (!second.empty() && IsClassWord(firstWord)) firstDeclared_.emplace(LookupFormOfName(second), number);
    if (!second.empty() && first == kRenameWord) {
      const std::string_view renamed = NextName(line, pos);
      if (!renamed.empty()) firstRenamedTo_.emplace(LookupFormOfName(renamed), number);
    }
  }
}

bool LaterDeclarations::DeclaresLater(std::string_view name) const {
  if (unknown_) return true;
  const int32_t read = Channels().channels[channel_].physicalLine;
  if (lastRead_ > read) return true;
  // A name the file declared already means that object, also where the
  // file declares it again (the object stays); so does a name a Rename the
  // file read gave an object (a later declaration of it makes a new object
  // and renames that one, as typed).
  const std::string key = LookupFormOfName(name);
  const auto renamed = firstRenamedTo_.find(key);
  if (renamed != firstRenamedTo_.end() && renamed->second <= read) return false;
  const auto found = firstDeclared_.find(key);
  return found != firstDeclared_.end() && found->second > read;
}

}  // namespace vosk
