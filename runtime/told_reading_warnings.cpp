/*
** told_reading_warnings.cpp - which stored texts had their reading warnings
** told, and the lexer's switch to leave them out.
*/
#include "runtime/told_reading_warnings.h"

#include <map>
#include <string>
#include <utility>

namespace vosk {
namespace {

/* (object, text attribute) -> the text whose warnings were told. */
std::map<std::pair<ObjectId, int32_t>, std::string> gTold;
bool gQuiet = false;
int32_t gMet = 0;

}  // namespace

bool ReadingWarningsTold(ObjectId object, int32_t attribute, std::string_view text) {
  const auto found = gTold.find({object, attribute});
  return found != gTold.end() && found->second == text;
}

void NoteReadingWarningsTold(ObjectId object, int32_t attribute, std::string_view text) {
  gTold[{object, attribute}] = std::string(text);
}

void ForgetReadingWarningsTold(ObjectId object, int32_t attribute) {
  if (attribute >= 0) {
    gTold.erase({object, attribute});
    return;
  }
  gTold.erase(gTold.lower_bound({object, INT32_MIN}), gTold.upper_bound({object, INT32_MAX}));
}

ReadingWarningsNotes ReadingWarningsNotesOf(ObjectId object) {
  ReadingWarningsNotes notes;
  for (auto it = gTold.lower_bound({object, INT32_MIN}); it != gTold.end() && it->first.first == object; ++it)
    notes.emplace(it->first.second, it->second);
  return notes;
}

void ForgetReadingWarningsNotedSince(ObjectId object, const ReadingWarningsNotes &before) {
  for (auto it = gTold.lower_bound({object, INT32_MIN}); it != gTold.end() && it->first.first == object;) {
    const auto kept = before.find(it->first.second);
    if (kept != before.end() && kept->second == it->second)
      ++it;
    else
      it = gTold.erase(it);
  }
}

void ForgetAllReadingWarningsTold() { gTold.clear(); }

// Each read decides for its own text: a text read inside another's read (an
// index its install computes) tells its warnings unless it was told itself.
ReadingWarningsQuiet::ReadingWarningsQuiet(bool quiet) : saved_(gQuiet) { gQuiet = quiet; }
ReadingWarningsQuiet::~ReadingWarningsQuiet() { gQuiet = saved_; }

bool ReadingWarningsAreQuiet() { return gQuiet; }

void NoteReadingWarningMet() { ++gMet; }
int32_t ReadingWarningsMet() { return gMet; }
void SetReadingWarningsMet(int32_t met) { gMet = met; }

}  // namespace vosk
