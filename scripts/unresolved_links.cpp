// unresolved_links.cpp - include records whose file was not there when read.
#include "scripts/unresolved_links.h"

#include <strings.h>

#include <string>
#include <vector>

namespace vosk {

namespace {

struct UnresolvedLink {
  ObjectId module = 0;
  Tex record;
  PStr255 readFrom;  // the record is relative to this file
  std::vector<LinkText> texts;  // one per attribute, the last one read
};

std::vector<UnresolvedLink> links;  // in the order read

bool SameRecord(const Tex &a, const Tex &b) { return a.View() == b.View(); }

bool RecordNames(const Tex &record, std::string_view name) {
  const std::string kept(LinkedModuleName(record));
  const std::string asked(name);
  return !kept.empty() && strcasecmp(kept.c_str(), asked.c_str()) == 0;
}

void SetText(UnresolvedLink &link, int32_t n, const Tex &value) {
  for (LinkText &text : link.texts)
    if (text.first == n) {
      text.second = value;
      return;
    }
  link.texts.emplace_back(n, value);
}

}  // namespace

std::string_view LinkedModuleClassAndName(const Tex &record) {
  // The record's second field is the linked module's class word and name.
  const std::string_view text = record.View();
  const size_t first = text.find(',');
  if (first == std::string_view::npos) return {};
  const size_t end = text.find(',', first + 1);
  return text.substr(first + 1, end == std::string_view::npos ? std::string_view::npos : end - first - 1);
}

std::string_view LinkedModuleName(const Tex &record) {
  const std::string_view field = LinkedModuleClassAndName(record);
  const size_t blank = field.find(' ');
  return blank == std::string_view::npos ? std::string_view() : field.substr(blank + 1);
}

void KeepUnresolvedLink(ObjectId module, const Tex &record, const PStr255 &readFrom) {
  if (module == 0 || record.IsEmpty()) return;
  for (const UnresolvedLink &link : links)
    if (link.module == module && SameRecord(link.record, record)) return;
  links.push_back(UnresolvedLink{module, record, readFrom, {}});
}

bool KeepUnresolvedLinkText(ObjectId module, std::string_view linkedName, int32_t n, const Tex &value) {
  // The newest record of that name: its lines follow it in the file.
  for (auto link = links.rbegin(); link != links.rend(); ++link)
    if (link->module == module && RecordNames(link->record, linkedName)) {
      SetText(*link, n, value);
      return true;
    }
  return false;
}

void KeepUnresolvedLinkTextOf(ObjectId module, const Tex &record, int32_t n, const Tex &value) {
  for (UnresolvedLink &link : links)
    if (link.module == module && SameRecord(link.record, record)) SetText(link, n, value);
}

void ForgetUnresolvedLink(const Tex &record) {
  std::erase_if(links, [&](const UnresolvedLink &link) { return SameRecord(link.record, record); });
}

void ForgetUnresolvedLinksOf(ObjectId module) {
  std::erase_if(links, [&](const UnresolvedLink &link) { return link.module == module; });
}

void ClearUnresolvedLinks() { links.clear(); }

void ForEachUnresolvedLink(
    ObjectId module,
    const std::function<void(const Tex &record, const PStr255 &readFrom, const std::vector<LinkText> &texts)> &visit) {
  // A copy: writing may not change the list, but a visit must not see it move.
  const std::vector<UnresolvedLink> kept = links;
  for (const UnresolvedLink &link : kept)
    if (link.module == module) visit(link.record, link.readFrom, link.texts);
}

}  // namespace vosk
