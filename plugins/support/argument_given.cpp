/*
** argument_given.cpp - whether an optional argument of a call was given.
*/
#include "plugins/support/argument_given.h"

#include "plugins/support/plugin_memory.h"

namespace vosk {

bool ArgumentGiven(const ArrayRef &arguments, uint32_t n) {
  PluginHostInterface *host = PluginHost();
  if (n == 0 || static_cast<int64_t>(n) > host->ArraySize(arguments)) return false;
  return host->GetElementKind(arguments, static_cast<int32_t>(n)) != kEmpty;
}

}  // namespace vosk
