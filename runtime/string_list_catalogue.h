// string_list_catalogue.h - the installed string-list file "quorvel.i".
//
// Short user-visible texts (command words, names of classes, attributes,
// built-in functions and reserved words, prompts, message pieces) live in
// numbered lists of numbered items in the installed file. The whole file is
// read on the first request and kept until the process ends. Addresses of
// the items the engine reads are named in runtime/catalogue_addresses.h.
#ifndef VOSK_RUNTIME_STRING_LIST_CATALOGUE_H
#define VOSK_RUNTIME_STRING_LIST_CATALOGUE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/catalogue_addresses.h"

namespace vosk {

// One list: its items in file order (item 1 of LoadListString is index 0).
struct StringList {
  int32_t listId = 0;
  std::vector<std::string> items;  // grows by doubling, like any vector
  StringList *next = nullptr;      // next list of the same bucket
  void Append(std::string_view text) { items.emplace_back(text); }
};

// The table loaded from the file: 256 buckets of lists, a list in bucket
// (id mod 256), new lists at the head of their chain.
class MessageCatalogue {
 public:
  static constexpr int kBucketCount = 256;
  MessageCatalogue() = default;
  ~MessageCatalogue();
  MessageCatalogue(const MessageCatalogue &) = delete;
  MessageCatalogue &operator=(const MessageCatalogue &) = delete;

  // Creates an empty list; false (and nothing created) when the id exists.
  bool AddList(int32_t listId);
  // The list with this id, or null.
  StringList *FindList(int32_t listId) const;
  // The item's text (index from 0), or none when the list or index is absent.
  std::optional<std::string_view> Find(int32_t listId, int32_t index) const;
  int32_t HighestListId() const { return highestListId_; }

 private:
  StringList *buckets_[kBucketCount] = {};
  int32_t highestListId_ = 0;
};

// Receives the reader's error texts (already put into "Error in line %d: ...").
class StringListErrorReporter {
 public:
  virtual ~StringListErrorReporter() = default;
  virtual void Report(const std::string &message) = 0;
};

// Reads the file's text into a catalogue. Every failed "expect" reports and
// the reading goes on as if the token had matched, so a damaged file still
// loads as much as it can.
class StringListReader {
 public:
  // Token codes: end of file, a name, a number, a quoted string; any other
  // value is the code of a punctuation character.
  enum Token : int32_t { kEndOfFile = 0, kName = -1, kNumber = -2, kString = -3 };
  static constexpr size_t kMaxTokenLength = 1023;  // longer names and strings are cut
  static constexpr size_t kMaxItemLength = 2047;   // joined items are cut here

  // Reads the first token.
  StringListReader(std::string_view text, StringListErrorReporter &reporter);
  std::unique_ptr<MessageCatalogue> ReadCatalogue();

  void Advance();
  bool Expect(int32_t token);
  static std::string TokenName(int32_t token);
  int32_t Line() const { return line_; }

 private:
  int Get();  // next character or -1; counts lines
  int Peek() const;
  void ReadBlock(MessageCatalogue &catalogue);
  void Error(const std::string &message);

  std::string_view text_;
  size_t pos_ = 0;
  StringListErrorReporter &reporter_;
  int32_t line_ = 1;
  int32_t token_ = kEndOfFile;
  std::string tokenText_;
  int32_t tokenNumber_ = 0;
};

// Copies item `item` (from 1) of list `listId`, cut at 255 characters.
// Loads the catalogue on first use. A missing item (absent list, item 0,
// beyond the end) records a ResourceError, says which address was missing
// and answers the empty text; so does a missing catalogue file.
std::string LoadListString(uint16_t listId, uint16_t item);
inline std::string LoadListString(CatalogueItem address) {
  return LoadListString(address.list, address.item);
}

// True when item `item` (from 1) of list `listId` exists. Loads the
// catalogue on first use but reports nothing: readers of whole lists ask it
// for the item past the end, where they stop, and that is no error.
bool CatalogueHasItem(uint16_t listId, uint16_t item);

// True once the catalogue has been loaded (engine start-up fails without it).
bool CatalogueLoaded();

// Which of the search places (1 to 4) gave the loaded file; 0 when none.
int CatalogueSearchAttempt();

// Forgets the loaded catalogue so the next request loads it again (tests).
void UnloadCatalogueForTesting();
// Makes `catalogue` the loaded one (tests that need fixed texts).
void InstallCatalogueForTesting(std::unique_ptr<MessageCatalogue> catalogue);

// Message box texts of a failed load.
inline constexpr const char *kImproperInstallationCaption = "Improper Installation";
inline constexpr const char *kImproperInstallationText =
    "Vosk is improperly installed and cannot continue";
inline constexpr const char *kMissingCatalogueCaption = "Fatal Error: Qel not properly installed";
// The caption of the first error found in the file.
inline constexpr const char *kFaultyCatalogueCaption = kMissingCatalogueCaption;

}  // namespace vosk

#endif
