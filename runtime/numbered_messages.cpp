// numbered_messages.cpp - loading numbered messages and filling placeholders.
#include "runtime/numbered_messages.h"

#include <algorithm>
#include <iterator>

#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

// The table is searched by id with a binary search, so entries must stay in ascending id order.
// The text is a plain C string, so a message ends at its first zero byte.
struct MessageEntry {
  int32_t id;
  const char *text;
};

// Generated from data/messages.txt, sorted by id.
constexpr MessageEntry kMessageTable[] = {
#include "message_table.inc"
};

constexpr size_t kMaxPStrLength = 255;
constexpr size_t kStandardValueLength = 19;  // standard values live in 20-byte buffers
constexpr size_t kVersionLength = 254;
constexpr std::string_view kProductVersion = "3, 1, 0, 1";

struct StandardValues {
  std::string version;
  std::string releaseDate;
  std::string buildNumber;
};

// Built once, on first use, then shared by every later expansion. It reads the raw table through
// MessageResource because LoadMessage expands placeholders, which would come back here while the
// values are still being built.
const StandardValues &LoadedStandardValues() {
  static const StandardValues values = [] {
    StandardValues v;
    v.version = std::string(MessageResource(kMessageVersion).value_or("")).substr(0, kStandardValueLength);
    v.releaseDate =
        std::string(MessageResource(kMessageReleaseDate).value_or("")).substr(0, kStandardValueLength);
    v.buildNumber = std::to_string(EngineBuildNumber());
    return v;
  }();
  return values;
}

}  // namespace

// The view points at text compiled into the table, so it stays valid for the whole run.
std::optional<std::string_view> MessageResource(int32_t messageId) {
  auto it = std::lower_bound(std::begin(kMessageTable), std::end(kMessageTable), messageId,
                             [](const MessageEntry &e, int32_t id) { return e.id < id; });
  if (it == std::end(kMessageTable) || it->id != messageId) return std::nullopt;
  return std::string_view(it->text);
}

std::string LoadMessage(int32_t messageId) {
  std::optional<std::string_view> text = MessageResource(messageId);
  if (!text) return std::string();
  // The cut applies to the raw text. Filling placeholders afterwards may lengthen it again, up to
  // 4096.
  std::string buffer(text->substr(0, kMessageBufferSize - 1));
  ExpandStandardPlaceholders(buffer);
  return buffer;
}

std::string VersionText() {
  return std::string(MessageResource(kMessageVersion).value_or("").substr(0, kVersionLength));
}

