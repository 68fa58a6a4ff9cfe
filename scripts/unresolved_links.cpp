// unresolved_links.cpp - include records whose file was not there when read.
#include "scripts/unresolved_links.h"

#include <vector>

namespace vosk {

namespace {

struct UnresolvedLink {
  ObjectId module = 0;
  Tex record;
  PStr255 readFrom;  // the record is relative to this file
};

std::vector<UnresolvedLink> links;  // in the order read

bool SameRecord(const Tex &a, const Tex &b) { return a.View() == b.View(); }

}  // namespace

void KeepUnresolvedLink(ObjectId module, const Tex &record, const PStr255 &readFrom) {
  if (module == 0 || record.IsEmpty()) return;
  for (const UnresolvedLink &link : links)
    if (link.module == module && SameRecord(link.record, record)) return;
  links.push_back(UnresolvedLink{module, record, readFrom});
}

void ForgetUnresolvedLink(const Tex &record) {
  std::erase_if(links, [&](const UnresolvedLink &link) { return SameRecord(link.record, record); });
}

void ForgetUnresolvedLinksOf(ObjectId module) {
  std::erase_if(links, [&](const UnresolvedLink &link) { return link.module == module; });
}

void ClearUnresolvedLinks() { links.clear(); }

void ForEachUnresolvedLink(ObjectId module,
                           const std::function<void(const Tex &record, const PStr255 &readFrom)> &visit) {
  // A copy: writing may not change the list, but a visit must not see it move.
  const std::vector<UnresolvedLink> kept = links;
  for (const UnresolvedLink &link : kept)
    if (link.module == module) visit(link.record, link.readFrom);
}

}  // namespace vosk
