/*
** value_forward_services.h - the services the values, arrays and lists
** call: the engine's error state and reporter, the exception classes and
** texts. No stand-ins remain; the header only gathers what those files
** include and can be dissolved into direct includes.
*/
#ifndef VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H
#define VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H

#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

#endif  // VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H
