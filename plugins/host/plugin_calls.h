// plugin_calls.h - calls of the functions plug-ins define, with the array
// abstraction the engine supplies around them.
//
// A function chooses its method when it is defined: a signature beginning
// "!" takes its argument tuple as one list and sees every dimension; "@"
// abstracts each argument over the dimensions its signature letter does not
// ask for; anything else is called once per element of its first two
// arguments. A function defined by a declaration has its arguments bound and
// abstracted by its declared parameters, and its callback is then called
// directly (CallPluginCallback).
#ifndef VOSK_PLUGINS_HOST_PLUGIN_CALLS_H
#define VOSK_PLUGINS_HOST_PLUGIN_CALLS_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/plugin_host.h"

namespace vosk {

// Calls the function over the evaluated argument tuple; result is Empty
// when the call failed (reported). A type mismatch in the argument handling
// of the element and signature methods passes to the caller.
void CallPluginFunction(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode);

// Calls the function's callback once with the bound arguments as they are,
// the call mode set first; a missing callback is reported and leaves the
// result Empty. The plug-in exceptions pass to the caller.
void CallPluginCallback(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode);

// The mode byte of the plug-in call in progress, set before every call and
// never reset, so between calls it holds the last call's mode (0 before the
// first). 1 when the call evaluates probabilistically.
void SetPluginCallMode(int32_t mode);
uint8_t PluginCallMode();

// Engine start: nothing to set up (the mode byte starts at 0).
void InitPluginCalls();

// Calls a callback with a fresh result and copies what it returns into
// result (the plug-in may return a pointer other than the one it was given).
void InvokePluginCallback(PluginFunction callback, ArrayRef &list, Value &result);

}  // namespace vosk

#endif
