// server_entry_points.h - the automation server's exported entry points,
// as the engine library defines them (hosts find them by name).
#ifndef VOSK_HOST_AUTOMATION_SERVER_ENTRY_POINTS_H
#define VOSK_HOST_AUTOMATION_SERVER_ENTRY_POINTS_H

#include "vosk/com.h"
#include "vosk/vosk.h"

extern "C" {
// The class factory of QVEngine (E_FAIL for any other class id).
VOSK_API vosk::com::HRESULT DllGetClassObject(const vosk::com::CLSID *clsid, const vosk::com::IID *iid,
                                              void **out);
// S_OK when no engine object lives and the server is not locked.
VOSK_API vosk::com::HRESULT DllCanUnloadNow();
// The registration in the settings file; E_UNEXPECTED when the library
// path could not be written.
VOSK_API vosk::com::HRESULT DllRegisterServer();
VOSK_API vosk::com::HRESULT DllUnregisterServer();
}

#endif