// For "3, 1, 0, 1" the three searches stop just past the comma at index 7, the blank at 8 is
// skipped and the digit at 9 gives 1. With fewer than three commas, or only blanks after the
// third, the answer is `current`.
int32_t BuildNumberFromProductVersion(std::string_view productVersion, int32_t current) {
  size_t at = 0;
  for (int commas = 0; commas < 3; ++commas) {
    at = productVersion.find(',', at);
    if (at == std::string_view::npos) return current;
    ++at;
  }
  while (at < productVersion.size() && productVersion[at] == ' ') ++at;
  if (at >= productVersion.size()) return current;
  // What atoi makes of the rest: an optional sign and the digits that follow.
  bool negative = productVersion[at] == '-';
  if (productVersion[at] == '-' || productVersion[at] == '+') ++at;
  int64_t value = 0;
  // Stopping once value reaches INT32_MAX keeps the 64-bit sum from overflowing on a long run of
  // digits: 99999999999 stops at 9999999999 and is then clamped to 2147483647.
  while (at < productVersion.size() && productVersion[at] >= '0' && productVersion[at] <= '9' &&
         value < INT32_MAX)
    value = value * 10 + (productVersion[at++] - '0');
  value = std::min<int64_t>(value, INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t EngineBuildNumber() {
  // The product version this library carries, in the form version resources
  // give it: major, minor, patch, build.
  static const int32_t number = BuildNumberFromProductVersion(kProductVersion, 1);
  return number;
}

void FillPlaceholders(std::string &buffer, std::span<const PlaceholderFill> fills) {
  constexpr size_t kMaxFills = 8;
  // The two arrays below have one slot per fill, so a longer list leaves the buffer untouched,
  // without even the final cut.
  if (fills.size() > kMaxFills) return;
  int used[kMaxFills] = {};
  bool blocked[kMaxFills] = {};
  std::string out;
  out.reserve(buffer.size());
  size_t at = 0;
  while (at < buffer.size()) {
    const PlaceholderFill *match = nullptr;
    size_t k = 0;
    // k keeps step with the fill and still names the matching one after the break, for the
    // counters below.
    for (const PlaceholderFill &fill : fills) {
      if (!fill.placeholder.empty() && !blocked[k] && used[k] < kMaxPlaceholderReplacements &&
          buffer.compare(at, fill.placeholder.size(), fill.placeholder) == 0) {
        match = &fill;
        break;
      }
      ++k;
    }
    if (match == nullptr) {
      out.push_back(buffer[at++]);
      continue;
    }
    // The text itself must fit in the buffer; the placeholder stays otherwise.
    if (out.size() + match->text.size() > kMessageBufferSize) {
      // `at` has not moved, so the same position is tried again with the remaining fills. Each
      // retry rules out one more fill, so the loop ends, at worst by copying the character.
      blocked[k] = true;
      continue;
    }
    out.append(match->text);
    at += match->placeholder.size();
    ++used[k];
  }
  if (out.size() > kMessageBufferSize) out.resize(kMessageBufferSize);
  // The buffer is unchanged until here, so a fill's text may itself be a view into it.
  buffer.swap(out);
}

void FillPlaceholders(std::string &buffer, std::initializer_list<PlaceholderFill> fills) {
  FillPlaceholders(buffer, std::span<const PlaceholderFill>(fills.begin(), fills.size()));
}

void ReplacePlaceholder(std::string &buffer, std::string_view placeholder, std::string_view text) {
  FillPlaceholders(buffer, {{placeholder, text}});
}

// Each call is a separate pass, so a later one also reads what an earlier one put in: a "%date"
// inside the version text would be filled.
void ExpandStandardPlaceholders(std::string &buffer) {
  const StandardValues &values = LoadedStandardValues();
  ReplacePlaceholder(buffer, "%ver", values.version);
  ReplacePlaceholder(buffer, "%date", values.releaseDate);
  ReplacePlaceholder(buffer, "%buildNum", values.buildNumber);
  ReplacePlaceholder(buffer, "\xAE", "\xA8");
}

namespace {

// PStrReplaceFirst from a given start position; answers the position after
// the replacement, or npos when nothing was replaced.
size_t ReplaceFrom(std::string &s, size_t start, std::string_view pattern,
                   std::string_view replacement) {
  // Signed arithmetic keeps a shorter replacement from wrapping round. In a text of 250
  // characters, a pattern of 3 may become 8 (255 in all) but not 9.
  long newLength = static_cast<long>(s.size()) + static_cast<long>(replacement.size()) -
                   static_cast<long>(pattern.size());
  if (pattern.empty() || newLength > static_cast<long>(kMaxPStrLength)) return std::string::npos;
  size_t pos = s.find(pattern, start);
  if (pos == std::string::npos) return pos;
  s.replace(pos, pattern.size(), replacement);
  return pos + replacement.size();
}

}  // namespace

bool PStrReplaceFirst(std::string &s, std::string_view pattern, std::string_view replacement) {
  return ReplaceFrom(s, 0, pattern, replacement) != std::string::npos;
}

void PStrReplaceAll(std::string &s, std::string_view pattern, std::string_view replacement) {
  size_t start = 0;
  // Growth can stop the work halfway: in a text of 250 characters, swapping 1 character for 4
  // succeeds once (253), and the next occurrence stays because it would make 256.
  while (start <= s.size()) {
    size_t next = ReplaceFrom(s, start, pattern, replacement);
    // No further occurrence, or the length limit blocks this one (and then
    // every later one, since each replacement changes the length alike).
    if (next == std::string::npos) return;
    start = next;
  }
}

// The result of the replacement is dropped, so a missing placeholder or a text too long for the
// limit leaves `s` as it was, without notice.
void SubstituteParameter(std::string &s, uint16_t n, std::string_view text) {
  PStrReplaceFirst(s, LoadListString(kPlaceholderList, n), text);
}

}  // namespace vosk
