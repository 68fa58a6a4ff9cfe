/*
** object_services.h - what values, arrays and object-id lists need from the
** object map: counted references on object ids, whether an id names a live
** object, an object's class and its built-in number.
**
** The object map installs its own functions at start-up; until then the
** neutral defaults hold no references, treat every non-zero id as live and
** answer class 0 and built-in number 0. Tests install counting fakes.
*/
#ifndef VOSK_RUNTIME_OBJECT_SERVICES_H
#define VOSK_RUNTIME_OBJECT_SERVICES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

struct ObjectServices {
  void (*addReference)(ObjectId id);   /* never called with 0 */
  void (*release)(ObjectId id);        /* never called with 0 */
  bool (*exists)(ObjectId id);         /* does the id name a live object */
  int32_t (*objectClass)(ObjectId id); /* 0 for an id that names no object */
  int32_t (*builtinNumber)(ObjectId id);
};

/* The installed services; never null members. */
ObjectServices &CurrentObjectServices() noexcept;
/* Installs services (null members fall back to the defaults); returns the
** previous set so that a caller can restore it. */
ObjectServices InstallObjectServices(const ObjectServices &services) noexcept;

/* One object-map reference on a non-zero id; 0 does nothing. */
void AddOidReference(ObjectId id) noexcept;
/* Drops one object-map reference of a non-zero id; 0 does nothing. */
void ReleaseOidReference(ObjectId id) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_OBJECT_SERVICES_H
