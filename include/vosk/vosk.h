/*
** vosk.h - the flat C API of the Vosk engine.
**
** A host keeps one handle variable of type void*. QuorvelEngine_Initialize
** and QuorvelEngine_Terminate take its address; every other call takes its
** value. Each call runs to completion on the caller's thread. Texts are
** 8-bit C strings. Calls that act on the model answer true when nothing
** went wrong; QuorvelEngine_GetError then tells what did (0 = no error,
** 20 = the handle is not initialised).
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

/*
** The prompt hook: the built-ins ASKMSGTEXT and ASKMSGNUMBER of a model put
** their question to it, one call per question (a question over an index
** asks once per element). question and title are the texts to show,
** defaultText the answer to offer, maximumLength the longest answer wanted
** (2048 when the model left it open); numberMode is 0 for ASKMSGTEXT, whose
** result is the answer as a text, and 1 for ASKMSGNUMBER, whose answer is
** read as a number or a definition. The hook writes its answer as a C text
** into answer (answerCapacity bytes, the terminator included) and returns
** true; it returns false to give no answer, and the result is then Empty.
** context is what the host gave with the hook. The hook runs on the thread
** of the call that evaluates the model and must not call the engine.
*/
typedef bool (*QuorvelEngine_PromptHook)(void *context, const char *question, const char *title,
                                         const char *defaultText, int32_t maximumLength,
                                         int32_t numberMode, char *answer, int32_t answerCapacity);
/* Installs the prompt hook for every later question of this process, before
** or after QuorvelEngine_Initialize; it stays across Terminate. A null hook
** puts back the engine's own, which gives no answer. */
VOSK_API void QuorvelEngine_SetPromptHook(QuorvelEngine_PromptHook hook, void *context);

/* Smoke-test export: answers a * 100 + b. */
VOSK_API int32_t TryIt(int32_t a, int32_t b);
VOSK_API int32_t WEP(int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif /* VOSK_VOSK_H */
