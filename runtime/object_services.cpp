/*
** object_services.cpp - the object-map seam of the value layer and its
** neutral defaults.
*/
#include "runtime/object_services.h"
#include "runtime/service_registry.h"

namespace vosk {

namespace {

void NoReference(ObjectId) {}
// Under this default WalkListedObjects offers its callback each non-zero id it reaches, as no id
// counts as gone.
bool AnyNonZeroIdExists(ObjectId id) { return id != 0; }
int32_t NoClass(ObjectId) { return 0; }
int32_t NoBuiltinNumber(ObjectId) { return 0; }

// NoReference fills both addReference and release, so the two defaults stay balanced.
constexpr ObjectServices kDefaultObjectServices = {
    NoReference, NoReference, AnyNonZeroIdExists, NoClass, NoBuiltinNumber,
};

ObjectServices gObjectServices = kDefaultObjectServices;

}  // namespace

ObjectServices &CurrentObjectServices() noexcept { return gObjectServices; }

// The table keeps no record of references taken. One added under the old set is released through
// whichever set is in force at that later time, so a swap while ids are held can unbalance the
// counts.
ObjectServices InstallObjectServices(const ObjectServices &services) noexcept {
  const ObjectServices previous = gObjectServices;
  gObjectServices = services;
  // Null members are filled in after the whole copy, so the callers below can call a slot without
  // testing it.
  if (gObjectServices.addReference == nullptr) gObjectServices.addReference = kDefaultObjectServices.addReference;
  if (gObjectServices.release == nullptr) gObjectServices.release = kDefaultObjectServices.release;
  if (gObjectServices.exists == nullptr) gObjectServices.exists = kDefaultObjectServices.exists;
  if (gObjectServices.objectClass == nullptr) gObjectServices.objectClass = kDefaultObjectServices.objectClass;
  if (gObjectServices.builtinNumber == nullptr) gObjectServices.builtinNumber = kDefaultObjectServices.builtinNumber;
  return previous;
}

// The test for 0 here is what keeps the promise that the hook never sees 0; a direct call through
// CurrentObjectServices has to make it itself. As this is noexcept, an exception leaving the hook
// would end the program.
void AddOidReference(ObjectId id) noexcept {
  if (id != 0) gObjectServices.addReference(id);
}

void ReleaseOidReference(ObjectId id) noexcept {
  if (id != 0) gObjectServices.release(id);
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ObjectServices", &gObjectServices, &kDefaultObjectServices, sizeof(ObjectServices),
    {
     VOSK_SERVICE_SLOT(ObjectServices, addReference),
     VOSK_SERVICE_SLOT(ObjectServices, release),
     VOSK_SERVICE_SLOT(ObjectServices, exists),
     VOSK_SERVICE_SLOT(ObjectServices, objectClass),
     VOSK_SERVICE_SLOT(ObjectServices, builtinNumber),
    });
}  // namespace
}  // namespace vosk
