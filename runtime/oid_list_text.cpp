/*
** oid_list_text.cpp - printing, reading and writing object-id lists.
*/
#include "runtime/oid_list_text.h"
#include "runtime/service_registry.h"
#include "runtime/service_tables.h"

#include "runtime/error_state.h"
#include "runtime/object_services.h"

namespace vosk {

namespace {

int32_t NoChannel() { return 0; }
void WriteNothing(const char *) {}
void NoClassName(ObjectId) {}
void NoObjectName(ObjectId, int32_t) {}
ObjectId EndOfStatement() { return 0; }
void NoToken() {}
bool ChannelClosed(int32_t) { return false; }
ObjectId NoOpenModel() { return 0; }
bool InNoCategory(int32_t, int32_t) { return false; }
void NoObjectText(ObjectId, void *, bool, bool) {}
void NoShow(ObjectId, int32_t) {}
void NoAttribute(ObjectId, int32_t, Value &out) { out.Clear(); }

// Positional, so the entries must follow the member order of OidListTextServices. NoToken stands
// twice, for ungetToken and then skipComma.
constexpr OidListTextServices kDefaults = {
    NoChannel, WriteNothing, NoClassName, NoObjectName, EndOfStatement, NoToken, NoToken,
    ChannelClosed, NoOpenModel, InNoCategory, NoObjectText, NoShow, NoAttribute,
};

OidListTextServices gServices = kDefaults;

}  // namespace

// Hands out the live table itself: a slot changed through this reference takes effect at the next
// call, and a null stored this way is not replaced by a default.
OidListTextServices &CurrentOidListTextServices() noexcept { return gServices; }

OidListTextServices InstallOidListTextServices(const OidListTextServices &services) noexcept {
  // Copied before the assignment overwrites it, so the caller can pass it back later to restore
  // the former set.
  const OidListTextServices previous = gServices;
  gServices = services;
  // The whole table is already replaced here, and each slot is then checked by its own line. A
  // slot added to the struct needs its line too, or a caller that leaves it null would have the
  // null called.
  FillDefault(gServices.currentChannel, kDefaults.currentChannel);
  FillDefault(gServices.writeText, kDefaults.writeText);
  FillDefault(gServices.writeClassName, kDefaults.writeClassName);
  FillDefault(gServices.appendObjectName, kDefaults.appendObjectName);
  FillDefault(gServices.readObjectArgument, kDefaults.readObjectArgument);
  FillDefault(gServices.ungetToken, kDefaults.ungetToken);
  FillDefault(gServices.skipComma, kDefaults.skipComma);
  FillDefault(gServices.isChannelOpen, kDefaults.isChannelOpen);
  FillDefault(gServices.openModelId, kDefaults.openModelId);
  FillDefault(gServices.classInCategory, kDefaults.classInCategory);
  FillDefault(gServices.writeObjectText, kDefaults.writeObjectText);
  FillDefault(gServices.showObject, kDefaults.showObject);
  FillDefault(gServices.getAttribute, kDefaults.getAttribute);
  return previous;
}

void PrintOidList(const OidList &list, int32_t nameWidth) {
  ClearErrorState();
  if (list.IsEmpty()) return;
  // The extra reference keeps the first node, and through it the chain, while the writers run
  // other layers' code. It shares the nodes and copies none, so a change made in place still
  // shows.
  const OidList held(list);
  // Asked once, so the closing bracket matches the opening one even if a writer switches channels
  // in between.
  const bool brackets = gServices.currentChannel() != kListTextModelChannel;
  if (brackets) gServices.writeText("[");
  for (OidListNode *node = held.First(); node != nullptr; node = node->next) {
    // Depends on the position alone, not on what was written: for the ids 5, 0, 7 two separators
    // follow each other between the two names.
    if (node != held.First()) gServices.writeText(", ");
    if (node->id != 0 && CurrentObjectServices().exists(node->id)) {
      gServices.writeClassName(node->id);  // the class name and its blank
      gServices.appendObjectName(node->id, nameWidth);
    }
  }
  if (brackets) gServices.writeText("]");
}

OidList ReadOidList(ObjectId id, int32_t attribute) {
  Value held;
  gServices.getAttribute(id, attribute, held);
  // Tested first because ValueAsOidList throws for any other kind. The handle returned below has
  // its own reference and does not depend on the local Value.
  if (held.kind != kOidList) return OidList();
  return ValueAsOidList(held);
}

// The list is not emptied first: names read are merged into the ids it already holds.
void ReadOidListFromInput(OidList &list, uint32_t classMask) {
  const ObjectServices &objects = CurrentObjectServices();
  for (;;) {
    const ObjectId id = gServices.readObjectArgument();
    if (id == 0) return;
    const int32_t classCode = objects.objectClass(id);
    const bool listEnd = classCode == kReservedWordClass && objects.builtinNumber(id) == kListEndReservedWord;
    if (listEnd) {
      gServices.ungetToken();
    } else if (classCode >= 0 && classCode < 32 && ((classMask >> classCode) & 1u)) {
      // The range test ahead of the shift keeps it defined, since shifting a 32-bit mask by 32 or
      // more, or by a negative count, is not. A mask of 0x14 has bits 2 and 4 set and so admits
      // classes 2 and 4. The ordered insertion drops a name given twice.
      OidListInsert(id, list);
    }
    // Reached for rejected names as well, so the comma after a skipped name does not stand before
    // the next one.
    gServices.skipComma();
    if (listEnd) return;
  }
}

namespace {

// Listing modes of ShowObject: the two value listings; any other mode
// (the definitions, 14, or an attribute number) is written as it is.
constexpr int32_t kMidValueListing = 0;
constexpr int32_t kProbabilisticValueListing = 1;

// Lives on the stack of WriteListedObjects and is passed by address, so it is valid only during
// the walk.
struct ListedObjectWriter {
  void *writer;
  bool flagA;
  bool flagB;
};

void WriteOneListedObject(ObjectId id, void *context) {
  const auto *w = static_cast<const ListedObjectWriter *>(context);
  // Tested anew for each object: an abort raised while one is written silences the rest, though
  // the walk itself goes on to the end.
  if (IsAborted() || HasErrorClass(MessageClass::QuietAbort)) return;
  if (gServices.classInCategory(CurrentObjectServices().objectClass(id), kModuleLikeCategory)) {
    if (gServices.isChannelOpen(kListTextModelChannel) && id != gServices.openModelId()) {
      // writeText takes a C string, hence the terminating NUL after the one character.
      const char formFeed[2] = {kFormFeed, '\0'};
      gServices.writeText(formFeed);
    }
    gServices.writeObjectText(id, w->writer, w->flagA, w->flagB);
    return;
  }
  // The writer word carries the listing mode. A listing of definitions (a
  // model file) writes every object's definition, and a listing of one
  // attribute (a save naming an attribute) writes that attribute: showing a
  // computed value there would save results in place of what was asked for.
  // Only the value listings choose between mid and probabilistic values.
  const int32_t mode = static_cast<int32_t>(reinterpret_cast<intptr_t>(w->writer));
  // A word of 14 passes through whatever the flags say. With a word of 0 or 1 the flags alone
  // decide: 0 with flagA set shows mode 1.
  if (mode != kMidValueListing && mode != kProbabilisticValueListing) gServices.showObject(id, mode);
  else gServices.showObject(id, (w->flagA || w->flagB) ? kProbabilisticValueListing : kMidValueListing);
}

}  // namespace

void WriteListedObjects(const OidList &list, void *writer, bool flagA, bool flagB) {
  ListedObjectWriter w{writer, flagA, flagB};
  ForEachListedObjectWithContext(list, WriteOneListedObject, &w);
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "OidListTextServices", &gServices, &kDefaults, sizeof(OidListTextServices),
    {
     VOSK_SERVICE_SLOT(OidListTextServices, currentChannel),
     VOSK_SERVICE_SLOT(OidListTextServices, writeText),
     VOSK_SERVICE_SLOT(OidListTextServices, writeClassName),
     VOSK_SERVICE_SLOT(OidListTextServices, appendObjectName),
     VOSK_SERVICE_SLOT(OidListTextServices, readObjectArgument),
     VOSK_SERVICE_SLOT(OidListTextServices, ungetToken),
     VOSK_SERVICE_SLOT(OidListTextServices, skipComma),
     VOSK_SERVICE_SLOT(OidListTextServices, isChannelOpen),
     VOSK_SERVICE_SLOT(OidListTextServices, openModelId),
     VOSK_SERVICE_SLOT(OidListTextServices, classInCategory),
     VOSK_SERVICE_SLOT(OidListTextServices, writeObjectText),
     VOSK_SERVICE_SLOT(OidListTextServices, showObject),
     VOSK_SERVICE_SLOT(OidListTextServices, getAttribute),
    });
}  // namespace
}  // namespace vosk
