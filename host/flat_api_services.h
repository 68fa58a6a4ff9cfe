// flat_api_services.h - services of later layers that the C API calls,
// each a hook with a neutral default until its owner exists.
//
// valueText turns a computed value into its definition text (default: the
// text of a Text value, a number in the current number format, else
// empty); saveModel and saveModule write through the model document
// (default: nothing can be written, reported as a command error);
// deleteObject removes an object with its references (default: the object,
// and a module with its contents).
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
