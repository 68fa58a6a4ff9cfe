/*
** identifier_lookup.cpp - identifier lookup by mode, and the report of an
** ambiguous prefix.
*/
#include "objects/identifier_lookup.h"

#include <string>

#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr int32_t kLocalDeclarationMask = 512;

void ListNothing(const NameText &, int32_t) {}
// Never null: InstallAmbiguousNameLister puts ListNothing in place of a null pointer, so
// ReportAmbiguousName calls it unchecked.
AmbiguousNameLister gLister = ListNothing;

// Only the exact value 1 is widened. A mask of 3 has the same low bit but passes through
// unchanged.
int32_t EffectiveMask(int32_t classMask) {
  return classMask == kLookupAnyClass ? static_cast<int32_t>(GetCategoryMask(kCategoryEveryClass)) : classMask;
}

/* A command error with no text of its own: the lead, the name as typed (in
** display form), the tail, then the matching objects. No object is chosen. */
void ReportAmbiguousName(const NameText &name, int32_t mask) {
  StartMessage(MessageClass::CommandError);
  WriteString(LoadListString(kAmbiguousNameLead));
  WritePaddedName(name, 0);
  WriteString(LoadListString(kAmbiguousNameTail));
  EndOutputLine();
  // The lister runs before EndMessage, so what it writes belongs to the same command error. It
  // gets the widened mask, not the caller's 1.
  gLister(name, mask);
  EndMessage();
}

}  // namespace

// Returns the lister it replaces, so a caller can put that one back later.
AmbiguousNameLister InstallAmbiguousNameLister(AmbiguousNameLister lister) {
  const AmbiguousNameLister previous = gLister;
  gLister = lister != nullptr ? lister : ListNothing;
  return previous;
}

ObjectId FunctionSharingName(ObjectId object) {
  const ObjectRecord *record = TheObjectMap().Peek(object);
  if (record == nullptr) return 0;
  const int32_t functions = static_cast<int32_t>(ClassMaskBit(kClassBuiltinFunction) | ClassMaskBit(kClassPluginFunction));
  const ObjectId found = TheObjectMap().FindGlobalName(record->name, functions);
  // An object that is itself such a function can find itself here; that counts as sharing with
  // nobody and gives 0.
  return found != object ? found : 0;
}

ObjectId LookupIdentifier(const NameText &name, int16_t mode, int32_t classMask) {
  switch (mode) {
    case kLookupPrefix: {
      const int32_t mask = EffectiveMask(classMask);
      bool ambiguous = false;
      const ObjectId id = TheObjectMap().LookupName(name, mask, ambiguous);
      if (!ambiguous) return id;
      ReportAmbiguousName(name, mask);
      return 0;
    }
    case kLookupDeclaration:
      // The mask is compared as given, not widened: 513 holds the same bit but reports nothing.
      // The answer is 0 either way, so a clash shows only in the message.
      if (classMask == kLocalDeclarationMask && FindClass9Object(name) != 0) {
        const std::string text(name.View());
        ReportMessage1(kMessageLocalNameInUse, text.c_str(), MessageClass::SyntaxError);
      }
      return 0;
    case kLookupExact: {
      const int32_t mask = EffectiveMask(classMask);
      if ((static_cast<uint32_t>(mask) & ClassMaskBit(kClassLocalName)) != 0) {
        // A local hides a global of the same name; without a local the search goes on in the
        // object map.
        if (const ObjectId local = FindClass9Object(name)) return local;
      }
      return TheObjectMap().FindByName(name, mask);
    }
    default:
      return 0;
  }
}

ObjectId LookupGlobalIdentifier(const NameText &identifier, int16_t mode, int32_t classMask) {
  const int32_t mask = EffectiveMask(classMask);
  switch (mode) {
    case kLookupPrefix: {
      bool ambiguous = false;
      const ObjectId id = TheObjectMap().LookupGlobalName(identifier, mask, ambiguous);
      if (!ambiguous) return id;
      NameText written;
      // The identifier came without its prefix, so RATE is reported, and passed to the lister, as
      // ::RATE.
      written.Assign("::" + std::string(identifier.View()));
      ReportAmbiguousName(written, mask);
      return 0;
    }
    // Locals have no global form: "::" reaches past them.
    case kLookupExact: return TheObjectMap().FindGlobalName(identifier, mask);
    // Declaration mode ends here too, without a message.
    default: return 0;
  }
}

}  // namespace vosk
