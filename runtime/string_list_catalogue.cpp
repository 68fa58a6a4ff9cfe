// string_list_catalogue.cpp - reader of the string-list file and the lookup.
#include "runtime/string_list_catalogue.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/directories.h"
#include "platform/message_box.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/output_sink.h"
#include "runtime/settings.h"
#include "runtime/system_names.h"

namespace vosk {

// --- MessageCatalogue --------------------------------------------------------

MessageCatalogue::~MessageCatalogue() {
  for (StringList *&head : buckets_) {
    while (head) {
      StringList *next = head->next;
      delete head;
      head = next;
    }
  }
}

bool MessageCatalogue::AddList(int32_t listId) {
  if (FindList(listId)) return false;
  StringList *&head = buckets_[static_cast<uint32_t>(listId) % kBucketCount];
  StringList *list = new StringList;
  list->listId = listId;
  list->items.reserve(256);
  list->next = head;
  head = list;
  if (listId > highestListId_) highestListId_ = listId;
  return true;
}

StringList *MessageCatalogue::FindList(int32_t listId) const {
  for (StringList *list = buckets_[static_cast<uint32_t>(listId) % kBucketCount]; list;
       list = list->next) {
    if (list->listId == listId) return list;
  }
  return nullptr;
}

std::optional<std::string_view> MessageCatalogue::Find(int32_t listId, int32_t index) const {
  const StringList *list = FindList(listId);
  if (!list || index < 0 || static_cast<size_t>(index) >= list->items.size()) return std::nullopt;
  return std::string_view(list->items[static_cast<size_t>(index)]);
}

// --- StringListReader --------------------------------------------------------

namespace {
constexpr std::string_view kPunctuation = ";{},()";
}  // namespace

StringListReader::StringListReader(std::string_view text, StringListErrorReporter &reporter)
    : text_(text), reporter_(reporter) {
  Advance();
}

int StringListReader::Get() {
  if (pos_ >= text_.size()) return -1;
  unsigned char c = static_cast<unsigned char>(text_[pos_++]);
  if (c == '\n') ++line_;
  return c;
}

int StringListReader::Peek() const {
  return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
}

void StringListReader::Error(const std::string &message) {
  reporter_.Report("Error in line " + std::to_string(line_) + ": " + message);
}

std::string StringListReader::TokenName(int32_t token) {
  switch (token) {
    case kEndOfFile: return "end of file";
    case kName: return "a name";
    case kNumber: return "a number";
    case kString: return "a quoted string";
    default: return std::string(1, static_cast<char>(token));
  }
}

void StringListReader::Advance() {
  tokenText_.clear();
  for (;;) {
    int c = Get();
    if (c < 0) {
      token_ = kEndOfFile;
      return;
    }
    if (std::isspace(c)) continue;
    if (c == '#' || (c == '/' && Peek() == '/')) {
      while ((c = Get()) >= 0 && c != '\n') {
      }
      continue;
    }
    if (c == '/' && Peek() == '*') {
      Get();
      int previous = 0;
      while ((c = Get()) >= 0 && !(previous == '*' && c == '/')) previous = c;
      continue;
    }
    if (std::isalpha(c) || c == '_') {
      tokenText_ += static_cast<char>(c);
      while (Peek() >= 0 && (std::isalnum(Peek()) || Peek() == '_')) {
        int d = Get();
        if (tokenText_.size() < kMaxTokenLength) tokenText_ += static_cast<char>(d);
      }
      token_ = kName;
      return;
    }
    if (std::isdigit(c)) {
      // Read as a decimal integer; the value saturates instead of overflowing.
      int64_t value = c - '0';
      while (Peek() >= 0 && std::isdigit(Peek())) {
        value = value * 10 + (Get() - '0');
        if (value > INT32_MAX) value = INT32_MAX;
      }
      tokenNumber_ = static_cast<int32_t>(value);
      token_ = kNumber;
      return;
    }
    if (c == '"') {
      while ((c = Get()) >= 0 && c != '"') {
        if (c == '\\') {
          c = Get();
          if (c < 0) break;
          switch (c) {
            case 'b': c = 8; break;
            case 'n': c = 10; break;
            case 'r': c = 13; break;
            case 't': c = 9; break;
            default: break;
          }
        } else if (c == '\r' && Peek() == '\n') {
          // A file with CR LF line ends gives the same items as one with LF.
          continue;
        }
        if (tokenText_.size() < kMaxTokenLength) tokenText_ += static_cast<char>(c);
      }
      token_ = kString;
      return;
    }
    if (kPunctuation.find(static_cast<char>(c)) != std::string_view::npos || c == '/') {
      token_ = c;
      return;
    }
    Error(std::string("Illegal character: ") + static_cast<char>(c));
  }
}

bool StringListReader::Expect(int32_t token) {
  if (token_ == token) return true;
  Error("Expecting " + TokenName(token) + ", but found " + TokenName(token_));
  return false;
}

void StringListReader::ReadBlock(MessageCatalogue &catalogue) {
  if (Expect(kName) && tokenText_ != "URES_TYPE_STR_LIST") {
    Error("Only type URES_TYPE_STR_LIST is supported");
  }
  Advance();
  Expect('(');
  Advance();
  int32_t listId = Expect(kNumber) ? tokenNumber_ : 0;
  Advance();
  Expect(',');
  Advance();
  Expect(kName);
  Advance();
  Expect(')');
  Advance();
  if (!catalogue.AddList(listId)) Error("Duplicate String Table ID #" + std::to_string(listId));
  StringList *list = catalogue.FindList(listId);
  Expect('{');
  Advance();
  Expect('{');
  Advance();
  while (token_ != '}' && token_ != kEndOfFile) {
    if (token_ == ',') {
      Advance();
    } else if (token_ == kString) {
      std::string item;
      while (token_ == kString) {
        item += tokenText_;
        Advance();
      }
      if (item.size() > kMaxItemLength) item.resize(kMaxItemLength);
      list->Append(item);
    } else {
      // The loop must always advance, or a stray token would stop the reader.
      Error("Expecting a String entry");
      Advance();
    }
  }
  Expect('}');
  Advance();
  Expect('}');
  Advance();
  Expect(';');
  Advance();
}

std::unique_ptr<MessageCatalogue> StringListReader::ReadCatalogue() {
  auto catalogue = std::make_unique<MessageCatalogue>();
  while (token_ != kEndOfFile) {
    if (token_ != kName) {
      Error("Expecting " + TokenName(kName) + ", but found " + TokenName(token_));
    } else if (tokenText_ != "resource") {
      Error("Expecting resource directive");
    }
    Advance();
    ReadBlock(*catalogue);
  }
  return catalogue;
}

// --- loading and lookup --------------------------------------------------------

namespace {

std::unique_ptr<MessageCatalogue> g_catalogue;
int g_searchAttempt = 0;
bool g_missingReported = false;

// File errors are kept while the file is read and reported once the
// catalogue is in place, so that their prefixes come from it (a report
// during the read would ask for the catalogue being loaded). Each becomes a
// resource error; the first is written, the sticky resource error keeps the
// rest silent.
class CollectingErrorReporter : public StringListErrorReporter {
 public:
  void Report(const std::string &message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

bool ReadWholeFile(const std::string &path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

std::string JoinPath(const std::string &directory, const char *name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// Shows the fatal message of a missing file on standard error (through the
// message-box layer) and on the current output. The engine never ends the
// host process; start-up asks CatalogueLoaded and fails instead.
void ReportMissingCatalogue() {
  std::string text = LoadMessage(kMessageCatalogueMissing);
  ReplacePlaceholder(text, "%1%", platform::kStringListFileName);
  platform::ShowMessageBox(kMissingCatalogueCaption, text);
  WriteString(std::string(kMissingCatalogueCaption) + ": " + text);
  EndOutputLine();
}

bool LoadCatalogue() {
  // Without a home directory HomeDirectory has shown the installation
  // message; the next request tries again.
  std::string home = HomeDirectory();
  if (home.empty()) return false;
  // The home directory is named in the engine's characters, the others
  // as the system gave them.
  const std::string candidates[] = {
      SystemFileName(JoinPath(home, platform::kStringListFileName)),
      std::string("/Quorvel/") + platform::kStringListFileName,
      JoinPath(ServiceCurrentDirectory(), platform::kStringListFileName),
      JoinPath(platform::InstalledDataDirectory(), platform::kStringListFileName),
  };
  std::string text;
  for (int attempt = 1; attempt <= 4; ++attempt) {
    if (!ReadWholeFile(candidates[attempt - 1], text)) continue;
    CollectingErrorReporter reporter;
    StringListReader reader(text, reporter);
    g_catalogue = reader.ReadCatalogue();
    g_searchAttempt = attempt;
    for (const std::string &message : reporter.messages) {
      ReportText(message, MessageClass::ResourceError);
    }
    // The resource error a file error records aborts the engine's start,
    // and a host cannot drain the output of a start that failed: the first
    // error is also shown the way the fatal installation messages are, so
    // that a faulty file is never a silent failure.
    if (!reporter.messages.empty()) {
      platform::ShowMessageBox(kFaultyCatalogueCaption, candidates[attempt - 1] + ": " + reporter.messages.front());
    }
    return true;
  }
  // Every later request searches again (the file may be installed
  // meanwhile), but the fatal message is shown once.
  if (!g_missingReported) ReportMissingCatalogue();
  g_missingReported = true;
  return false;
}

}  // namespace

std::string LoadListString(uint16_t listId, uint16_t item) {
  if (!g_catalogue && !LoadCatalogue()) {
    StartMessage(MessageClass::ResourceError);
    EndMessage();
    return std::string();
  }
  std::optional<std::string_view> text = g_catalogue->Find(listId, static_cast<int32_t>(item) - 1);
  if (text) return std::string(text->substr(0, 255));
  bool written = !IsAbortFlagSet();
  StartMessage(MessageClass::ResourceError);
  std::string note = "String list item (" + std::to_string(listId) + ", " + std::to_string(item) +
                     ") is missing.";
  std::cerr << note << '\n';
  if (written) {
    WriteString(note);
    EndOutputLine();
  }
  EndMessage();
  return std::string();
}

bool CatalogueHasItem(uint16_t listId, uint16_t item) {
  if (!g_catalogue && !LoadCatalogue()) return false;
  return g_catalogue->Find(listId, static_cast<int32_t>(item) - 1).has_value();
}

void InstallCatalogueForTesting(std::unique_ptr<MessageCatalogue> catalogue) {
  g_catalogue = std::move(catalogue);
  g_searchAttempt = 0;
}

bool CatalogueLoaded() { return g_catalogue != nullptr; }

int CatalogueSearchAttempt() { return g_searchAttempt; }

void UnloadCatalogueForTesting() {
  g_catalogue.reset();
  g_searchAttempt = 0;
  g_missingReported = false;
}

}  // namespace vosk
