// settings_store.cpp - the settings file: reading, lookup and atomic
// rewrite. The file format is described in settings_store.h.
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/directories.h"
#include "platform/hex_digits.h"
#include "platform/linked_paths.h"

namespace vosk::platform {
namespace {

namespace fs = std::filesystem;

// Scope words of section headers. Written as they stand here; read without
// regard to case.
struct ScopeWord {
  SettingsScope scope;
  std::string_view word;
};
constexpr ScopeWord kScopeWords[] = {
    {SettingsScope::Machine, "MACHINE"},
    {SettingsScope::User, "USER"},
};

constexpr char kKeySeparator = '\\';
constexpr std::string_view kStringTag = "s:";
constexpr std::string_view kNumberTag = "n:";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the file. Lines that are not values (comments, blank lines,
// lines no reader understands) are kept verbatim so a rewrite loses nothing.
struct Line {
  bool isValue = false;
  std::string raw;   // the line as read, when !isValue
  std::string name;  // the value name as first written, when isValue
  SettingValue value;
};

// One key's header and the lines up to the next header. A section whose
// header could not be read holds lines that belong to no key.
struct Section {
  bool valid = true;
  SettingsScope scope = SettingsScope::Machine;
  std::vector<std::string> path;  // key components, case as written
  std::string rawHeader;          // when !valid
  std::vector<Line> lines;
};

struct Document {
  std::vector<Line> preamble;  // lines before the first header; never values
  std::vector<Section> sections;
  // The readable sections by KeyIndexText, so that finding a key does not
  // walk the file: a list of many entries reads in time linear in its size.
  std::unordered_map<std::string, size_t> keys;
};

// --- names and paths -----------------------------------------------------

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// Splits a key path into its components. The empty path is the root (no
// components). Fails on an empty component or on a byte that cannot stand in
// a header line.
bool SplitKeyPath(std::string_view key, std::vector<std::string> &out) {
  out.clear();
  if (key.empty()) return true;
  size_t start = 0;
  for (;;) {
    size_t end = key.find(kKeySeparator, start);
    std::string_view part = key.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
      return false;
    out.emplace_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// True when `prefix` names `path` or one of its ancestors.
bool PathStartsWith(const std::vector<std::string> &path, const std::vector<std::string> &prefix) {
  if (path.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (!SameName(path[i], prefix[i])) return false;
  return true;
}

// A key's scope and path in one text, case folded, for lookups: the scope
// word, then each component after a separator (which no component holds).
std::string KeyIndexText(SettingsScope scope, const std::vector<std::string> &path, size_t components) {
  std::string text(scope == SettingsScope::Machine ? "M" : "U");
  for (size_t i = 0; i < components; ++i) {
    text += kKeySeparator;
    for (char c : path[i]) text += FoldCase(c);
  }
  return text;
}

std::string KeyIndexText(SettingsScope scope, const std::vector<std::string> &path) {
  return KeyIndexText(scope, path, path.size());
}

// --- parsing ---------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Escapes of quoted texts that stand for one byte by a letter; every other
// control byte is written as \xHH. Readers and the writer share the table.
struct Escape {
  char letter;
  char byte;
};
constexpr Escape kEscapes[] = {{'\\', '\\'}, {'"', '"'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};

const Escape *FindEscape(char Escape::*field, char c) {
  for (const Escape &e : kEscapes)
    if (e.*field == c) return &e;
  return nullptr;
}

// Reads a quoted text at the front of `s` into `out` and removes it from `s`.
bool TakeQuoted(std::string_view &s, std::string &out) {
  if (s.empty() || s.front() != '"') return false;
  out.clear();
  size_t i = 1;
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') {
      s.remove_prefix(i);
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= s.size()) return false;
    char e = s[i++];
    if (const Escape *named = FindEscape(&Escape::letter, e)) {
      out += named->byte;
    } else if (e == 'x' && i + 2 <= s.size() && HexDigitValue(s[i]) >= 0 && HexDigitValue(s[i + 1]) >= 0) {
      out += static_cast<char>(HexDigitValue(s[i]) * 16 + HexDigitValue(s[i + 1]));
      i += 2;
    } else {
      return false;
    }
  }
  return false;  // no closing quote
}

// Reads a whole number field: decimal up to 4294967295 or 0x and 1 to 8 hex
// digits.
bool ParseNumber(std::string_view s, uint32_t &out) {
  uint64_t n = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    if (s.size() > 8) return false;
    for (char c : s) {
      int d = HexDigitValue(c);
      if (d < 0) return false;
      n = n * 16 + static_cast<unsigned>(d);
    }
  } else {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > UINT32_MAX) return false;
  }
  out = static_cast<uint32_t>(n);
  return true;
}

bool ParseValueLine(std::string_view s, Line &line) {
  s = Trim(s);
  if (!s.empty() && s.front() == '"') {
    if (!TakeQuoted(s, line.name)) return false;
    s = Trim(s);
    if (s.empty() || s.front() != '=') return false;
  } else {
    size_t eq = s.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view bare = Trim(s.substr(0, eq));
    if (bare.empty()) return false;
    line.name = bare;
    s.remove_prefix(eq);
  }
  s = Trim(s.substr(1));
  if (s.size() < 2) return false;
  std::string_view tag = s.substr(0, 2);
  s.remove_prefix(2);
  if (SameName(tag, kStringTag)) {
    line.value.type = SettingValue::Type::String;
    if (!TakeQuoted(s, line.value.text) || !Trim(s).empty()) return false;
  } else if (SameName(tag, kNumberTag)) {
    line.value.type = SettingValue::Type::Number;
    if (!ParseNumber(Trim(s), line.value.number)) return false;
  } else {
    return false;
  }
  line.isValue = true;
  return true;
}

// Reads "[SCOPE]" or "[SCOPE\path]". False when the line is no header at all;
// a bracketed line whose scope or path is unreadable yields an invalid
// section.
bool ParseHeader(std::string_view raw, Section &section) {
  std::string_view s = Trim(raw);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
  std::string_view inner = s.substr(1, s.size() - 2);
  size_t sep = inner.find(kKeySeparator);
  std::string_view word = inner.substr(0, sep);
  section.valid = false;
  section.rawHeader = raw;
  for (const ScopeWord &w : kScopeWords) {
    if (SameName(word, w.word)) {
      section.scope = w.scope;
      std::string_view rest = sep == std::string_view::npos ? "" : inner.substr(sep + 1);
      section.valid = (sep == std::string_view::npos || !rest.empty()) && SplitKeyPath(rest, section.path);
    }
  }
  return true;
}

// Splits the text into lines; a CR, a CR LF pair or a lone LF ends a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

Section *FindKey(Document &doc, SettingsScope scope, const std::vector<std::string> &path) {
  const auto found = doc.keys.find(KeyIndexText(scope, path));
  return found == doc.keys.end() ? nullptr : &doc.sections[found->second];
}

const Section *FindKey(const Document &doc, SettingsScope scope, const std::vector<std::string> &path) {
  return FindKey(const_cast<Document &>(doc), scope, path);
}

// Appends a section, indexed when it is readable.
Section &AddSection(Document &doc, Section section) {
  if (section.valid) doc.keys.emplace(KeyIndexText(section.scope, section.path), doc.sections.size());
  return doc.sections.emplace_back(std::move(section));
}

Line *FindValue(Section &section, std::string_view name) {
  for (Line &l : section.lines)
    if (l.isValue && SameName(l.name, name)) return &l;
  return nullptr;
}

const Line *FindValue(const Section &section, std::string_view name) {
  return FindValue(const_cast<Section &>(section), name);
}

// Adds a value line to a key: replaces an existing value of that name (the
// name keeps its first spelling), else goes after the key's last value, so
// blank lines and comments that close the key stay at its end.
void PutValue(Section &section, Line line) {
  if (Line *old = FindValue(section, line.name)) {
    old->value = std::move(line.value);
    return;
  }
  size_t at = 0;
  for (size_t i = 0; i < section.lines.size(); ++i)
    if (section.lines[i].isValue) at = i + 1;
  section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

Document ParseDocument(std::string_view text) {
  Document doc;
  // Editors that save UTF-8 may put a byte order mark first; it is no part
  // of the first line, whose header would otherwise go unread.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  Section *current = nullptr;  // where the lines go; null before any header
  for (std::string_view raw : SplitLines(text)) {
    Section header;
    if (ParseHeader(raw, header)) {
      current = header.valid ? FindKey(doc, header.scope, header.path) : nullptr;
      if (!current) current = &AddSection(doc, std::move(header));
      continue;
    }
    Line line;
    std::string_view t = Trim(raw);
    bool comment = t.empty() || t.front() == '#' || t.front() == ';';
    if (comment || !current || !current->valid || !ParseValueLine(raw, line)) {
      line = Line{};
      line.raw = raw;
      (current ? current->lines : doc.preamble).push_back(std::move(line));
      continue;
    }
    // A later line of the same name wins: drop the earlier one.
    if (Line *old = FindValue(*current, line.name)) {
      std::string name = old->name;
      current->lines.erase(current->lines.begin() + (old - current->lines.data()));
      line.name = std::move(name);
    }
    current->lines.push_back(std::move(line));
  }
  return doc;
}

// --- formatting ------------------------------------------------------------

void AppendQuoted(std::string &out, std::string_view text) {
  out += '"';
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (const Escape *named = FindEscape(&Escape::byte, c)) {
      out += '\\';
      out += named->letter;
    } else if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kUpperHexDigits[u >> 4];
      out += kUpperHexDigits[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// Decimal text of a number. (Not std::to_string: its out-of-line helper is a
// default-visibility template that would leave libvosk.so as an export in
// unoptimised builds.)
std::string Decimal(unsigned long n) {
  char buffer[24];
  int length = std::snprintf(buffer, sizeof buffer, "%lu", n);
  return std::string(buffer, static_cast<size_t>(length));
}

bool NameNeedsQuotes(std::string_view name) {
  if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) return true;
  if (name.front() == '[' || name.front() == '#' || name.front() == ';') return true;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (c == '=' || c == '"' || c == '\\' || u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

void AppendLine(std::string &out, const Line &line) {
  if (!line.isValue) {
    out += line.raw;
  } else {
    if (NameNeedsQuotes(line.name))
      AppendQuoted(out, line.name);
    else
      out += line.name;
    out += " = ";
    if (line.value.type == SettingValue::Type::String) {
      out += kStringTag;
      AppendQuoted(out, line.value.text);
    } else {
      out += kNumberTag;
      out += Decimal(line.value.number);
    }
  }
  out += '\n';
}

std::string FormatDocument(const Document &doc) {
  std::string out;
  for (const Line &l : doc.preamble) AppendLine(out, l);
  for (const Section &s : doc.sections) {
    // A blank line before each header, unless one is there already.
    if (!out.empty() && !(out.size() >= 2 && out[out.size() - 2] == '\n')) out += '\n';
    if (s.valid) {
      out += '[';
      for (const ScopeWord &w : kScopeWords)
        if (w.scope == s.scope) out += w.word;
      for (const std::string &part : s.path) {
        out += kKeySeparator;
        out += part;
      }
      out += "]\n";
    } else {
      out += s.rawHeader;
      out += '\n';
    }
    for (const Line &l : s.lines) AppendLine(out, l);
  }
  return out;
}

// --- the file ----------------------------------------------------------------

// The first failed write since the last look (TakeSettingsWriteFailure):
// the path that could not be written and the system's reason. Not kept per
// thread: the store is compiled into plug-ins, and the leak checker of the
// sanitizer build cannot walk the thread storage of a library that was
// loaded and closed again (the registration tool does just that).
std::string failure;

// Keeps `error` as the reason the file at `path` was not written; false, for
// the caller to answer.
bool Fail(const std::string &path, int error) {
  if (failure.empty()) failure = path + ": " + std::strerror(error);
  return false;
}

enum class LoadResult { Loaded, Missing, Failed };

// Opened without blocking: a named pipe in the file's place (which has no
// settings to give) would otherwise wait for a writer that never comes; a
// regular file reads the same either way. `bytes`, when given, gets the
// file's bytes as read.
LoadResult LoadDocument(const std::string &path, Document &doc, std::string *bytes = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? LoadResult::Missing : LoadResult::Failed;
  std::string text;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buffer[8192];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return LoadResult::Failed;
  doc = ParseDocument(text);
  if (bytes != nullptr) *bytes = std::move(text);
  return LoadResult::Loaded;
}

bool WriteAll(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes `text` as the whole of the regular file `target` (no link): a
// temporary file beside it, written, flushed and renamed over it. The
// target's owner and mode are kept.
bool ReplaceText(const std::string &target, const std::string &text) {
  mode_t mode = 0644;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) mode = st.st_mode & 07777;
  std::string temp = target + ".tmp-" + Decimal(static_cast<unsigned long>(::getpid()));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return Fail(target, errno);
  // The new file is the old one's: another user's file replaced by the
  // super-user stays that user's, with its mode (which the change of owner
  // may clear, so it is set again). Where the owner cannot be kept, the
  // file is not replaced.
  struct stat made {};
  const bool otherOwner =
      exists && (::fstat(fd, &made) != 0 || made.st_uid != st.st_uid || made.st_gid != st.st_gid);
  bool ok = !otherOwner || (::fchown(fd, st.st_uid, st.st_gid) == 0 && ::fchmod(fd, mode) == 0);
  ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(target, error != 0 ? error : EIO);
  }
  return true;
}

// Replaces the file with `doc` atomically: a temporary file in the same
// directory (so the rename stays within one file system) is written and
// flushed, then renamed over the file. A settings file reached through a
// symbolic link is replaced at its target (made when the link dangles),
// keeping the link; a link that leads round in a loop is refused.
bool SaveDocument(const std::string &path, const Document &doc) {
  bool loop = false;
  const fs::path target(FollowLinks(path, loop));
  if (loop) return Fail(path, ELOOP);
  std::error_code ec;
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Fail(target.parent_path().string(), ec.value());
  }
  return ReplaceText(target.string(), FormatDocument(doc));
}

// Loads the file, applies `change` and saves the result. `change` answers
// false to leave the file untouched and fail.
// A file whose mode bits let nobody write is read-only, as for every other
// file of the engine: it is refused, though the rename would replace it.
template <typename Change>
bool ModifySettings(Change change) {
  std::string path = SettingsFilePath();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return Fail(path, EACCES);
  Document doc;
  errno = 0;
  if (LoadDocument(path, doc) == LoadResult::Failed) return Fail(path, errno != 0 ? errno : EINVAL);
  if (!change(doc)) return false;
  return SaveDocument(path, doc);
}

bool WriteSetting(SettingsScope scope, std::string_view key, std::string_view name, SettingValue value) {
  std::vector<std::string> path;
  if (!SplitKeyPath(key, path)) return false;
  return ModifySettings([&](Document &doc) {
    Section *section = FindKey(doc, scope, path);
    if (!section) {
      Section made;
      made.scope = scope;
      made.path = path;
      section = &AddSection(doc, std::move(made));
    }
    Line line;
    line.isValue = true;
    line.name = name;
    line.value = std::move(value);
    PutValue(*section, std::move(line));
    return true;
  });
}

}  // namespace

std::string TakeSettingsWriteFailure() { return std::exchange(failure, std::string()); }

// The old file is kept under a second name (a hard link: no byte is
// copied, so it is kept on a full disk too), which a rename puts back in
// one step. Where no link can be made, its bytes are kept in memory.
SettingsChangeSet::SettingsChangeSet() {
  failure.clear();
  bool loop = false;
  file_ = FollowLinks(SettingsFilePath(), loop);
  struct stat st {};
  const bool present = !loop && ::lstat(file_.c_str(), &st) == 0;
  if (loop || (present && !S_ISREG(st.st_mode)) || (!present && errno != ENOENT)) {
    file_.clear();  // nothing the writers could replace
    return;
  }
  existed_ = present;
  if (!existed_) return;
  kept_ = file_ + ".before-" + Decimal(static_cast<unsigned long>(::getpid()));
  ::unlink(kept_.c_str());
  if (::link(file_.c_str(), kept_.c_str()) == 0) return;
  kept_.clear();
  // The file is read as the writers read it; one that cannot be read is
  // never written either, so there is nothing to undo.
  Document unused;
  if (LoadDocument(file_, unused, &bytes_) != LoadResult::Loaded) file_.clear();
}

SettingsChangeSet::~SettingsChangeSet() {
  if (file_.empty()) return;
  if (keep_) {
    if (!kept_.empty()) ::unlink(kept_.c_str());
  } else if (!kept_.empty()) {
    // Where no write replaced the file, both names are one file and the
    // rename does nothing: the second name goes either way.
    (void)::rename(kept_.c_str(), file_.c_str());
    ::unlink(kept_.c_str());
  } else if (!existed_) {
    ::unlink(file_.c_str());
  } else {
    (void)ReplaceText(file_, bytes_);
  }
}

void SettingsChangeSet::Keep() { keep_ = true; }

std::string SettingsFilePath() {
  if (const char *path = std::getenv("VOSK_SETTINGS_FILE"); path && *path) return path;
  const char *config = std::getenv("XDG_CONFIG_HOME");
  fs::path base = (config && *config == '/') ? fs::path(config) : fs::path(UserHomeDirectory()) / ".config";
  return (base / "vosk" / "settings").string();
}

std::string MachineSettingsFilePath() {
  if (const char *path = std::getenv("VOSK_MACHINE_SETTINGS_FILE"); path && *path) return path;
  const std::string library = EngineLibraryPath();
  if (library.empty()) return std::string();
  return (fs::path(PluginFolderOf(library)) / kMachineSettingsFileName).string();
}

// The user's file first, then the machine-wide layer; a file that is
// missing or cannot be read adds nothing. `existing` holds every key either
// names, with all its parents, by KeyIndexText.
struct SettingsSnapshot::Layers {
  Document files[2];
  std::unordered_set<std::string> existing;
};

SettingsSnapshot::SettingsSnapshot() : layers_(std::make_unique<Layers>()) {
  const std::string paths[2] = {SettingsFilePath(), MachineSettingsFilePath()};
  for (int i = 0; i < 2; ++i) {
    if (paths[i].empty() || LoadDocument(paths[i], layers_->files[i]) != LoadResult::Loaded) continue;
    for (const Section &s : layers_->files[i].sections)
      if (s.valid)
        for (size_t n = 1; n <= s.path.size(); ++n) layers_->existing.insert(KeyIndexText(s.scope, s.path, n));
  }
}

SettingsSnapshot::~SettingsSnapshot() = default;

std::optional<SettingValue> SettingsSnapshot::Read(SettingsScope scope, std::string_view key,
                                                   std::string_view name) const {
  std::vector<std::string> path;
  if (!SplitKeyPath(key, path)) return std::nullopt;
  for (const Document &doc : layers_->files)
    if (const Section *section = FindKey(doc, scope, path))
      if (const Line *line = FindValue(*section, name)) return line->value;
  return std::nullopt;
}

bool SettingsSnapshot::KeyExists(SettingsScope scope, std::string_view key) const {
  std::vector<std::string> path;
  if (!SplitKeyPath(key, path)) return false;
  return path.empty() || layers_->existing.count(KeyIndexText(scope, path)) != 0;
}

std::vector<std::string> SettingsSnapshot::Subkeys(SettingsScope scope, std::string_view key) const {
  std::vector<std::string> path, names;
  if (!SplitKeyPath(key, path)) return names;
  std::unordered_set<std::string> seen;
  for (const Document &doc : layers_->files)
    for (const Section &s : doc.sections) {
      if (!s.valid || s.scope != scope || s.path.size() <= path.size() || !PathStartsWith(s.path, path)) continue;
      const std::string &child = s.path[path.size()];
      std::string folded;
      for (char c : child) folded += FoldCase(c);
      if (seen.insert(folded).second) names.push_back(child);
    }
  return names;
}

std::optional<SettingValue> ReadSetting(SettingsScope scope, std::string_view key, std::string_view name) {
  return SettingsSnapshot().Read(scope, key, name);
}

bool WriteSettingString(SettingsScope scope, std::string_view key, std::string_view name,
                        std::string_view text) {
  SettingValue value;
  value.type = SettingValue::Type::String;
  value.text = text;
  return WriteSetting(scope, key, name, std::move(value));
}

bool WriteSettingNumber(SettingsScope scope, std::string_view key, std::string_view name,
                        uint32_t number) {
  SettingValue value;
  value.type = SettingValue::Type::Number;
  value.number = number;
  return WriteSetting(scope, key, name, std::move(value));
}

bool CreateSettingsKey(SettingsScope scope, std::string_view key) {
  std::vector<std::string> path;
  if (!SplitKeyPath(key, path)) return false;
  if (path.empty() || SettingsKeyExists(scope, key)) return true;
  return ModifySettings([&](Document &doc) {
    Section made;
    made.scope = scope;
    made.path = path;
    AddSection(doc, std::move(made));
    return true;
  });
}

bool SettingsKeyExists(SettingsScope scope, std::string_view key) {
  return SettingsSnapshot().KeyExists(scope, key);
}

std::vector<std::string> ListSettingSubkeys(SettingsScope scope, std::string_view key) {
  return SettingsSnapshot().Subkeys(scope, key);
}

bool DeleteSettingsKey(SettingsScope scope, std::string_view key) {
  std::vector<std::string> path;
  if (!SplitKeyPath(key, path) || path.empty()) return false;
  return ModifySettings([&](Document &doc) {
    size_t before = doc.sections.size();
    std::erase_if(doc.sections, [&](const Section &s) {
      return s.valid && s.scope == scope && PathStartsWith(s.path, path);
    });
    return doc.sections.size() != before;
  });
}

}  // namespace vosk::platform
