// plugin_call_methods.h - the element and the signature method of plug-in
// calls (the list method needs no machinery of its own).
#ifndef VOSK_PLUGINS_HOST_PLUGIN_CALL_METHODS_H
#define VOSK_PLUGINS_HOST_PLUGIN_CALL_METHODS_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/plugin_host.h"

namespace vosk {

// Element-wise over the first two arguments (see plugin_element_call.cpp).
void CallByElements(PluginFunction callback, ObjectId function, const ArrayRef &arguments, Value &result,
                    uint8_t mode);
// Steered by the signature letters (see plugin_dimension_call.cpp).
void CallBySignature(PluginFunction callback, ObjectId function, const ArrayRef &arguments, Value &result);

}  // namespace vosk

#endif
