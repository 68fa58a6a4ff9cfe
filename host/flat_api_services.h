// flat_api_services.h - services of later layers that the C API calls,
// each a hook connected at engine start.
//
// valueText turns a computed value into its definition text (the printer);
// saveModel and saveModule write through the model document; deleteObject
// removes an object with the links others hold to it. Until connected,
// valueText gives an empty text, the saves report that nothing can be
// written and deleteObject deletes nothing.
#ifndef VOSK_HOST_FLAT_API_SERVICES_H
#define VOSK_HOST_FLAT_API_SERVICES_H

#include <string>

#include "runtime/file_spec.h"
#include "vosk/shared_records.h"

namespace vosk {

struct FlatApiServices {
  std::string (*valueText)(const Value &value);
  // A null spec saves to the file the model (module) already has.
  void (*saveModel)(const FileSpec *spec);
  void (*saveModule)(ObjectId module, const FileSpec *spec);
  void (*deleteObject)(ObjectId object);
};

FlatApiServices &TheFlatApiServices();
FlatApiServices DefaultFlatApiServices();

}  // namespace vosk

#endif
