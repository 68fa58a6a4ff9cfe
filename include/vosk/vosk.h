/*
** vosk.h - the flat C API of the Vosk engine.
**
** A host keeps one handle variable of type void*. QuorvelEngine_Initialize
** and QuorvelEngine_Terminate take its address; every other call takes its
** value. Each call runs to completion on the caller's thread. Texts are
** 8-bit C strings. Calls that act on the model answer true when nothing
** went wrong; QuorvelEngine_GetError then tells what did (0 = no error,
** 20 = the handle is not initialised). QuorvelEngine_GetOutput and
** QuorvelEngine_GetAtt always leave a terminated text in the caller's
** buffer (the empty one when the call fails).
**
** Limits on deep input. No input ends the host's process:
** - An expression nests at most 500 levels (brackets, lists, calls, unary
**   operators, If forms, ";" sequences); deeper text is refused with the
**   message "Expression too deeply nested" (error code 5). A chain of one
**   binary operator level (1+1+...+1, a&b&...) does not nest: its length
**   is limited only by memory.
** - Evaluation that must recurse (a chain of objects each defined by the
**   next, calls within calls) goes as deep as the calling thread's stack
**   allows, less a reserve of 1 MB (a quarter of a smaller stack); deeper
**   evaluation stops with "Evaluation too deeply nested" (error code 6) and
**   the engine goes on. On a thread with the default 8 MB stack a chain of
**   about 9,000 variables evaluates at its first use; a host that needs
**   chains as long as the object map allows (15,358 objects) calls the
**   engine from a thread with a stack of 32 MB or more.
** - Modules nested to any depth are read and closed.
*/
#ifndef VOSK_VOSK_H
#define VOSK_VOSK_H

#include <stdint.h>

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define VOSK_API __attribute__((visibility("default")))
#else
#define VOSK_API
#endif

VOSK_API bool QuorvelEngine_Initialize(void **handle);
VOSK_API bool QuorvelEngine_Terminate(void **handle);
VOSK_API int32_t QuorvelEngine_GetError(void *handle);

VOSK_API bool QuorvelEngine_NewModel(void *handle, const char *modelName);
VOSK_API bool QuorvelEngine_OpenModel(void *handle, const char *filePath);
VOSK_API bool QuorvelEngine_AddModule(void *handle, const char *filePath, uint8_t hostFlag);
VOSK_API bool QuorvelEngine_ReadFile(void *handle, const char *filePath);
VOSK_API bool QuorvelEngine_SaveFile(void *handle, const char *moduleName, const char *filePath);
VOSK_API bool QuorvelEngine_CloseModel(void *handle);
VOSK_API bool QuorvelEngine_SaveModel(void *handle, const char *filePath);

VOSK_API bool QuorvelEngine_CreateObject(void *handle, const char *moduleName,
                                         const char *className, const char *objectName);
VOSK_API bool QuorvelEngine_DeleteObject(void *handle, const char *objectName);
VOSK_API bool QuorvelEngine_RenameObject(void *handle, const char *objectName,
                                         const char *newName);
VOSK_API bool QuorvelEngine_SetAtt(void *handle, const char *objectName,
                                   const char *attributeName, const char *text);
VOSK_API int32_t QuorvelEngine_GetAtt(void *handle, const char *objectName,
                                      const char *attributeName, char *buffer,
                                      int32_t bufferSize);

VOSK_API bool QuorvelEngine_SendCommand(void *handle, const char *commandText);
VOSK_API int32_t QuorvelEngine_GetOutput(void *handle, char *buffer, int32_t bufferSize);
VOSK_API int32_t QuorvelEngine_GetOutputSize(void *handle);

/* Smoke-test export: answers a * 100 + b. */
VOSK_API int32_t TryIt(int32_t a, int32_t b);
VOSK_API int32_t WEP(int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif /* VOSK_VOSK_H */
